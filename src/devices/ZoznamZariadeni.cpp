/*
 * Checks, looks up and deletes devices by their network address, in the global database. A typed
 * answer passes through the address check, which returns a result that can word its own message,
 * so the caller needs no texts of its own. Type, location and key count are plain look-ups without
 * state. Deletion reads the location first, removes the dependent rows and writes the journal
 * inside one transaction, and touches the polling pointer on the disk after the commit.
 */
#include "devices/ZoznamZariadeni.h"

#include "common/GlobalnaDatabaza.h"
#include "common/Preloz.h"
#include "common/QueryHelpers.h"
#include "link/Vypytovanie.h"
#include "link/Zurnal.h"
#include "platform/Numeric.h"

// The colon and number follow the text directly, with the location on a second line, as in "Už
// existuje sieťová adresa:12". An empty or free result gives no text.
QString NovaSietovaAdresa::Sprava() const {
  switch (vysledok) {
    case Vysledok::Nekorektna:
      return Preloz(QString::fromUtf8("Treba zadať korektnú sieťovú adresu <0;254>"));
    case Vysledok::Existuje:
      return Preloz(QString::fromUtf8("Už existuje sieťová adresa")) + QLatin1Char(':') + QString::number(adresa) +
             QStringLiteral("\r\n") + umiestnenie;
    default:
      return {};
  }
}

NovaSietovaAdresa OverNovuSietovuAdresu(const QString& odpoved) {
  using Vysledok = NovaSietovaAdresa::Vysledok;
  NovaSietovaAdresa v;
  // An empty answer keeps the initial state Prazdna, which has no message, so it is told apart
  // from a wrong entry.
  if (odpoved.isEmpty()) return v;
  // Set before the tests, so that each early return below reports an incorrect address without
  // setting it again.
  v.vysledok = Vysledok::Nekorektna;
  if (!platform::IsNumeric(odpoved)) return v;
  // The range is tested on the rounded double, before the cast to int, so a huge number is refused
  // and never converted. 254.5 rounds to 254 and passes, 254.6 becomes 255 and fails, and -0.5
  // ends as address 0.
  const double cislo = platform::RoundHalfEven(platform::ToNumber(odpoved));
  if (cislo < 0 || cislo > 254) return v;
  v.adresa = int(cislo);
  if (!gGlobalnaDatabaza) return v;
  auto rs =
      gGlobalnaDatabaza->OpenRecordset(QStringLiteral("SELECT umiestnenie FROM zariadenia WHERE sietova_adresa = ?"),
                                       {v.adresa}, jet::RecordsetType::Snapshot);
  if (rs && !rs->Eof()) {
    v.vysledok = Vysledok::Existuje;
    v.umiestnenie = rs->Fields(0).toString();
  } else {
    v.vysledok = Vysledok::Volna;
  }
  return v;
}

int PocetKlucovNaZariadeni(int sietovaAdresa) {
  // UNION, unlike UNION ALL, drops duplicates: a key assigned directly and through two groups
  // gives one row. The address is bound twice because each half of the query has its own
  // placeholder.
  return VratCisloZoSQL(
      QStringLiteral("SELECT COUNT(*) FROM (SELECT identifikator_kluca FROM kluce_na_zariadeniach_priamo "
                     "WHERE sietova_adresa = ? UNION SELECT kluce_v_skupinach.identifikator_kluca "
                     "FROM kluce_v_skupinach INNER JOIN priradenie_zariadeni_ku_skupinam "
                     "ON kluce_v_skupinach.nazov_skupiny = priradenie_zariadeni_ku_skupinam.nazov_skupiny "
                     "WHERE priradenie_zariadeni_ku_skupinam.sietova_adresa = ?)"),
      {sietovaAdresa, sietovaAdresa});
}

