/*
 * Keeps the list of phone numbers that open doors: the query that lists them, the check of an
 * entered number, and reading, saving and deleting one row. A number is the key of its row, so an
 * edit passes the number as it was before along with the new values. SkontrolujTelefonGSM only
 * checks and UlozTelefonGSM does not call it, so the check has to come before saving. Saving and
 * deleting run in a transaction of their own and need the global database open; they return
 * nothing on success and the error otherwise.
 */
#include "intercom/TelefonyGSM.h"

#include "common/GlobalnaDatabaza.h"
#include "common/Preloz.h"
#include "common/QueryHelpers.h"
#include "intercom/OtvaranieCezGSM.h"
#include "intercom/ZoznamTelefonov.h"
#include "platform/jet/Jet.h"

namespace {

// Only ASCII 0 to 9 pass, not the digits of other scripts that QChar::isDigit would take. An empty
// text passes too; the length check before the call rules it out.
bool LenCislice(const QString& text) {
  for (const QChar c : text)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  return true;
}

}  // namespace

QString DotazZoznamuTelefonovGSM() {
  // The LEFT JOIN keeps a number whose address has no device any more; its location is then null.
  return QStringLiteral(
      "SELECT gsm_otvaranie_dveri.telefonne_cislo, gsm_otvaranie_dveri.popis, gsm_otvaranie_dveri.sietova_adresa, "
      "zariadenia.umiestnenie FROM gsm_otvaranie_dveri LEFT JOIN zariadenia ON gsm_otvaranie_dveri.sietova_adresa = "
      "zariadenia.sietova_adresa ORDER BY gsm_otvaranie_dveri.telefonne_cislo");
}

QString PredvolbaGSM() { return Preloz(QStringLiteral("0042190")); }

std::optional<ChybaTelefonuGSM> SkontrolujTelefonGSM(const QString& cislo, const QString& upravovane, bool zariadenie) {
  const auto chyba = [](const char* text) { return ChybaTelefonuGSM{PoleGSM::Cislo, QString::fromUtf8(text)}; };
  // The number must be longer than the prefix: with "0042190", 7 characters, it needs at least 8,
  // so the prefix left alone in the field is refused.
  if (cislo.size() <= PredvolbaGSM().size()) return chyba("Telefónne číslo je príliš krátke");
  if (!cislo.startsWith(QLatin1String("00"))) return chyba("Medzinárodné telefónne číslo musí začínať číslicami 00");
  if (!LenCislice(cislo)) return chyba("Telefónne číslo môže obsahovať len znaky 0..9");
  // A number with fewer significant digits would never open: the caller
  // handling takes no shorter number.
  if (VyznamneCislice(cislo.toLatin1()).size() < kNajmenejCislic) return chyba("Telefónne číslo je príliš krátke");
  // A number left unchanged in an edit skips the search, which would find the edited row itself.
  if (cislo != upravovane &&
      VratCisloZoSQL(QStringLiteral("SELECT COUNT(*) FROM gsm_otvaranie_dveri WHERE telefonne_cislo = ?"), {cislo}) > 0)
    return chyba("Už existuje zadané telefónne číslo v databáze");
  if (!zariadenie) return ChybaTelefonuGSM{PoleGSM::Zariadenie, QString::fromUtf8("Treba označiť zariadenie")};
  return std::nullopt;
}

std::vector<ZariadenieGSM> ZariadeniaNaOtvaranieGSM() {
  std::vector<ZariadenieGSM> out;
  if (!gGlobalnaDatabaza) return out;
  auto rs = gGlobalnaDatabaza->OpenRecordset(
      QStringLiteral("SELECT sietova_adresa, umiestnenie FROM zariadenia WHERE typ_zariadenia = 1 OR typ_zariadenia = "
                     "3 ORDER BY sietova_adresa"),
      {}, jet::RecordsetType::ForwardOnly);
  for (; rs && !rs->Eof(); rs->MoveNext()) {
    const qint32 adresa = rs->Fields(0).toInt();
    // The address goes before the first "-" because AdresaZRiadkuGSM reads it back from there.
    out.push_back({adresa, QString::number(adresa) + QLatin1Char('-') + rs->Fields(1).toString()});
  }
  return out;
}

