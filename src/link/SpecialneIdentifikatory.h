#pragma once

// The display texts of the pseudo-identifiers that stand for events without a
// key (remote and free opening, extended opening, opening by phone code,
// intercom events, GSM openings, recorder markers, lock alarms), applied to
// the rows of the key-event list after it was filled from the database.

#include <QString>
#include <array>
#include <map>
#include <optional>
#include <utility>

// One row of the key-event list: 0 date and time, 1 address, 2 location,
// 3 identifier, 4 owner, 5 event.
struct RiadokUdalosti {
  std::array<QString, 6> bunky;
  bool cervena = false;  // every cell on a red background
};

// One refresh pass over the list, from the oldest row to the newest: keeps the
// secret-call state of the intercom rows and reads the phone directory once,
// at the first row that needs it.
class UpravaRiadkovUdalosti {
 public:
  void UpravRiadokUdalosti(RiadokUdalosti& riadok);
  // The secret-call state left by the rows before the next one (a listing
  // read in parts starts each part from the state its older rows leave).
  void NastavUtajenyHovor(bool utajeny) { utajenyHovor_ = utajeny; }
  bool UtajenyHovor() const { return utajenyHovor_; }

 private:
  QString MajitelTelefonu(int adresa, int kod);
  QString PopisGSM(const QString& cislo);

  bool utajenyHovor_ = false;
  std::optional<std::map<std::pair<int, int>, QString>> telefony_;
  std::map<QString, QString> popisyGSM_;  // by caller's number, read once like the phones
};

// The text of an intercom event code (the "???" of an unknown code); codes
// 24, 26 and 30 read and set the secret-call state.
QString TextUdalostiDDS(int kod, int adresaA, bool& utajenyHovor);
// The text of an intercom status byte; empty for 0.
QString TextStavuDDS(int stav);
// A LIKE pattern matching texts that end with `text`, every wildcard of the
// text taken literally.
QString VzorKoncaTextu(const QString& text);

// A phone number's significant digits: its digits only, without leading zeros.
QString VyznamneCislice(const QByteArray& text);
// Fewest significant digits a caller's number needs to open a door.
constexpr int kNajmenejCislic = 9;
// The row of gsm_otvaranie_dveri a caller's number (its significant digits)
// opens: one that ends with it. A caller with more digits than the stored
// number's own ("+99421911222333" against "00421911222333") is another
// number, foreign or not, and opens nothing. None for a number shorter than
// kNajmenejCislic. `chyba`, when given, is set when the list could not be
// read to tell (none is returned then).
struct TelefonGSM {
  QString telefonneCislo;
  qint32 sietovaAdresa = -1;
  QString popis;
};
std::optional<TelefonGSM> NajdiTelefonGSM(const QString& cislo, bool* chyba = nullptr);