int TypZariadenia(int sietovaAdresa) {
  const QString typ = VratTextZoSQL(QStringLiteral("SELECT typ_zariadenia FROM zariadenia WHERE sietova_adresa = ?"),
                                    QStringLiteral("0"), {sietovaAdresa});
  // The code is read as text, and a stored value that is not a number counts as type 0, the same
  // as a missing row.
  return platform::IsNumeric(typ) ? platform::ToLong(platform::ToNumber(typ)) : 0;
}

QString UmiestnenieZariadenia(int sietovaAdresa) {
  return VratTextZoSQL(QStringLiteral("SELECT umiestnenie FROM zariadenia WHERE sietova_adresa = ?"), QString(),
                       {sietovaAdresa})
      .trimmed();
}

QString OtazkaVymazaniaZariadenia(int sietovaAdresa, const QString& umiestnenie) {
  return Preloz(QString::fromUtf8("Želáte si vymazať zariadenie?")) + QStringLiteral("\r\n") +
         Preloz(QString::fromUtf8("Sieťová adresa")) + QLatin1Char(':') + QString::number(sietovaAdresa) +
         QStringLiteral("\r\n") + umiestnenie;
}

jet::Error VymazZariadenie(int sietovaAdresa) {
  if (!gGlobalnaDatabaza) return {3420, QStringLiteral("Object invalid or no longer set.")};
  jet::Database& db = *gGlobalnaDatabaza;
  // Table and the field that holds the device's address in it. The devices of
  // a voice prompt stay: a prompt without device rows plays at every device,
  // so taking the last one away would widen a prompt kept to this device to
  // all the others.
  static const char* const kTabulky[][2] = {
      {"zariadenia", "sietova_adresa"},
      {"priradenie_zariadeni_ku_skupinam", "sietova_adresa"},
      {"dialkove_otvaranie_dveri", "sietova_adresa"},
      {"zoznam_telefonov", "sietova_adresa"},
      {"alarmy", "sietova_adresa"},
      {"kluce_na_zariadeniach_priamo", "sietova_adresa"},
      {"parametre_zamkov", "sietova_adresa"},
      {"pomenovanie_dp", "sietova_adresa"},
      {"aktualne_kluce_na_zariadeniach", "sietova_adresa"},
      {"aktualne_casove_zony_na_zariadeniach", "sietova_adresa"},
      {"gsm_otvaranie_dveri", "sietova_adresa"},
      {"dialkove_ovladanie_vyvolane_prilozenym_klucom", "sietova_adresa_na_otvorenie"},
      {"kontrola_obchodzky", "sietova_adresa"},
      {"online_sledovanie_udalosti_definicie", "sietova_adresa"},
  };
  // Read before the deletes: the device's own row is the first to go, and the journal line needs
  // its location.
  const QString umiestnenie = UmiestnenieZariadenia(sietovaAdresa);
  jet::Error chyba;
  if (!db.BeginTrans()) return db.lastError();
  for (const auto& t : kTabulky) {
    // Table and field names cannot be bound as parameters, so they are put into the text from the
    // constant table above; the address stays a bound value. A failure does not end the loop, and
    // with several the last one is reported.
    if (!db.Execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(QLatin1String(t[0]), QLatin1String(t[1])),
                    {sietovaAdresa}))
      chyba = db.lastError();
  }
  // A journal line that cannot be written counts as a failed step, so the deletion is not
  // committed without it.
  if (!ZapisDoZurnaluSVysledkom(Preloz(QString::fromUtf8("Vymazanie zariadenia ~!1"), umiestnenie), sietovaAdresa))
    chyba = db.lastError();
  if (chyba) {
    db.Rollback();
    return chyba;
  }
  if (!db.CommitTrans()) {
    // Taken before the rollback, which could replace the last error.
    chyba = db.lastError();
    db.Rollback();
    return chyba;
  }
  // A device added later at the address is another device: it is read from
  // its own pointer, never from where the deleted one's records ended.
  ZabudniUkazovatelNaDisku(sietovaAdresa);
  return chyba;
}