// Only the part before the first "-" counts, so a location may hold dashes: "12-Blok A-1" gives
// 12. Text that is no number gives 0.
qint32 AdresaZRiadkuGSM(const QString& riadok) { return riadok.section(QLatin1Char('-'), 0, 0).trimmed().toInt(); }

std::optional<ZaznamTelefonuGSM> CitajTelefonGSM(const QString& cislo) {
  if (!gGlobalnaDatabaza) return std::nullopt;
  auto rs = gGlobalnaDatabaza->OpenRecordset(
      QStringLiteral(
          "SELECT telefonne_cislo, popis, sietova_adresa FROM gsm_otvaranie_dveri WHERE telefonne_cislo = ?"),
      {cislo}, jet::RecordsetType::ForwardOnly);
  // A query that failed and a number not in the table give the same answer, nothing.
  if (!rs || rs->Eof()) return std::nullopt;
  return ZaznamTelefonuGSM{rs->Fields(0).toString(), rs->Fields(1).toString(), rs->Fields(2).toInt()};
}

std::optional<ChybaUlozenia> UlozTelefonGSM(const QString& upravovane, const ZaznamTelefonuGSM& z) {
  jet::Database& db = *gGlobalnaDatabaza;
  // The order serves both branches: it matches the INSERT's placeholders and, by index 0 to 2, the
  // fields of the SELECT below.
  const QVariantList hodnoty{z.popis.trimmed(), z.sietovaAdresa, z.telefonneCislo};
  if (!db.BeginTrans()) return ChybaARollback(db);
  if (upravovane.isEmpty()) {
    if (!db.Execute(
            QStringLiteral("INSERT INTO gsm_otvaranie_dveri (popis, sietova_adresa, telefonne_cislo) VALUES (?, ?, ?)"),
            hodnoty))
      return ChybaARollback(db);
  } else {
    // The row is found by its old number, so the number itself may change in the edit. The
    // recordset lives only in this branch and is closed before the commit.
    auto rs = db.OpenRecordset(
        QStringLiteral("SELECT popis, sietova_adresa, telefonne_cislo FROM gsm_otvaranie_dveri WHERE telefonne_cislo "
                       "= ?"),
        {upravovane}, jet::RecordsetType::Dynaset);
    if (!rs) return ChybaARollback(db);
    // A row deleted meanwhile has no current record to edit.
    bool ok = rs->Edit();
    for (int i = 0; ok && i < 3; ++i) ok = rs->setField(i, hodnoty[i]);
    if (!ok || !rs->Update()) {
      // The error is copied first, since it belongs to the recordset, which is closed before the
      // rollback. ChybaARollback, given only the database, would not see it.
      const ChybaUlozenia c{rs->lastError().number, rs->lastError().description};
      rs.reset();
      db.Rollback();
      return c;
    }
  }
  if (db.CommitTrans()) return std::nullopt;
  return ChybaARollback(db);
}

std::optional<ChybaUlozenia> VymazTelefonGSM(const QString& cislo) {
  jet::Database& db = *gGlobalnaDatabaza;
  if (db.BeginTrans() &&
      db.Execute(QStringLiteral("DELETE FROM gsm_otvaranie_dveri WHERE telefonne_cislo = ?"), {cislo}) &&
      db.CommitTrans())
    return std::nullopt;
  return ChybaARollback(db);
}

int DlzkaCislaGSM() {
  return DlzkaTextovehoPola(QStringLiteral("gsm_otvaranie_dveri"), QStringLiteral("telefonne_cislo"));
}
