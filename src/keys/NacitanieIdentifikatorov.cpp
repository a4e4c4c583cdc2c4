/*
 * Reads identifiers from a device over the bus and then writes them to the register, in two
 * separate phases. The first asks for the count and capacity, then fetches the positions one by
 * one into a list, repeating a request until its reply is usable or the operator gives up. Only a
 * complete list goes on to ZapisNacitaneIdentifikatory, which owns the transaction and commits it
 * or rolls it back. A result can therefore hold identifiers although nothing was stored, and
 * ulozene tells the two apart.
 */
#include "keys/NacitanieIdentifikatorov.h"

#include <algorithm>

#include "common/GlobalnaDatabaza.h"
#include "common/KeyCrc.h"
#include "common/Preloz.h"
#include "devices/StavZariadeni.h"
#include "keys/ChybaTransakcie.h"
#include "keys/OznamyKlucov.h"
#include "link/KomunikacnyPort.h"
#include "link/PosliPrikaz.h"
#include "link/PrikazyZamku.h"
#include "platform/Dialogs.h"

namespace {

constexpr double kLehota = 0.3;
constexpr int kPokusy = 3;

// A retry question: anything but No tries again.
bool SkusitZnova(const char* otazka) {
  return platform::MsgBox(Preloz(QString::fromUtf8(otazka)), platform::MsgButtons::YesNoCancel,
                          platform::MsgIcon::Exclamation, {}, 0) != platform::MsgResult::No;
}

// A row of the query exists; nothing when the lookup failed.
std::optional<bool> Existuje(jet::Database& db, const QString& sql, const QVariantList& p) {
  auto rs = db.OpenRecordset(sql, p, jet::RecordsetType::Snapshot);
  // A failed lookup must stay distinct from "no row": taken as false, it would lead the callers to
  // insert after a database error.
  if (!rs) return std::nullopt;
  return !rs->Eof() && rs->Fields(0).toInt() > 0;
}

// The rows of one identifier; the error that stopped them (number 0: none).
jet::Error ZapisIdentifikator(jet::Database& db, const QString& id, const PoziadavkaNacitania& p, int* novych) {
  // A key already registered (in any letter case) keeps its spelling, so its
  // new assignments match it exactly.
  QString kluc = id;
  {
    auto rs =
        db.OpenRecordset(QStringLiteral("SELECT identifikator_kluca FROM zoznam_klucov WHERE identifikator_kluca = ?"),
                         {id}, jet::RecordsetType::Snapshot);
    if (!rs) return db.lastError();
    if (!rs->Eof()) {
      kluc = rs->Fields(0).toString();
    } else {
      // The device supplies only the identifier, so a new key starts with empty owner texts, all
      // flags off and no serial number.
      if (!db.Execute(QStringLiteral("INSERT INTO zoznam_klucov (identifikator_kluca, meno_majitela, poznamka, "
                                     "poschodie, cislo_bytu, fotka_subor, vyvolat_alarm_pri_pouziti_kluca, "
                                     "nezahrnut_do_dochadzky, nezaznamenat_udalosti_s_klucom, pravo_na_hlasovanie, "
                                     "flag_navsteva, typ_systemoveho_kluca, rozhodovaci_modul, "
                                     "poradove_cislo_pre_rovnake_meno) VALUES (?, '', '', '', '', '', False, False, "
                                     "False, False, False, 0, 0, ?)"),
                      {id, QVariant()}))
        return db.lastError();
      // Counted before the assignments are written. If one of them fails, the caller drops the
      // whole count together with the transaction.
      ++*novych;
    }
  }
  // Existing assignments are left untouched, including their time zone code; only new ones get 0.
  // The lookup also covers an address listed twice, since the second pass finds the row of the
  // first.
  for (int adresa : p.adresy) {
    const auto je = Existuje(db,
                             QStringLiteral("SELECT COUNT(*) FROM kluce_na_zariadeniach_priamo "
                                            "WHERE identifikator_kluca = ? AND sietova_adresa = ?"),
                             {kluc, adresa});
    if (!je) return db.lastError();
    if (!*je && !db.Execute(QStringLiteral("INSERT INTO kluce_na_zariadeniach_priamo (identifikator_kluca, "
                                           "sietova_adresa, kod_povolenych_casovych_zon) VALUES (?, ?, 0)"),
                            {kluc, adresa}))
      return db.lastError();
  }
  for (const QString& skupina : p.skupiny) {
    const auto je = Existuje(
        db,
        QStringLiteral("SELECT COUNT(*) FROM kluce_v_skupinach WHERE identifikator_kluca = ? AND nazov_skupiny = ?"),
        {kluc, skupina});
    if (!je) return db.lastError();
    if (!*je &&
        !db.Execute(QStringLiteral("INSERT INTO kluce_v_skupinach (identifikator_kluca, nazov_skupiny) VALUES (?, ?)"),
                    {kluc, skupina}))
      return db.lastError();
  }
  return {};
}

}  // namespace

std::optional<PocetIdentifikatorov> PlatnyPocetIdentifikatorov(const QByteArray& odpoved) {
  const auto r = RozlozMaxPocetKlucov(odpoved);
  // A reply with 1200 held of 1000 possible is refused. The upper limit on the count also makes
  // the cast to int below fit, whereas a huge capacity is not refused but capped at 2^30.
  if (!r || r->pocet > r->kapacita || r->pocet > kMaxIdentifikatorovZariadenia) return std::nullopt;
  // Only the width of the index depends on the capacity: 1000 and more all read alike.
  return PocetIdentifikatorov{static_cast<int>(r->pocet), static_cast<int>(std::min<qint64>(r->kapacita, 1 << 30))};
}

