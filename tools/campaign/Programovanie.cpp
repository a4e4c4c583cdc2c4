/*
 * Plays the person who assigns keys to devices and then checks that the program carried the
 * assignments out. The constructor draws a pool of keys and a zone mask per device; Priprav writes
 * them to the database, and ZmenKluce later redraws some devices' keys. ZapisKluce notes each
 * committed set in chcene_, which the final check compares with the simulated devices. Skontroluj
 * also compares the database's mirror with the devices and the stored records with those issued,
 * leaving out the ones PripravZaznamnik put there beforehand and counted in uzUlozene_.
 */
#include "Programovanie.h"

#include <QDateTime>
#include <algorithm>

#include "bussim/BusSimulator.h"
#include "platform/jet/Jet.h"

namespace kampan {

namespace {

constexpr int kVelkostPoolu = 400;
constexpr int kNajmenejKlucov = 20;
// Must not exceed kVelkostPoolu: NahodneKluce takes this many entries from the front of the
// shuffled pool.
constexpr int kNajviacKlucov = 160;
constexpr int kSloty = bussim::kSloty;

}  // namespace

// Types outside 1 to 4 are dropped. With several modules of type 4 the last one becomes modul_,
// the only one whose recorder is checked.
Programovanie::Programovanie(std::vector<std::pair<int, int>> zariadenia, quint32 seed, int zaciatokKruhu)
    : zaciatokKruhu_(zaciatokKruhu), rng_(seed ^ 0x5EEDu) {
  for (const auto& [adresa, typ] : zariadenia) {
    if (typ < 1 || typ > 4) continue;
    zariadenia_.push_back({adresa, typ});
    if (typ == 4) modul_ = adresa;
  }
  // Lower case throughout, because the comparisons bring the devices' and the database's
  // identifiers to lower case as well.
  for (int i = 0; i < kVelkostPoolu; ++i) pool_.push_back(bussim::RandomKeyIdentifier().toLower());
  // The pattern starts at 1, so no mask is empty, and the shift keeps it within a byte: 5 << 2 is
  // 20, and the largest, 15 << 4, is 240.
  for (const auto& [adresa, typ] : zariadenia_) {
    // One to four of the eight zones.
    maska_[adresa] = std::uniform_int_distribution<int>(1, 15)(rng_) << std::uniform_int_distribution<int>(0, 4)(rng_);
  }
}

// Shuffling a copy and taking its front draws keys without repeating a pool entry. Under mask 20 a
// code of 182 becomes 20 and one of 200 becomes 0; such a key is still assigned, only without a
// zone.
Programovanie::Kluce Programovanie::NahodneKluce(int adresa) {
  const int pocet = std::uniform_int_distribution<int>(kNajmenejKlucov, kNajviacKlucov)(rng_);
  std::vector<QByteArray> vyber = pool_;
  std::shuffle(vyber.begin(), vyber.end(), rng_);
  Kluce k;
  for (int i = 0; i < pocet; ++i)
    k[vyber[i]] = std::uniform_int_distribution<int>(0, 255)(rng_);  // the assignment's code
  // On the device the code is narrowed by the device's mask.
  for (auto& [id, kod] : k) kod &= maska_[adresa];
  return k;
}

// Replaces the device's whole key set in one transaction, so the program reading the same database
// never meets a half-written set.
bool Programovanie::ZapisKluce(jet::Database& db, int adresa, const Kluce& kluce, QString* chyba) {
  const auto zlyhalo = [&](const QString& co) {
    *chyba = co + ": " + db.lastError().description;
    // The error text is taken before this, so it describes the statement that failed and not the
    // rollback.
    db.Rollback();
    return false;
  };
  if (!db.BeginTrans()) return zlyhalo("begin");
  if (!db.Execute("DELETE FROM kluce_na_zariadeniach_priamo WHERE sietova_adresa = ?", {adresa}))
    return zlyhalo("cannot clear the keys of device " + QString::number(adresa));
  for (const auto& [id, kod] : kluce)
    // The code stored is the device's one: narrowing it again by the mask changes nothing.
    if (!db.Execute("INSERT INTO kluce_na_zariadeniach_priamo (sietova_adresa, identifikator_kluca, "
                    "kod_povolenych_casovych_zon) VALUES (?, ?, ?)",
                    {adresa, QString::fromLatin1(id), kod}))
      return zlyhalo("cannot assign a key to device " + QString::number(adresa));
  if (!db.CommitTrans()) return zlyhalo("commit");
  // Only after the commit: when a write fails, chcene_ still matches what the database holds.
  chcene_[adresa] = kluce;
  return true;
}

// Zone 3 runs from 10800 to 17999 s, overlapping its neighbours by an hour each. The day code z *
// 13 % 15 is never 0 for zones 1 to 8 (13, 11, 9 and so on), so each zone has some day.
bool Programovanie::Priprav(jet::Database& db, QString* chyba) {
  // The eight system zones, each defined, so that a device's mask names only
  // zones that exist (an undefined zone in a mask keeps a device needing an
  // update for good).
  for (int z = 1; z <= 8; ++z)
    if (!db.Execute("INSERT INTO casove_zony_systemu (poradove_cislo, od_sekundy, do_sekundy, dvere_otvorene_flag, "
                    "dni_v_tyzdny_kod, zakazany_vstup, zakazany_vystup) VALUES (?, ?, ?, ?, ?, False, ?)",
                    {z, z * 3600, z * 3600 + 7199, z % 2 == 0, z * 13 % 15, z % 3 == 0})) {
      *chyba = "cannot define system zone " + QString::number(z) + ": " + db.lastError().description;
      return false;
    }
  int n = 0;
  for (const QByteArray& id : pool_)
    if (!db.Execute("INSERT INTO zoznam_klucov (identifikator_kluca, meno_majitela, typ_systemoveho_kluca, "
                    "flag_navsteva) VALUES (?, ?, 0, False)",
                    {QString::fromLatin1(id), QString("Majiteľ %1").arg(++n)})) {
      *chyba = "cannot register a key: " + db.lastError().description;
      return false;
    }
  for (const auto& [adresa, typ] : zariadenia_) {
    // The mask stored here is the one NahodneKluce has already applied to the codes.
    // PripravZaznamnik later updates the pointer in this row, so it has to run after Priprav.
    if (!db.Execute("INSERT INTO parametre_zamkov (sietova_adresa, zatvaraci_cas_v_sec, opakovany_alarm, "
                    "kod_povolenych_casovych_zon, nulovat_zaznamnik, ptr_v_zaznamniku, "
                    "cas_aktualizovaneho_tlacidla_sec) VALUES (?, 5, False, ?, False, 0, 3)",
                    {adresa, maska_[adresa]})) {
      *chyba = "cannot write the parameters of device " + QString::number(adresa) + ": " + db.lastError().description;
      return false;
    }
    if (!ZapisKluce(db, adresa, NahodneKluce(adresa), chyba)) return false;
  }
  return true;
}

bool Programovanie::ZmenKluce(const QString& mdb, QString* chyba) {
  jet::Error e;
  auto db = jet::Database::OpenDatabase(mdb, true, &e);
  if (!db) {
    *chyba = "cannot open the database: " + e.description;
    return false;
  }
  for (const auto& [adresa, typ] : zariadenia_) {
    // Draws 0 to 99 and skips from 60 up, so about 60 % of the devices get a new set at each call.
    if (std::uniform_int_distribution<int>(0, 99)(rng_) >= 60) continue;
    if (!ZapisKluce(*db, adresa, NahodneKluce(adresa), chyba)) return false;
  }
  db->Close();
  return true;
}

// A multimap, so that a key sitting in two slots counts twice and shows up as a difference.
// "0123456789ABCDEF14" gives the key 0123456789abcdef with code 20; a record without a zone code
// gives -1, which equals no assigned code.
std::multimap<QByteArray, int> Programovanie::VZariadeni(const bussim::BusSimulator& sim, int adresa) {
  // A key as written: 16 digits, then the zone code in two digits when the device took zones.
  std::multimap<QByteArray, int> out;
  for (const auto& [slot, zapis] : sim.DeviceState(adresa).keys)
    out.insert({zapis.left(16).toLower(), zapis.size() >= 18 ? zapis.mid(16, 2).toInt(nullptr, 16) : -1});
  return out;
}

bool Programovanie::VsetkoNaprogramovane(const bussim::BusSimulator& sim) const {
  for (const auto& [adresa, typ] : zariadenia_) {
    const auto it = chcene_.find(adresa);
    const std::multimap<QByteArray, int> ma = VZariadeni(sim, adresa);
    // With equal sizes, finding each wanted key below proves the sets equal; a surplus or doubled
    // key already fails here or leaves a wanted one missing.
    if (it == chcene_.end() || ma.size() != it->second.size()) return false;
    for (const auto& [id, kod] : it->second) {
      const auto k = ma.find(id);
      if (k == ma.end() || k->second != kod) return false;
    }
  }
  return true;
}

// Differences go to the callback and the check carries on, so one pass can report several; only a
// database that does not open ends it early.
void Programovanie::Skontroluj(const QString& mdb, const bussim::BusSimulator& sim,
                               const std::vector<QByteArray>& zaznamyModulu, bool koniec,
                               const std::function<void(const QString&)>& chyba) {
  jet::Error e;
  auto db = jet::Database::OpenDatabase(mdb, true, &e);
  if (!db) {
    chyba("mirror check: cannot open the database: " + e.description);
    return;
  }
  // Asked only at the end, since during the run a device may rightly lag behind its newest
  // assignment.
  const bool naprogramovane = !koniec || VsetkoNaprogramovane(sim);
  for (const auto& [adresa, typ] : zariadenia_) {
    const QString kto = "device " + QString::number(adresa);
    auto rs = db->OpenRecordset("SELECT treba_aktualizovat FROM zariadenia WHERE sietova_adresa = ?", {adresa});
    if (!rs || rs->Eof()) {
      chyba(kto + ": no row in zariadenia");
      continue;
    }
    const bool oznacene = rs->Fields(0).toBool();
    std::multimap<QByteArray, int> zrkadlo;
    auto z = db->OpenRecordset(
        "SELECT identifikator_kluca, kod_povolenych_casovych_zon FROM aktualne_kluce_na_zariadeniach WHERE "
        "sietova_adresa = ?",
        {adresa});
    for (; z && !z->Eof(); z->MoveNext())
      zrkadlo.insert({z->Fields(0).toString().toLatin1().toLower(), z->Fields(1).toInt()});
    const std::multimap<QByteArray, int> ma = VZariadeni(sim, adresa);
    ++kontrol_;
    if (oznacene) ++oznacenych_;
    // A marked device may differ from its mirror, as its update is still due. At the end the mark
    // itself is an error.
    if (!oznacene && zrkadlo != ma) {
      ++rozdielnych_;
      chyba(QString("%1: up to date while its mirror (%2 keys) differs from what it holds (%3 keys)")
                .arg(kto)
                .arg(zrkadlo.size())
                .arg(ma.size()));
    }
    if (koniec && (oznacene || !naprogramovane)) chyba(kto + ": not brought up to date by the last start");
  }

  // The module's records: a prefix of what it was given, each once.
  if (modul_ < 0) return;
  std::map<QByteArray, int> ulozene;
  auto rs = db->OpenRecordset("SELECT identifikator_kluca FROM udalosti_s_klucami WHERE sietova_adresa = ?", {modul_});
  for (; rs && !rs->Eof(); rs->MoveNext()) ++ulozene[rs->Fields(0).toString().toLatin1().toLower()];
  // Takes out the records stored before the run, so only new ones remain. If an earlier one has
  // vanished, its count becomes -1 and the entry stays, which makes the sizes below disagree.
  for (const auto& [id, n] : uzUlozene_)
    if ((ulozene[id] -= n) == 0) ulozene.erase(id);
  // Ends as the length of the unbroken run of stored records. With A, B, C, D issued and A, B, D
  // stored, k is 2 while three are stored, so the skipped C is reported.
  size_t k = 0;
  while (k < zaznamyModulu.size() && ulozene.count(zaznamyModulu[k].toLower())) ++k;
  int viackrat = 0;
  QByteArray priklad;
  for (const auto& [id, n] : ulozene)
    if (n > 1 && viackrat++ == 0) priklad = id;
  if (viackrat > 0)
    chyba(QString("recorder: %1 records stored more than once (%2 among them)")
              .arg(viackrat)
              .arg(QString::fromLatin1(priklad)));
  if (ulozene.size() != k)
    chyba(
        QString("recorder: %1 records stored, but only the first %2 issued are there one after the other (one skipped)")
            .arg(ulozene.size())
            .arg(k));
  if (koniec && k != zaznamyModulu.size())
    chyba(QString("recorder: %1 of %2 records stored at the end").arg(k).arg(zaznamyModulu.size()));
  auto p = db->OpenRecordset("SELECT ptr_v_zaznamniku FROM parametre_zamkov WHERE sietova_adresa = ?", {modul_});
  const int ptr = p && !p->Eof() ? p->Fields(0).toInt() : -1;
  // The pointer wraps with the ring: starting at kSloty - 2 with 5 records stored, it must be 3. A
  // missing row gives -1, which never matches.
  if (ptr != static_cast<int>((zaciatokKruhu_ + k) % kSloty))
    chyba(QString("recorder: ptr_v_zaznamniku %1 while %2 records are stored").arg(ptr).arg(k));
  db->Close();
}

bool Programovanie::PripravZaznamnik(bussim::BusSimulator& sim, const QString& mdb, QString* chyba) {
  const QDateTime teraz = QDateTime::currentDateTime();
  if (zaciatokKruhu_ == 0) {
    sim.AddEvent(modul_, teraz, kZnackaZaznamnika, '0');
    return true;
  }
  // Records of the day before, a minute apart, up to the ring start.
  jet::Error e;
  auto db = jet::Database::OpenDatabase(mdb, true, &e);
  if (!db) {
    *chyba = "cannot open the database: " + e.description;
    return false;
  }
  // With a ring start of 3 the records fall 3, 2 and 1 minutes before this time yesterday.
  const QDateTime od = teraz.addDays(-1).addSecs(-60 * zaciatokKruhu_);
  for (int i = 0; i < zaciatokKruhu_; ++i) {
    const QByteArray kluc = i == 0 ? kZnackaZaznamnika : bussim::RandomKeyIdentifier();
    const QDateTime kedy = od.addSecs(60 * i);
    sim.AddEvent(modul_, kedy, kluc, i == 0 ? '0' : '1');
    // Skontroluj subtracts these counts, so the earlier records are not taken for ones issued
    // during the run.
    ++uzUlozene_[kluc.toLower()];
    // The time is rebuilt from hour, minute and second to drop the milliseconds. The marker is
    // stored with direction code 50, though the device gets '0' for it.
    if (!db->Execute(
            "INSERT INTO udalosti_s_klucami (sietova_adresa, datumcas, identifikator_kluca, smer_vstupu_kod) "
            "VALUES (?, ?, ?, ?)",
            {modul_, QDateTime(kedy.date(), QTime(kedy.time().hour(), kedy.time().minute(), kedy.time().second())),
             QString::fromLatin1(kluc.toLower()), i == 0 ? 50 : 1})) {
      *chyba = "cannot store an earlier record: " + db->lastError().description;
      return false;
    }
  }
  // Points just past the earlier records, the value Skontroluj expects while no new record is
  // stored.
  if (!db->Execute("UPDATE parametre_zamkov SET ptr_v_zaznamniku = ? WHERE sietova_adresa = ?",
                   {zaciatokKruhu_, modul_})) {
    *chyba = "cannot set the recorder pointer: " + db->lastError().description;
    return false;
  }
  db->Close();
  return false;
}

// The checks are counted per device: ten passes over three devices make 30, less any device
// without a row in zariadenia.
QString Programovanie::Riadok() const {
  return QString("mirror: %1 checks of %2 devices, %3 marked for update, %4 differing while up to date")
      .arg(kontrol_)
      .arg(zariadenia_.size())
      .arg(oznacenych_)
      .arg(rozdielnych_);
}

}  // namespace kampan
