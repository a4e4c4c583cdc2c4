#pragma once

// The intercom module and the GSM modem as further peers of the crash
// campaign, each on a pseudo-terminal of its own that the program opens as
// its intercom and GSM port.
//
// The intercom module (type 1 unless chosen: every frame carries the
// module's own time; type 0: the program stamps it with its own clock; type
// 2: type 1 with an offline recorder) sends one event at a time and keeps it
// until the program acknowledges it; an event left unanswered goes again, so
// an event the program was killed over reaches its next start. An issued
// event is stored once when exactly one row of the key-event log carries its
// identifier ("D100" and its six bytes) and its time (type 0: no identifier
// is issued twice, and the row's time is the or later, 2 s spared).
//
// The modem's callers are numbers listed to open a door. A call rings (RING
// and +CLIP every ring interval) until the program hangs it up: a call that
// rings while the program is down, or while the modem is silent, is still
// ringing when the program can take it, so every issued call is one the
// program sees. One call rings at a time; the others wait for the line. An
// issued call is stored once when exactly one row of the log carries its
// identifier ("D2", the number, "F" up to 16), the listed device's address
// and a time between its first ring and its hang-up (2 s either side). Every
// call comes from a number of its own (a pool of numbers, each used again
// only after all the others).
//
// Faults, each for a while at a share of the starts: the module withholds
// its acknowledgements of the program's commands (the start-up's online
// sequence and the clock setting then fail or take their further attempts);
// the modem goes silent (answers nothing and reports no ring) and comes back.

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <cstdint>
#include <deque>
#include <optional>
#include <random>
#include <set>
#include <vector>

#include "ddssim/DdsSimulator.h"
#include "gsmsim/GsmSimulator.h"

struct sqlite3;
namespace jet {
class Database;
}

namespace kampan {

struct VolbyUcastnikov {
  bool dds = false;          // the intercom module issues events
  int ddsTyp = 1;            // its type (TYP_DDS): 0, 1 or 2
  bool gsm = false;          // the modem's callers issue calls
  int ringMs = 1000;         // a ringing call rings again this often
  int zadrzaniePercent = 0;  // share of the starts with the module withholding its acknowledgements
  int tichoPercent = 0;      // share of the starts with the modem going silent
};

// One option of the peers (`a` with its value `n`): true when it is theirs
// (`ok` false when its value is wrong).
bool CitajVolbuUcastnikov(const QString& a, const QString& n, VolbyUcastnikov* v, bool* ok);
extern const char* const kPouzitieUcastnikov;

class Ucastnici {
 public:
  Ucastnici(const VolbyUcastnikov& v, quint32 seed);
  ~Ucastnici();
  Ucastnici(const Ucastnici&) = delete;
  Ucastnici& operator=(const Ucastnici&) = delete;

  // How many peers beside the bus issue events (0, 1 or 2).
  int Pocet() const { return int(v_.dds) + int(v_.gsm); }

  // The rows they need in the new database: the intercom codes recorded, the
  // numbers of the pool listed to open the door of device `dvere`.
  bool PripravDatabazu(jet::Database& db, int dvere, QString* chyba);
  // Plugs the lines in under names in `root`; the lines of [MAIN] that name
  // them for the program.
  bool Zapoj(const QString& root, QString* chyba);
  // Rings, hang-ups, starts, kills and the modem's command lines of each
  // start go to `log` too (beside the issued events).
  void Zaznamenavaj(QFile* log) { log_ = log; }
  QByteArray RiadkyIni() const;

