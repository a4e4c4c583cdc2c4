#include "devices/ExportZariadeni.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <vector>

#include "common/GlobalnaDatabaza.h"
#include "common/Preloz.h"
#include "common/ProgramovyAdresar.h"
#include "platform/Clock.h"
#include "platform/Cp1250.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/jet/Jet.h"

namespace {

const QString kNovyRiadok = QStringLiteral("\r\n");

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

QString NazovSuboruExportuZariadeni(const QDateTime& kedy) {
  return QStringLiteral("zariadenia.") + kedy.toString(QStringLiteral("yyMMddHHmmss")) + QStringLiteral(".txt");
}

bool ZapisExportZariadeni(const QString& cesta, const QDateTime& kedy, QString* chyba) {
  bool ok = true;
  auto zlyhalo = [&](const QString& preco) {
    ok = false;
    if (chyba) *chyba = preco;
  };
  const QString priecinok = QFileInfo(cesta).absolutePath();
  if (!QDir().mkpath(priecinok))
    zlyhalo(QStringLiteral("Cannot create the folder ") + QDir::toNativeSeparators(priecinok));
  QFile subor(cesta);
  if (subor.exists() && !subor.remove()) zlyhalo(subor.errorString());
  if (!subor.open(QIODevice::WriteOnly)) zlyhalo(subor.errorString());
  auto riadok = [&](const QString& text) {
    if (!subor.isOpen()) return;
    if (subor.write(platform::toCp1250(text + kNovyRiadok)) < 0) zlyhalo(subor.errorString());
  };
  auto chybaDatabazy = [&]() {
    zlyhalo(gGlobalnaDatabaza ? gGlobalnaDatabaza->lastError().description : QStringLiteral("No database"));
  };

  std::vector<Zariadenie> zariadenia;
  if (gGlobalnaDatabaza) {
    auto rs = gGlobalnaDatabaza->OpenRecordset(
        QStringLiteral("SELECT typ_zariadenia, umiestnenie, sietova_adresa FROM zariadenia ORDER BY sietova_adresa"),
        {}, jet::RecordsetType::ForwardOnly);
    if (!rs) chybaDatabazy();
    for (; rs && !rs->Eof(); rs->MoveNext())
      zariadenia.push_back({rs->Fields(2).toInt(), rs->Fields(0), rs->Fields(1)});
    if (rs && rs->lastError()) zlyhalo(rs->lastError().description);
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
    if (rs && rs->lastError()) zlyhalo(rs->lastError().description);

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
  if (subor.isOpen()) {
    if (!subor.flush()) zlyhalo(subor.errorString());
    subor.close();
    if (subor.error() != QFileDevice::NoError) zlyhalo(subor.errorString());
  }
  return ok;
}

void ExportujZoznamZariadeni(const std::function<void(bool)>& zaneprazdnene) {
  for (;;) {
    if (zaneprazdnene) zaneprazdnene(true);
    const QDateTime kedy = platform::Now();
    const QString cesta =
        gAdresarAplikacie + QStringLiteral("EXPORT") + QLatin1Char('/') + NazovSuboruExportuZariadeni(kedy);
    QString chyba;
    const bool ok = ZapisExportZariadeni(cesta, kedy, &chyba);
    if (zaneprazdnene) zaneprazdnene(false);
    if (ok) {
      // A file the desktop cannot open is not reported: the file is written.
      platform::OpenFile(cesta);
      platform::MsgBox(Preloz(QStringLiteral("Vlastnosti zariadení boli exportované do súboru")) + kNovyRiadok +
                           QDir::toNativeSeparators(cesta),
                       platform::MsgButtons::OK, platform::MsgIcon::Information);
      return;
    }
    if (platform::MsgBox(Preloz(QStringLiteral("Chyba bola počas exportovania údajov do súboru")) + kNovyRiadok +
                             QDir::toNativeSeparators(cesta) + kNovyRiadok + chyba + kNovyRiadok + kNovyRiadok +
                             QStringLiteral("Skúsiť znova?"),
                         platform::MsgButtons::YesNoCancel, platform::MsgIcon::Exclamation) != platform::MsgResult::Yes)
      return;
  }
}
