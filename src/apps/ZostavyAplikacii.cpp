/*
 * Gives the reports common ways to read the database, format dates and finish. Dotaz and
 * CitajRiadky are tied to an output file: they do nothing once it has failed and record their own
 * failure in it, so a report can run its queries in a row and learn the outcome at the end. Citaj
 * has no file and answers a failure with null alone. PotvrdZostavu comes last, after the file has
 * been completed.
 */
#include "apps/ZostavyAplikacii.h"

#include <QLocale>
#include <QStringList>
#include <algorithm>

#include "common/GlobalnaDatabaza.h"
#include "common/Preloz.h"
#include "common/VystupnySubor.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/jet/Jet.h"

namespace zostavy {

QString Otazniky(qsizetype n) {
  QStringList p;
  for (qsizetype i = 0; i < n; ++i) p << QStringLiteral("?");
  return p.join(QStringLiteral(", "));
}

std::unique_ptr<jet::Recordset> Dotaz(VystupnySubor& subor, const QString& sql, const QVariantList& parametre) {
  if (!subor.ok()) return nullptr;
  if (!gGlobalnaDatabaza) {
    subor.Zlyhanie(QStringLiteral("No database is open"));
    return nullptr;
  }
  // Success here covers only the opening; the caller must run SkontrolujCitanie after its loop to
  // learn of a read that broke off.
  auto rs = gGlobalnaDatabaza->OpenRecordset(sql, parametre, jet::RecordsetType::ForwardOnly);
  if (!rs) subor.Zlyhanie(gGlobalnaDatabaza->lastError().description);
  return rs;
}

void SkontrolujCitanie(VystupnySubor& subor, const jet::Recordset& rs) {
  if (rs.lastError().failed()) subor.Zlyhanie(rs.lastError().description);
}

bool CitajRiadky(VystupnySubor& subor, const QString& sql, const QVariantList& parametre,
                 const std::function<void(const jet::RowView&)>& riadok) {
  if (!subor.ok()) return false;
  if (!gGlobalnaDatabaza) {
    subor.Zlyhanie(QStringLiteral("No database is open"));
    return false;
  }
  // The answer is a constant true, so `riadok` has no means of ending the read early.
  const bool ok = gGlobalnaDatabaza->ReadRows(sql, parametre, [&](const jet::RowView& r) {
    riadok(r);
    return true;
  });
  if (!ok) subor.Zlyhanie(gGlobalnaDatabaza->lastError().description);
  return ok;
}

// The caller must test the result for null before asking for Eof, as the loop in ZaznamyZariadeni
// does.
std::unique_ptr<jet::Recordset> Citaj(const QString& sql, const QVariantList& parametre) {
  if (!gGlobalnaDatabaza) return nullptr;
  return gGlobalnaDatabaza->OpenRecordset(sql, parametre, jet::RecordsetType::Snapshot);
}

QStringList ZaznamyZariadeni(bool zoradene) {
  QStringList zaznamy;
  auto rs = Citaj(QStringLiteral("SELECT sietova_adresa, umiestnenie FROM zariadenia"));
  // A missing location becomes an empty text, so device 12 without one is listed as "12-".
  for (; rs && !rs->Eof(); rs->MoveNext())
    zaznamy << QString::number(rs->Fields(0).toInt()) + QLatin1Char('-') + rs->Fields(1).toString();
  if (zoradene) std::sort(zaznamy.begin(), zaznamy.end());
  return zaznamy;
}

void Upozornenie(const QString& text) {
  platform::MsgBox(Preloz(text), platform::MsgButtons::OK, platform::MsgIcon::Exclamation);
}

QString TextDatumuCasu(const QDateTime& d) { return d.toString(QStringLiteral("d.M.yyyy H:mm:ss")); }

QString SkratkaDna(const QDate& d) { return QLocale(QLocale::Slovak).dayName(d.dayOfWeek(), QLocale::ShortFormat); }

// The locale is fixed to Slovak, so the month name does not follow the desktop's language.
QString DlhyDatumACas(const QDateTime& d) {
  const QLocale sk(QLocale::Slovak);
  return sk.toString(d.date(), QStringLiteral("d. MMMM yyyy")) + QLatin1Char(' ') +
         sk.toString(d.time(), QStringLiteral("H:mm:ss"));
}

bool PotvrdZostavu(const VystupnySubor& subor, bool zapisany, const QString& hotovo) {
  // Returns before the file is opened, so the operator is not shown an earlier report as if it
  // were the new one.
  if (!zapisany) {
    platform::MsgBox(Preloz(QStringLiteral("Chyba bola počas exportovania údajov do súboru")) + QStringLiteral("\r\n") +
                         subor.chyba().Popis(),
                     platform::MsgButtons::OK, platform::MsgIcon::Critical);
    return false;
  }
  // A file the desktop cannot open is not reported: it is written.
  platform::OpenFile(subor.cesta());
  platform::MsgBox(hotovo, platform::MsgButtons::OK, platform::MsgIcon::Information);
  return true;
}

}  // namespace zostavy