  // Who issues the next event, for `nahoda` in [0, 1): -1 the bus, else the
  // peer for Vydaj. The bus and the intercom take equal shares, the calls
  // two ninths of one (with all three: 45, 45 and 10 percent): a call keeps
  // the line until the program has stored it, opened the door and hung up,
  // so calls come rarer than key events.
  int Kto(double nahoda) const;
  // Issues one event of peer `ktory` (0 .. Pocet() - 1) at `ms` of the
  // campaign, logged to `log`.
  void Vydaj(int ktory, qint64 ms, QFile& log);
  // Called often: notes hang-ups, rings the next waiting call, begins and
  // ends the faults.
  void Obsluz(qint64 ms);
  // A start of the program at `ms`; draws its faults within `maxMs` after.
  void NovyStart(qint64 ms, int maxMs);
  // The program was killed: the lines are plugged in anew (what it wrote
  // before it died is taken first).
  bool Vymen();
  // Every fault ends (before the last, orderly start).
  void KoniecPoruch();
  // Every intercom event acknowledged, no call ringing or waiting.
  bool Dobehli() const;
  // The program's progress with them (the catch-up follows it): intercom
  // events acknowledged, calls hung up.
  int64_t PotvrdeneDDS() const;
  int64_t ZlozeneHovory() const { return int64_t(dalsiHovor_) - (zvoni_ ? 1 : 0); }
  // What they still hold, for the report of a catch-up that ran out.
  QString Zostatok() const;

  // An event of a peer handed to the program by this start's line and not
  // yet answered (0x55) or hung up: the intercom's frame on the line, sent
  // after the program spoke on it (a type-1 or type-2 module's frames go
  // nowhere before its online sequence begins), or the ringing call whose
  // caller line went out after the program's first command line.
  struct Odovzdana {
    int ktory = -1;       // kIntercom or kModem
    QString id;           // its row's identifier, lower case
    QByteArray vRiadku;   // the identifier as the row holds it
    QDateTime cas;        // the intercom frame's time; a call's first ring
  };
  static constexpr int kIntercom = 0, kModem = 1;
  std::optional<Odovzdana> Odovzdane(int ktory) const;
  // Issues an event of `ktory` at `ms` unless it has one waiting already, so
  // that a kill aimed at its path finds one in flight.
  void ZabezpecUdalost(int ktory, qint64 ms, QFile& log);
  // The rows of the log in `db` that store `o` (by the rule of Skontroluj).
  int Riadky(sqlite3* db, const Odovzdana& o) const;

  struct Pocty {
    int issued = 0, stored = 0, lost = 0, duplicated = 0;
  };
  // Counts the rows of the log against what was issued; prints one line per
  // peer and names every lost or duplicated one on the error output. The
  // INI file must still name both ports (`iniRiadky`: its lines).
  Pocty Skontroluj(sqlite3* db, const QStringList& iniRiadky, int* chyb) const;

 private:
  struct Hovor {
    QByteArray cislo;  // as the modem presents it ("+421...")
    QDateTime zaciatok, koniec;
  };
  struct UdalostDDS {
    QString id;  // lower case
    QDateTime cas;
    QByteArray ramec;  // as the module sends it
  };

  QByteArray CisloZoZasoby(int i) const;
  QString IdentifikatorHovoru(const QByteArray& cislo) const;
  // Whether a row (its address and time) of the event's identifier stores it.
  bool UkladaUdalost(const UdalostDDS& u, int adresa, const QDateTime& cas) const;
  bool UkladaHovor(const Hovor& h, int adresa, const QDateTime& cas) const;

  VolbyUcastnikov v_;
  std::mt19937 rng_;
  ddssim::DdsSimulator dds_;
  gsmsim::GsmSimulator gsm_;
  QString ddsLinka_, gsmLinka_;
  int dvere_ = 0;
  QFile* log_ = nullptr;
  qint64 teraz_ = 0;  // campaign ms of the last Obsluz
  void Zapis(const QByteArray& riadok);
  void ZapisRiadkyModemu();

  std::vector<UdalostDDS> udalosti_;
  std::set<std::pair<QString, qint64>> pouzite_;  // identifier and time of the issued intercom events
  std::vector<Hovor> hovory_;                     // issued calls, in order
  size_t dalsiHovor_ = 0;                         // the first call not yet rung
  bool zvoni_ = false;                            // hovory_[dalsiHovor_ - 1] rings
  qint64 volnaOdMs_ = 0;                          // the line is free for the next call from then

  // Faults: when they begin and end (campaign ms; -1: none planned).
  qint64 zadrzanieOd_ = -1, zadrzanieDo_ = -1, tichoOd_ = -1, tichoDo_ = -1;
  bool zadrzuje_ = false, ticho_ = false;
  int zadrzani_ = 0, tichych_ = 0;  // how often each fault came
};

}  // namespace kampan
