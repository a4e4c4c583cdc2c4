/*
 * Looks up, checks, saves and deletes directory entries, each found by its pair of network address
 * and code. A typed code passes through KodNovehoTelefonu before it can serve as a key, and
 * CitajTelefon and UlozTelefon then carry the whole entry in a ZaznamTelefonu. The two lookups
 * give nothing both when no database is open and when no row matches, while VymazTelefon and
 * UlozTelefon need gGlobalnaDatabaza set before the call. Both writers run as one transaction and
 * hand a failure to ChybaARollback.
 */
#include "intercom/ZoznamTelefonov.h"

#include <cmath>

#include "common/GlobalnaDatabaza.h"
#include "common/QueryHelpers.h"
#include "platform/Numeric.h"

QString DotazZoznamuTelefonov() {
  return QStringLiteral(
      "SELECT kod_telefonu, meno_majitela, poschodie, cislo_bytu, poznamka FROM zoznam_telefonov WHERE "
      "sietova_adresa = ? ORDER BY kod_telefonu");
}

// Null and empty differ only in the blanks: "A", null, "12" gives "A 12", but "A", "", "12" gives
// "A  12" with two.
QString TextMajitelaTelefonu(const QVariant& meno, const QVariant& poschodie, const QVariant& cisloBytu) {
  QString t;
  if (!meno.isNull()) t += meno.toString() + QLatin1Char(' ');
  if (!poschodie.isNull()) t += poschodie.toString() + QLatin1Char(' ');
  if (!cisloBytu.isNull()) t += cisloBytu.toString();
  return t.trimmed();
}

std::optional<QString> MajitelTelefonu(int sietovaAdresa, qint32 kod) {
  if (!gGlobalnaDatabaza) return std::nullopt;
  auto rs = gGlobalnaDatabaza->OpenRecordset(
      QStringLiteral("SELECT meno_majitela, poschodie, cislo_bytu FROM zoznam_telefonov WHERE sietova_adresa = ? AND "
                     "kod_telefonu = ?"),
      {sietovaAdresa, kod}, jet::RecordsetType::ForwardOnly);
  if (!rs || rs->Eof()) return std::nullopt;
  return TextMajitelaTelefonu(rs->Fields(0), rs->Fields(1), rs->Fields(2));
}

std::optional<qint32> KodNovehoTelefonu(const QString& text) {
  if (!platform::IsNumeric(text)) return std::nullopt;
  // Rounding comes before the range check, so 65535.5 becomes 65536 and is refused, while 2.5
  // becomes 2 and -0.5 becomes 0. The finite test also keeps the cast to an integer defined.
  const double n = platform::RoundHalfEven(platform::ToNumber(text));
  if (!std::isfinite(n) || n < 0 || n > 65535) return std::nullopt;
  return static_cast<qint32>(n);
}

QString VzorUdalostiTelefonu(int sietovaAdresa, qint32 kod) {
  if (sietovaAdresa == kAdresaDDS) {
    const qint64 a = 4096 + 4LL * kod;
    return QStringLiteral("D100????") + QStringLiteral("%1").arg(a % 256, 2, 16, QLatin1Char('0')).toUpper() +
           QStringLiteral("%1").arg(a / 256, 2, 16, QLatin1Char('0')).toUpper() + QStringLiteral("????");
  }
  // The address does not enter this pattern; code 300 gives "DDDDDDDD0000012c".
  return QStringLiteral("DDDDDDDD0000") + QStringLiteral("%1").arg(kod, 4, 16, QLatin1Char('0'));
}

QString TextKoduTelefonu(int sietovaAdresa, qint32 kod) {
  // Code 7 reads "007" at 255 and "7" elsewhere; a longer code is not cut.
  return sietovaAdresa == kAdresaDDS ? QStringLiteral("%1").arg(kod, 3, 10, QLatin1Char('0')) : QString::number(kod);
}

bool ZiadneDDSUdalostiNaZaznamenanie() {
  return VratCisloZoSQL(QStringLiteral("SELECT COUNT(*) FROM dds_kody_na_zaznamenanie")) == 0;
}

