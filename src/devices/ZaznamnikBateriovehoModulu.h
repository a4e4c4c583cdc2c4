#pragma once

// The event recorder of a battery module as the PC reads it: a ring of 1800
// records of 13 bytes, fetched in blocks of 20 records (260 bytes, "Bxx"),
// each record decoded into a key event (device time, the 8 key bytes, the
// event character); the decision where a read-out begins (the initialisation
// marker at record 0, else the oldest record past the module's pointer), and
// the storing of the records read into the key-event log with the pointer
// where the next read-out begins.
//
// Storing is safe against repeats and losses: a record read again (the
// restart tests moved the start back before the stored pointer) is not added
// when the log has it already (same address, second, key and code), while
// every record read for the first time is stored, repeats included; a record
// no polled device would be stored with (time 0, more than five days ahead
// of the PC's clock) is left out, and the restart tests do not take its
// absence from the log for news; a failing insertion rolls the whole store
// back with the recorder pointer unchanged, so the next read-out reads the
// same range again.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <array>
#include <functional>
#include <optional>

#include "link/CasZariadenia.h"
#include "platform/jet/Jet.h"

class claComm;

constexpr int kZaznamovZaznamnika = 1800;
constexpr int kZaznamovVBloku = 20;
constexpr int kDlzkaZaznamuZaznamnika = 13;
constexpr int kBlokovZaznamnika = kZaznamovZaznamnika / kZaznamovVBloku;  // 90

// One decoded record.
struct ZaznamZaznamnika {
  QByteArray znaky;       // the 13 bytes
  CasZariadenia cas = 0;  // bytes 0-3, most significant first
  QDateTime datumCas;     // the device time as a date and time
  QString identifikator;  // bytes 4-11 as 16 hexadecimal digits, upper case
  int kod = 0;            // event code: 50-52 status, 1 entry, 2 exit, else 0
  bool stavovy = false;   // the key bytes are all 0xCC
};

// The first four bytes as an unsigned 32-bit number, most significant first.
CasZariadenia PrevedCasZaznamu(const QByteArray& znaky);
// The 13 bytes of a record decoded.
ZaznamZaznamnika RozlozZaznamBateriovehoModulu(const QByteArray& znaky);
// Whether a polled device's record like this would be stored: a time after
// 2000-01-01 00:00:00 and not more than five days ahead of `teraz`.
bool ZaznamJeUveritelny(const ZaznamZaznamnika& zaznam, const QDateTime& teraz);
// The record is already in the key-event log of this address (same second,
// identifier with letter case ignored, code). nullopt when the query failed.
std::optional<bool> MaZhodnuUdalost(jet::Database& db, int sietovaAdresa, const ZaznamZaznamnika& zaznam);

// What the recorder reports on the way.
struct PriebehZaznamnika {
  std::function<void(const QString&)> log;  // the step at work
  std::function<bool()> prerusene;          // the operator confirmed the interruption
};

// The state of one read-out of one module: the block cache and the pointers.
class ZaznamnikBateriovehoModulu {
 public:
  ZaznamnikBateriovehoModulu(claComm* port, int sietovaAdresa, PriebehZaznamnika priebeh = {});

  // Empty cache, start pointer 0, no end pointer.
  void Vynuluj();
  // The first record to store (from `ptr_v_zaznamniku`); 1800 and more count as 0.
  void NastavZaciatok(qint64 zaciatok);
  int Zaciatok() const { return zaciatok_; }
  // One past the last record read in the range; none before a read or after a store.
  std::optional<int> Koniec() const { return koniec_; }

  // Makes sure the block of the record is in the cache, asking the module
  // for it ("Bxx", 2.0 s, 3 tries) and asking the operator whether to try
  // again when it does not come; false when the operator gave up.
  bool NacitajBlokZaznamnika(int zaznam);
  // The record decoded; its block must be in the cache.
  ZaznamZaznamnika RozlozZaznamZaznamnika(int zaznam) const;

  // The read-out after the module reported its pointer P: the restart tests
  // (record 0 as an initialisation marker not yet in the log restarts at 0;
  // else a record P + 21 not yet in the log restarts there; an implausible
  // record is judged by the next plausible one of its block), then every
  // block from the start pointer up to P. False when a block could not be
  // fetched; the end pointer then stands at the first record of that block
  // (none when a restart test failed).
  bool Vycitaj(qint64 pointer);

  // Stores the records from the start pointer up to the end pointer and the
  // end pointer as `ptr_v_zaznamniku`, in one transaction. True when it was
  // committed or there was nothing to store; false with the failure in
  // `chyba` when it was rolled back. The end pointer is gone afterwards
  // either way, so a second call does nothing.
  bool ZalozZaznamnikDoDatabazy(jet::Error* chyba = nullptr);

 private:
  void Log(const QString& text) const {
    if (priebeh_.log) priebeh_.log(text);
  }
  bool Prerusene() const { return priebeh_.prerusene && priebeh_.prerusene(); }
  bool JeVLogu(const ZaznamZaznamnika& zaznam) const;
  // Whether the log has the first plausible record of the block of `zaznam`
  // from it on and before `pred`; nothing when there is none.
  std::optional<bool> PrvyUveritelnyJeVLogu(int zaznam, int pred) const;

  claComm* port_;
  int adresa_;
  PriebehZaznamnika priebeh_;
  std::array<QByteArray, kBlokovZaznamnika + 1> bloky_;
  int zaciatok_ = 0;
  int ulozeny_ = 0;  // the start pointer as stored, before the restart tests
  int prekryv_ = 0;  // records from the start that were read before
  std::optional<int> koniec_;
};
