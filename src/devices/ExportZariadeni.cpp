#include "devices/ExportZariadeni.h"

#include <QLocale>
#include <QRegularExpression>
#include <vector>

#include "common/GlobalnaDatabaza.h"
#include "common/Preloz.h"
#include "common/VystupnySubor.h"
#include "platform/jet/Jet.h"

namespace {

// The stamp in the regional settings' long date and long time formats, as
// the desktop shows them: the date without its weekday, the time without its
// time zone.
QString DlhyDatumCas(const QDateTime& kedy) {
  const QLocale locale;
  static const QRegularExpression denVTyzdni(QStringLiteral("d{4}[,.]?\\s*"));
  const QString datum =
      locale.toString(kedy.date(), locale.dateFormat(QLocale::LongFormat).remove(denVTyzdni).trimmed());
  const QString cas = locale.toString(kedy.time(), locale.timeFormat(QLocale::LongFormat).remove(QLatin1String(" t")));
  return datum + QLatin1Char(' ') + cas;
}

struct Zariadenie {
  int adresa = 0;
  QVariant typ, umiestnenie;
};

// The owner field of a key line: name and serial number, a missing part
// left out with its blank.
QString Majitel(const QVariant& meno, const QVariant& cislo) {
  QString text = meno.isNull() ? QString() : meno.toString();
  if (!cislo.isNull()) text += QLatin1Char(' ') + cislo.toString();
  return text.trimmed();
}

}  // namespace

QString NazovSuboruExportuZariadeni(const QDateTime& kedy) { return NazovExportu(QStringLiteral("zariadenia"), kedy); }

void ZapisExportZariadeni(VystupnySubor& subor, const QDateTime& kedy) {
  auto riadok = [&](const QString& text) { subor.Riadok(text); };
  auto chybaDatabazy = [&]() {
    subor.Zlyhanie(gGlobalnaDatabaza ? gGlobalnaDatabaza->lastError().description : QStringLiteral("No database"));
  };

  std::vector<Zariadenie> zariadenia;
  if (gGlobalnaDatabaza) {
    auto rs = gGlobalnaDatabaza->OpenRecordset(
        QStringLiteral("SELECT typ_zariadenia, umiestnenie, sietova_adresa FROM zariadenia ORDER BY sietova_adresa"),
        {}, jet::RecordsetType::ForwardOnly);
    if (!rs) chybaDatabazy();
    for (; rs && !rs->Eof(); rs->MoveNext())
      zariadenia.push_back({rs->Fields(2).toInt(), rs->Fields(0), rs->Fields(1)});
    if (rs && rs->lastError()) subor.Zlyhanie(rs->lastError().description);
  } else {
    chybaDatabazy();
  }

  riadok(Preloz(QStringLiteral("Zariadenia")));
  riadok(QString());
  riadok(Preloz(QStringLiteral("Dátum")) + QStringLiteral(": ") + DlhyDatumCas(kedy));
  riadok(Preloz(QStringLiteral("Počet zariadení")) + QStringLiteral(": ") + QString::number(zariadenia.size()));
  riadok(QString());
  int k = 0;
  for (const Zariadenie& z : zariadenia) {
    if (!subor.ok()) return;  // the file will not be put in place: no need to read more
    // The keys the device holds after its last programming, each with every
    // owner record of its identifier; keys without an owner first.
    QStringList kluce;
    auto rs = gGlobalnaDatabaza->OpenRecordset(
        QStringLiteral("SELECT DISTINCT a.identifikator_kluca, z.meno_majitela, z.poradove_cislo_pre_rovnake_meno "
                       "FROM aktualne_kluce_na_zariadeniach AS a LEFT JOIN zoznam_klucov AS z ON "
                       "a.identifikator_kluca = z.identifikator_kluca WHERE a.sietova_adresa = ? ORDER BY "
                       "z.meno_majitela, z.poradove_cislo_pre_rovnake_meno, a.identifikator_kluca"),
        {z.adresa}, jet::RecordsetType::ForwardOnly);
    if (!rs) chybaDatabazy();
    for (; rs && !rs->Eof(); rs->MoveNext())
      kluce << QLatin1Char(' ') + QString::number(kluce.size() + 1) + QLatin1Char('\t') + rs->Fields(0).toString() +
                   QLatin1Char('\t') + Majitel(rs->Fields(1), rs->Fields(2));
    if (rs && rs->lastError()) subor.Zlyhanie(rs->lastError().description);

    riadok(QLatin1Char('#') + QString::number(++k));
    riadok(Preloz(QStringLiteral("Sieťová adresa")) + QStringLiteral(": ") + QString::number(z.adresa));
    riadok(Preloz(QStringLiteral("Typ")) + QStringLiteral(": ") + (z.typ.isNull() ? QString() : z.typ.toString()));
    riadok(Preloz(QStringLiteral("Umiestnenie")) + QStringLiteral(": ") +
           (z.umiestnenie.isNull() ? QString() : z.umiestnenie.toString()));
    riadok(Preloz(QStringLiteral("Počet kľúčov na zariadení")) + QStringLiteral(" (") + QString::number(kluce.size()) +
           QLatin1Char(')'));
    for (const QString& kluc : kluce) riadok(kluc);
    riadok(QString());
  }
}

void ExportujZoznamZariadeni(const std::function<void(bool)>& zaneprazdnene) {
  ExportDoSuboru e;
  e.druh = QStringLiteral("zariadenia");
  e.hotovo = QStringLiteral("Vlastnosti zariadení boli exportované do súboru");
  e.zaneprazdnene = zaneprazdnene;
  ExportujDoSuboru(e, ZapisExportZariadeni);
}