VysledokNacitania NacitanieIdentifikatorovZoZariadeni(const PoziadavkaNacitania& p, const PriebehNacitania& priebeh) {
  VysledokNacitania v;
  const auto prerusene = [&] { return priebeh.prerusene && priebeh.prerusene(); };
  // Must be a named local declared before the first command: its lifetime is the whole function,
  // so the pause also spans the retry questions and the database write.
  PrestavkaVypytovania prestavka;  // for as long as the read-back talks to the device
  claComm* port = gKomunikacnyPort.get();

  // The count and the capacity.
  PocetIdentifikatorov m;
  for (;;) {
    OznamStav(priebeh.stav, Preloz(QStringLiteral("Zistenie max. počtu identifikátorov")));
    const QByteArray odpoved = PosliPrikaz(port, p.zdrojovaAdresa, PrikazMaxPocetKlucov(), kLehota, kPokusy);
    // Tested before the reply is looked at, so a stop request wins even over a good reply and a
    // bad one raises no further question.
    if (prerusene()) return v;
    if (const auto pocet = PlatnyPocetIdentifikatorov(odpoved)) {
      m = *pocet;
      break;
    }
    // Affects only the wording of the question: "M=25" without a comma gets the first text, an
    // empty reply the second.
    const bool bezCiarky = odpoved.startsWith("M=") && !odpoved.contains(',');
    if (!SkusitZnova(bezCiarky
                         ? "Nebola korektná odpoveď na príkaz o zistenie max. počtu kľúčov.Skúsiť znova?"
                         : "Nebola korektná odpoveď na príkaz o zistenie max. počtu identifikátorov.Skúsiť znova?"))
      return v;
  }

  // Every identifier, by its position.
  for (int i = 1; i <= m.pocet; ++i) {
    OznamStav(priebeh.stav, Preloz(QStringLiteral("Zistenie identifikátora")) + QLatin1Char(' ') + QString::number(i) +
                                QLatin1Char('/') + QString::number(m.pocet));
    if (priebeh.postup) priebeh.postup(i, m.pocet);
    // Repeats the same position until it is read, so the list has no gaps and keeps the device's
    // order. Positions start at 0 on the bus and at 1 in the progress text, hence i - 1.
    for (;;) {
      const QByteArray odpoved =
          PosliPrikaz(port, p.zdrojovaAdresa, PrikazCitajKluc(i - 1, m.kapacita), kLehota, kPokusy);
      // Returns the identifiers read so far with ulozene false; the register has not been touched
      // yet.
      if (prerusene()) return v;
      if (const auto id = RozlozCitajKluc(odpoved, i - 1, m.kapacita)) {
        v.identifikatory << QString::fromLatin1(*id);
        break;
      }
      if (!SkusitZnova("Nebola korektná odpoveď na príkaz o zistenie hodnoty identifikátora.Skúsiť znova?")) return v;
    }
  }

  // The register, all or nothing.
  if (!gGlobalnaDatabaza) return v;
  const auto zapis = ZapisNacitaneIdentifikatory(*gGlobalnaDatabaza, v.identifikatory, p, priebeh);
  // The failure has already been rolled back and shown by the writing part, so no second message
  // is given here.
  if (!zapis) return v;
  v.ulozene = true;
  v.novych = zapis->novych;
  v.odmietnutych = zapis->odmietnutych;
  // Reached only after the commit, so whoever reloads on the signal sees the new keys.
  emit OznamyKlucovSystemu().zoznamKlucovZmeneny(QString());
  gZmenaPriradeniaKlucov = true;
  if (v.odmietnutych > 0)
    platform::MsgBox(Preloz(QStringLiteral("Počet odmietnutých identifikátorov")) + QStringLiteral(": ") +
                         QString::number(v.odmietnutych),
                     platform::MsgButtons::OK, platform::MsgIcon::Exclamation);
  return v;
}

std::optional<ZapisIdentifikatorov> ZapisNacitaneIdentifikatory(jet::Database& db, const QStringList& identifikatory,
                                                                const PoziadavkaNacitania& p,
                                                                const PriebehNacitania& priebeh) {
  const QString vlozenie = Preloz(QStringLiteral("Vloženie identifikátora do DB"));
  const int spolu = int(identifikatory.size());
  db.ClearError();
  jet::Error chyba;
  // A failed begin is kept in chyba like a later error, which skips both the loop and the commit
  // and leads to the common failure exit.
  if (!db.BeginTrans()) chyba = db.lastError();
  ZapisIdentifikatorov z;
  for (int i = 0; i < spolu && !chyba.failed(); ++i) {
    OznamStav(priebeh.stav,
              vlozenie + QLatin1Char(' ') + QString::number(i + 1) + QLatin1Char('/') + QString::number(spolu));
    if (priebeh.postup) priebeh.postup(i + 1, spolu);
    // The check and the insert use the lower-case copy, while the list returned to the caller
    // keeps the device's spelling.
    const QString id = identifikatory[i].toLower();
    if (SkontrolujIdentifikatorKluca(id) != ChybaIdentifikatora::Ziadna) {
      // A rejected identifier is not a database error: it leaves chyba clear, and the valid ones
      // around it are still committed.
      ++z.odmietnutych;
      continue;
    }
    // An identifier the device reports twice adds one key, because the second call finds the row
    // of the first and raises no count.
    chyba = ZapisIdentifikator(db, id, p, &z.novych);
  }
  if (!chyba.failed() && !db.CommitTrans()) chyba = db.lastError();
  if (chyba.failed()) {
    ZrusTransakciuSChybou(db, chyba);
    // The counts in z are dropped here, since after the rollback they would describe keys that are
    // not in the register.
    return std::nullopt;
  }
  return z;
}
