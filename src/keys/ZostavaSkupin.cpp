/*
 * Writes the report of owner groups as text lines and hands the writer to the shared export
 * routine. ZapisZostavuSkupin reads all group names first, so that their count can stand above the
 * groups, then runs two queries per group and prints each count before its numbered lines. Queries
 * go through Dotaz, which records a failed opening on the output object; the row loops record read
 * errors themselves. A recorded failure does not stop the writer at once: it is noticed at the
 * start of the next group.
 */
#include "keys/ZostavaSkupin.h"

#include <QLocale>

#include "common/GlobalnaDatabaza.h"
#include "common/Preloz.h"
#include "common/QueryHelpers.h"
#include "common/VystupnySubor.h"
#include "keys/ZoznamSkupin.h"
#include "platform/jet/Jet.h"

namespace {

// Returns null after telling z the reason, so callers only test the pointer. They must still look
// at lastError() after their loop, because a recordset that opened can fail while its rows are
// read.
std::unique_ptr<jet::Recordset> Dotaz(VystupnySubor& z, const QString& sql, const QVariantList& p = {}) {
  if (!gGlobalnaDatabaza) {
    z.Zlyhanie(QStringLiteral("No database is open"));
    return nullptr;
  }
  auto rs = gGlobalnaDatabaza->OpenRecordset(sql, p, jet::RecordsetType::Snapshot);
  if (!rs) z.Zlyhanie(gGlobalnaDatabaza->lastError().description);
  return rs;
}

}  // namespace

QString NazovSuboruZostavySkupin(const QDateTime& kedy) { return NazovExportu(QStringLiteral("skupiny"), kedy); }

QString DlhyDatumCas(const QDateTime& kedy) {
  const QLocale locale;
  // The zone mark is cut from the pattern before formatting, not from the finished text: "HH:mm:ss
  // t" becomes "HH:mm:ss".
  return locale.toString(kedy.date(), QLocale::LongFormat) + u' ' +
         locale.toString(kedy.time(), locale.timeFormat(QLocale::LongFormat).remove(QLatin1String(" t")).trimmed());
}

QString TextClenaZostavy(const QVariant& meno, const QVariant& poradoveCislo, const QString& identifikator) {
  QString text = Orezany(meno);
  // Only null suppresses the number; 0 is printed. Name "Meno", number 2 and identifier "0A1B"
  // give "Meno 2(0A1B)"; with name and number missing the line is "(0A1B)".
  if (!poradoveCislo.isNull()) {
    if (!text.isEmpty()) text += u' ';
    text += QString::number(poradoveCislo.toLongLong());
  }
  return text + u'(' + identifikator.trimmed() + u')';
}

void ZapisZostavuSkupin(VystupnySubor& z, const QDateTime& kedy) {
  QStringList skupiny;
  // The names are copied out and this recordset is released at the end of the block, before the
  // queries for the single groups open their own.
  if (auto rs = Dotaz(z, DotazZoznamuSkupin())) {
    for (; !rs->Eof(); rs->MoveNext()) skupiny << rs->Fields(0).toString();
    // Without this check a list cut short by a read error would pass for a complete one.
    if (rs->lastError()) z.Zlyhanie(rs->lastError().description);
  }
  z.Riadok(Preloz(QStringLiteral("Skupiny majiteľov kľúčov")));
  z.Riadok();
  z.Riadok(Preloz(QStringLiteral("Dátum")) + QStringLiteral(": ") + DlhyDatumCas(kedy));
  z.Riadok(Preloz(QStringLiteral("Počet skupín")) + QStringLiteral(": ") + QString::number(skupiny.size()));
  z.Riadok();

  int poradie = 0;
  for (const QString& skupina : skupiny) {
    if (!z.ok()) return;  // the file will not be put in place: no need to read more
    z.Riadok(QLatin1Char('#') + QString::number(++poradie));
    z.Riadok(Preloz(QStringLiteral("Názov")) + QStringLiteral(": ") + skupina);

    // The group row's own address, so that a device that no longer exists is
    // still named by its address (with no location).
    QStringList zariadenia;
    if (auto rs = Dotaz(z,
                        QStringLiteral("SELECT p.sietova_adresa, z.umiestnenie FROM priradenie_zariadeni_ku_skupinam p "
                                       "LEFT JOIN zariadenia z ON p.sietova_adresa = z.sietova_adresa "
                                       "WHERE p.nazov_skupiny = ? ORDER BY p.sietova_adresa"),
                        {skupina})) {
      // Address 12 at "Vchod" becomes "12-Vchod"; with no matching device row it is just "12-".
      for (; !rs->Eof(); rs->MoveNext()) zariadenia << rs->Fields(0).toString() + u'-' + Orezany(rs->Fields(1));
      if (rs->lastError()) z.Zlyhanie(rs->lastError().description);
    }
    z.Riadok(Preloz(QStringLiteral("Počet priradených zariadení")) + QStringLiteral(" (") +
             QString::number(zariadenia.size()) + u')');
    for (int i = 0; i < zariadenia.size(); ++i) z.Riadok(u' ' + QString::number(i + 1) + u'\t' + zariadenia[i]);

    // Keys missing from the register have no owner data and come first.
    QStringList clenovia;
    // DISTINCT keeps a repeated membership row from being counted and listed twice. Jet then
    // accepts only selected columns in ORDER BY, so a new sort column has to be selected too.
    if (auto rs = Dotaz(z,
                        QStringLiteral("SELECT DISTINCT k.meno_majitela, k.poradove_cislo_pre_rovnake_meno, "
                                       "s.identifikator_kluca FROM kluce_v_skupinach s LEFT JOIN zoznam_klucov k "
                                       "ON s.identifikator_kluca = k.identifikator_kluca WHERE s.nazov_skupiny = ? "
                                       "ORDER BY k.meno_majitela, k.poradove_cislo_pre_rovnake_meno, "
                                       "s.identifikator_kluca"),
                        {skupina})) {
      for (; !rs->Eof(); rs->MoveNext())
        clenovia << TextClenaZostavy(rs->Fields(0), rs->Fields(1), rs->Fields(2).toString());
      if (rs->lastError()) z.Zlyhanie(rs->lastError().description);
    }
    z.Riadok(Preloz(QStringLiteral("Počet kľúčov v skupine")) + QStringLiteral(" (") +
             QString::number(clenovia.size()) + u')');
    for (int i = 0; i < clenovia.size(); ++i) z.Riadok(u' ' + QString::number(i + 1) + u'\t' + clenovia[i]);
    z.Riadok();
  }
}

void ExportujZoznamSkupin(const std::function<void(bool)>& presypacieHodiny) {
  ExportDoSuboru e;
  e.druh = QStringLiteral("skupiny");
  e.hotovo = QStringLiteral("Zoznam skupín bol exportovaný do súboru");
  e.zaneprazdnene = presypacieHodiny;
  ExportujDoSuboru(e, ZapisZostavuSkupin);
}
