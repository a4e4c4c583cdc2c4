#pragma once

// The campaign during lock programming and battery module read-outs: the
// keys the campaign assigns to the programmed devices (changed while the
// program is down, so that every start has devices to program), and the
// checks made after every kill and at the end:
//
// - mirror: a device whose update mark `treba_aktualizovat` is clear holds
//   exactly what its key mirror `aktualne_kluce_na_zariadeniach` says
//   (identifiers and zone codes); a device that differs must stay marked;
// - recorder: the battery module's records in the key-event log are the
//   records it was given, in ring order from its first one, each once, none
//   skipped, and `ptr_v_zaznamniku` stands just past the last one stored
//   (where the campaign set it before the first store).

#include <QByteArray>
#include <QString>
#include <functional>
#include <map>
#include <random>
#include <vector>

namespace bussim {
class BusSimulator;
}
namespace jet {
class Database;
}

namespace kampan {

inline const QByteArray kZnackaZaznamnika = "CCCCCCCCCCCCCCCC";

class Programovanie {
 public:
  // `zariadenia`: address and type of every device; those of types 1-4 are
  // programmed, the one of type 4 is the battery module read out offline.
  // `zaciatokKruhu`: the record slot where the module's recorder stands at
  // the start, so that its ring wraps after 1800 - zaciatokKruhu records.
  Programovanie(std::vector<std::pair<int, int>> zariadenia, quint32 seed, int zaciatokKruhu = 0);

  int Modul() const { return modul_; }
  int ZaciatokKruhu() const { return zaciatokKruhu_; }

  // The key pool, each device's parameter row (zone mask, closing time,
  // recorder pointer 0) and its first key list, into the new database.
  bool Priprav(jet::Database& db, QString* chyba);
  // The module's recorder, once the device is on the simulator: initialised
  // (its marker at record 0); with a ring start above 0 it holds records up
  // to that slot, which an earlier read-out stored (in the log, with
  // `ptr_v_zaznamniku` there). True when the marker is still to be read
  // (it is then the first record issued).
  bool PripravZaznamnik(bussim::BusSimulator& sim, const QString& mdb, QString* chyba);
  // New key lists for some of the devices, written while the program is down.
  bool ZmenKluce(const QString& mdb, QString* chyba);

  // The checks after a kill (`koniec` false) or at the end (true: also
  // every device up to date, holding what it should). `zaznamyModulu`: the
  // keys the module's records were issued with, in order. Each failure goes
  // to `chyba`.
  void Skontroluj(const QString& mdb, const bussim::BusSimulator& sim, const std::vector<QByteArray>& zaznamyModulu,
                  bool koniec, const std::function<void(const QString&)>& chyba);
  // Every programmed device holds what it should (the last start's wait).
  bool VsetkoNaprogramovane(const bussim::BusSimulator& sim) const;

  // "mirror: <checks> checks of <devices> devices, <marked> marked for update, <differing> differing while up to date"
  QString Riadok() const;

 private:
  using Kluce = std::map<QByteArray, int>;  // identifier (lower case) -> zone code on the device
  bool ZapisKluce(jet::Database& db, int adresa, const Kluce& kluce, QString* chyba);
  Kluce NahodneKluce(int adresa);
  static std::multimap<QByteArray, int> VZariadeni(const bussim::BusSimulator& sim, int adresa);

  std::vector<std::pair<int, int>> zariadenia_;  // the programmed ones
  int modul_ = -1;
  int zaciatokKruhu_ = 0;
  std::map<QByteArray, int> uzUlozene_;  // the module's records an earlier read-out stored
  std::mt19937 rng_;
  std::vector<QByteArray> pool_;  // identifiers, lower case
  std::map<int, int> maska_;      // zone mask of each device
  std::map<int, Kluce> chcene_;   // what each device is to hold
  int kontrol_ = 0, oznacenych_ = 0, rozdielnych_ = 0;
};

}  // namespace kampan
