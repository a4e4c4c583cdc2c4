/*
 * Gathers what a device should hold, checks its keys, and records in the database mirror what it
 * holds. The loaded mask, zones and keys are the same values the mirror writer takes as arguments.
 * The writer replaces both mirror tables of one address in a single transaction and can clear the
 * update flag with them; the flag can also be set alone. Failures are shown to the operator here,
 * so callers get just false or an empty result and need no message of their own.
 */
#include "devices/ZrkadloZariadenia.h"

#include "common/KeyCrc.h"
#include "common/Preloz.h"
#include "platform/Dialogs.h"

namespace {

// The valid case leaves the switch and gives an empty text.
QString TextChybyIdentifikatora(ChybaIdentifikatora chyba) {
  switch (chyba) {
    case ChybaIdentifikatora::Dlzka:
      return Preloz(QStringLiteral("ID kľúča musí mať dĺžku ~!1 znakov"), 16);
    case ChybaIdentifikatora::Znaky:
      return Preloz(QStringLiteral("ID kľúča môže obsahovať len znaky 0..9, A..F"));
    case ChybaIdentifikatora::KontrolnaSuma:
      return Preloz(QStringLiteral("Kontrolná suma kľúča je zlá"));
    case ChybaIdentifikatora::Ziadna:
      break;
  }
  return {};
}

}  // namespace

bool NastavZnackuAktualizacie(jet::Database& db, int sietovaAdresa, bool hodnota) {
  // The step tests its own outcome: the one row of the device must change.
  if (!db.BeginTrans()) {
    UkazChybuDatabazy(db.lastError());
    return false;
  }
  jet::Error chyba;
  if (!db.Execute(QStringLiteral("UPDATE zariadenia SET treba_aktualizovat = ? WHERE sietova_adresa = ?"),
                  {hodnota, sietovaAdresa})) {
    chyba = db.lastError();
  } else if (db.RecordsAffected() != 1) {
    // An UPDATE that matches no row still succeeds, so an address without a device is found by the
    // row count and turned into an error here.
    chyba = {3021, QStringLiteral("No current record.")};
  }
  // The commit is tried when no error was noted before. If the block is entered with the error
  // still empty, the commit itself failed and its error is fetched next.
  if (chyba.failed() || !db.CommitTrans()) {
    if (!chyba.failed()) chyba = db.lastError();
    db.Rollback();
    UkazChybuDatabazy(chyba);
    return false;
  }
  return true;
}

bool ZapisZrkadloZariadenia(jet::Database& db, int sietovaAdresa, int maska,
                            const QHash<int, SystemovaCasovaZona>& zony, const KluceNaZariadeni& kluce, bool zrusZnacku,
                            ZonyVZrkadle zonyVZrkadle) {
  if (!db.BeginTrans()) {
    UkazChybuDatabazy(db.lastError());
    return false;
  }
  // The steps return false at the first failure, with no database call after it, so the last error
  // still belongs to the failing statement when the single rollback below reads it.
  const auto krok = [&]() -> bool {
    // Old rows go first and the current keys are inserted anew, so a key no longer assigned leaves
    // the mirror. An empty key list just clears it.
    if (!db.Execute(QStringLiteral("DELETE FROM aktualne_kluce_na_zariadeniach WHERE sietova_adresa = ?"),
                    {sietovaAdresa}))
      return false;
    for (const KlucNaZariadeni& k : kluce.kluce)
      if (!db.Execute(QStringLiteral("INSERT INTO aktualne_kluce_na_zariadeniach (sietova_adresa, identifikator_kluca, "
                                     "kod_povolenych_casovych_zon) VALUES (?, ?, ?)"),
                      {sietovaAdresa, k.identifikator, int(k.kod)}))
        return false;
    if (!db.Execute(QStringLiteral("DELETE FROM aktualne_casove_zony_na_zariadeniach WHERE sietova_adresa = ?"),
                    {sietovaAdresa}))
      return false;
    // When the zones were not sent, one row with a special ordinal and neutral values records
    // that, and the loop below adds nothing.
    if (zonyVZrkadle == ZonyVZrkadle::NeboliPoslane &&
        !db.Execute(QStringLiteral("INSERT INTO aktualne_casove_zony_na_zariadeniach (sietova_adresa, poradove_cislo, "
                                   "od_sekundy, do_sekundy, dvere_otvorene_flag, dni_v_tyzdny_kod, zakazany_vstup, "
                                   "zakazany_vystup) VALUES (?, ?, 0, 0, False, 0, False, False)"),
                    {sietovaAdresa, kZonyNeboliPoslane}))
      return false;
    for (int n = 1; n <= 8 && zonyVZrkadle == ZonyVZrkadle::PodlaMasky; ++n) {
      const auto z = zony.constFind(n);
      // Zone n belongs to bit n - 1. Mask 5 selects zones 1 and 3; if zone 3 has no definition,
      // just zone 1 is written.
      if ((maska & (1 << (n - 1))) == 0 || z == zony.cend()) continue;
      if (!db.Execute(
              QStringLiteral("INSERT INTO aktualne_casove_zony_na_zariadeniach (sietova_adresa, poradove_cislo, "
                             "od_sekundy, do_sekundy, dvere_otvorene_flag, dni_v_tyzdny_kod, zakazany_vstup, "
                             "zakazany_vystup) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
              {sietovaAdresa, n, z->odSekundy, z->doSekundy, z->dvereOtvorene, z->dniVTyzdni, z->zakazanyVstup,
               z->zakazanyVystup}))
        return false;
    }
    // Cleared in the same transaction as the mirror, so a rollback also keeps the flag as it was.
    // The number of changed rows is not tested here.
    if (zrusZnacku) {
      if (!db.Execute(QStringLiteral("UPDATE zariadenia SET treba_aktualizovat = False WHERE sietova_adresa = ?"),
                      {sietovaAdresa}))
        return false;
    }
    return db.CommitTrans();
  };
  if (!krok()) {
    const jet::Error chyba = db.lastError();
    db.Rollback();
    UkazChybuDatabazy(chyba);
    return false;
  }
  return true;
}

std::optional<ObsahZariadenia> NacitajObsahZariadenia(jet::Database& db, int sietovaAdresa) {
  const std::optional<int> maska = MaskaCasovychZonZariadenia(db, sietovaAdresa);
  std::optional<QHash<int, SystemovaCasovaZona>> zony;
  std::optional<KluceNaZariadeni> kluce;
  // Each load runs after the previous one succeeded, so a missing key list stands for a failure at
  // any of the three, and the last error is from the one that failed.
  if (maska) zony = NacitajSystemoveCasoveZony(db);
  if (zony) kluce = ZistiKluceNaZariadeni(db, sietovaAdresa);
  if (!kluce) {
    UkazChybuDatabazy(db.lastError());
    return std::nullopt;
  }
  return ObsahZariadenia{*maska, std::move(*zony), std::move(*kluce)};
}

bool SkontrolujKluceZariadenia(const KluceNaZariadeni& kluce) {
  // Stops at the first bad key, so the operator gets one message naming it, however many are
  // wrong. An empty list passes.
  for (const KlucNaZariadeni& k : kluce.kluce) {
    const ChybaIdentifikatora chyba = SkontrolujIdentifikatorKluca(k.identifikator);
    if (chyba != ChybaIdentifikatora::Ziadna) {
      platform::MsgBox(k.identifikator + QStringLiteral("\r\n") + TextChybyIdentifikatora(chyba),
                       platform::MsgButtons::OK, platform::MsgIcon::Exclamation);
      return false;
    }
  }
  return true;
}