ChybaUlozenia ChybaARollback(jet::Database& db) {
  // Copied before the rollback, so the reported error does not depend on what Rollback leaves in
  // lastError.
  const ChybaUlozenia c{db.lastError().number, db.lastError().description};
  db.Rollback();
  return c;
}

std::optional<ChybaUlozenia> VymazTelefon(int sietovaAdresa, qint32 kod) {
  jet::Database& db = *gGlobalnaDatabaza;
  // The && chain stops at the first step that fails, so the commit is reached only after a
  // successful delete.
  const bool ok =
      db.BeginTrans() &&
      db.Execute(QStringLiteral("DELETE FROM zoznam_telefonov WHERE sietova_adresa = ? AND kod_telefonu = ?"),
                 {sietovaAdresa, kod}) &&
      db.CommitTrans();
  if (ok) return std::nullopt;
  return ChybaARollback(db);
}

std::optional<ZaznamTelefonu> CitajTelefon(int sietovaAdresa, qint32 kod) {
  if (!gGlobalnaDatabaza) return std::nullopt;
  auto rs = gGlobalnaDatabaza->OpenRecordset(
      QStringLiteral("SELECT meno_majitela, poschodie, cislo_bytu, poznamka, nezaznamenat_udalosti, fotka_subor FROM "
                     "zoznam_telefonov WHERE sietova_adresa = ? AND kod_telefonu = ?"),
      {sietovaAdresa, kod}, jet::RecordsetType::ForwardOnly);
  if (!rs || rs->Eof()) return std::nullopt;
  ZaznamTelefonu z;
  z.sietovaAdresa = sietovaAdresa;
  z.kod = kod;
  // A null column becomes empty text here, so the record no longer tells null from empty.
  z.meno = rs->Fields(0).toString().trimmed();
  z.poschodie = rs->Fields(1).toString().trimmed();
  z.cisloBytu = rs->Fields(2).toString().trimmed();
  z.poznamka = rs->Fields(3).toString().trimmed();
  z.nezaznamenat = rs->Fields(4).toBool();
  z.fotka = rs->Fields(5).toString();
  return z;
}

std::optional<ChybaUlozenia> UlozTelefon(const ZaznamTelefonu& z) {
  jet::Database& db = *gGlobalnaDatabaza;
  // Deleting first lets one path serve both new and existing entries, and a failed insert rolls
  // the old row back. A column added to the table must join this INSERT and CitajTelefon, or
  // saving an entry drops its value.
  const bool ok =
      db.BeginTrans() &&
      db.Execute(QStringLiteral("DELETE FROM zoznam_telefonov WHERE sietova_adresa = ? AND kod_telefonu = ?"),
                 {z.sietovaAdresa, z.kod}) &&
      db.Execute(
          QStringLiteral("INSERT INTO zoznam_telefonov (sietova_adresa, kod_telefonu, cislo_bytu, meno_majitela, "
                         "poschodie, poznamka, nezaznamenat_udalosti, fotka_subor) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
          {z.sietovaAdresa, z.kod, z.cisloBytu.trimmed(), z.meno.trimmed(), z.poschodie.trimmed(), z.poznamka.trimmed(),
           z.nezaznamenat, z.fotka}) &&
      db.CommitTrans();
  if (ok) return std::nullopt;
  return ChybaARollback(db);
}

int DlzkaPolaTelefonu(const QString& pole) { return DlzkaTextovehoPola(QStringLiteral("zoznam_telefonov"), pole); }

int DlzkaTextovehoPola(const QString& nazovTabulky, const QString& pole) {
  if (!gGlobalnaDatabaza) return 0;
  const auto tabulka = gGlobalnaDatabaza->GetTableDef(nazovTabulky);
  if (!tabulka) return 0;
  // Names match in any letter case. A field that is not text also gives 0, the same as an unknown
  // one, so 0 must not be taken as a real limit.
  for (const jet::FieldDef& f : tabulka->fields)
    if (f.name.compare(pole, Qt::CaseInsensitive) == 0) return f.type == jet::FieldType::Text ? f.size : 0;
  return 0;
}
