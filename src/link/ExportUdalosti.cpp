#include "link/ExportUdalosti.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "common/GlobalnaDatabaza.h"
#include "common/Preloz.h"
#include "common/ProgramovyAdresar.h"
#include "platform/Clock.h"
#include "platform/Cp1250.h"
#include "platform/DateText.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/jet/Jet.h"

namespace {

const QString kNovyRiadok = QStringLiteral("\r\n");
constexpr int kDavka = 1000;

// Asks for one bound until the answer is a date and time; nothing when the
// operator gave up (Cancel or an empty answer).
std::optional<QDateTime> OpytajSaNaDatum(const QString& otazka, const QDateTime& predvolene) {
  for (;;) {
    const QString odpoved = platform::InputBox(Preloz(otazka), {}, platform::GeneralDateText(predvolene)).trimmed();
    if (odpoved.isEmpty()) return std::nullopt;
    if (const auto d = platform::ParseGeneralDate(odpoved)) return *d;
    platform::MsgBox(Preloz(QStringLiteral("Zadali ste dátum/čas v nekorektnom formáte")), platform::MsgButtons::OK,
                     platform::MsgIcon::Exclamation);
  }
}

QString RiadokSuboru(const QDateTime& datumCas, const RiadokUdalosti& r) {
  QString riadok = QLatin1Char('#') + datumCas.toString(QStringLiteral("yy-MM-dd HH-mm-ss")) + QLatin1Char('#');
  for (size_t i = 1; i < r.bunky.size(); ++i) riadok += QLatin1Char('\t') + r.bunky[i];
  return riadok + kNovyRiadok;
}

}  // namespace

QString NazovSuboruExportu(const QDateTime& kedy) {
  return QStringLiteral("zaznamnik.") + kedy.toString(QStringLiteral("yyMMddHHmmss")) + QStringLiteral(".txt");
}

bool ZapisExportUdalosti(const QString& cesta, const PodmienkaUdalosti& podmienka, const QDateTime& od,
                         const QDateTime& po, QString* chyba) {
  auto zlyhalo = [&](const QString& preco) {
    if (chyba) *chyba = preco;
    return false;
  };
  const QString priecinok = QFileInfo(cesta).absolutePath();
  if (!QDir().mkpath(priecinok)) return zlyhalo(QStringLiteral("Cannot create the folder ") + priecinok);
  QFile subor(cesta);
  if (subor.exists() && !subor.remove()) return zlyhalo(subor.errorString());
  if (!subor.open(QIODevice::WriteOnly)) return zlyhalo(subor.errorString());
  auto zapis = [&](const QString& text) { return subor.write(platform::toCp1250(text)) >= 0; };
  if (!zapis(TitulkyUdalosti().join(QLatin1Char('\t')) + kNovyRiadok)) return zlyhalo(subor.errorString());

  // The rows come as data, their times as stored: nothing is read back from
  // the list's display texts.
  auto rs = OtvorUdalosti(podmienka.a(QStringLiteral("u.datumcas >= ? AND u.datumcas <= ?"), {od, po}), true);
  if (!rs)
    return zlyhalo(gGlobalnaDatabaza ? gGlobalnaDatabaza->lastError().description : QStringLiteral("No database"));
  DekoderUdalosti dekoder(podmienka);
  while (!rs->Eof()) {
    std::vector<SurovaUdalost> davka;
    for (; !rs->Eof() && int(davka.size()) < kDavka; rs->MoveNext()) davka.push_back(CitajUdalost(*rs));
    if (rs->lastError()) return zlyhalo(rs->lastError().description);
    const std::vector<RiadokUdalosti> riadky = dekoder.DekodujOdNajstarsej(davka);
    for (size_t i = 0; i < davka.size(); ++i)
      if (!zapis(RiadokSuboru(davka[i].hodnoty[0].toDateTime(), riadky[i]))) return zlyhalo(subor.errorString());
  }
  if (!subor.flush()) return zlyhalo(subor.errorString());
  subor.close();
  if (subor.error() != QFileDevice::NoError) return zlyhalo(subor.errorString());
  return true;
}

void ExportujUdalosti(const PodmienkaUdalosti& podmienka) {
  const auto rozsah = RozsahUdalosti(podmienka);
  if (!rozsah) {
    platform::MsgBox(Preloz(QStringLiteral("Nie je záznam na exportovanie")), platform::MsgButtons::OK,
                     platform::MsgIcon::Exclamation);
    return;
  }
  QDateTime od = rozsah->second, po = rozsah->first;
  for (;;) {
    const auto zaciatok =
        OpytajSaNaDatum(QStringLiteral("Zadajte dátum/čas, od kedy majú byť udalosti exportované"), od);
    if (!zaciatok) return;
    od = *zaciatok;
    const auto koniec = OpytajSaNaDatum(QStringLiteral("Zadajte dátum/čas, do kedy majú byť udalosti exportované"), po);
    if (!koniec) return;
    po = *koniec;
    if (od <= po) break;
    platform::MsgBox(Preloz(QStringLiteral("Začiatočný dátum/čas nemôže byť neskôr ako koncový datum/čas")),
                     platform::MsgButtons::OK, platform::MsgIcon::Exclamation);
  }
  const QString cesta =
      QDir(gAdresarAplikacie + QStringLiteral("EXPORT")).filePath(NazovSuboruExportu(platform::Now()));
  for (;;) {
    QString chyba;
    if (ZapisExportUdalosti(cesta, podmienka, od, po, &chyba)) break;
    const platform::MsgResult odpoved =
        platform::MsgBox(Preloz(QStringLiteral("Chyba bola počas exportovania údajov do súboru")) + kNovyRiadok +
                             QDir::toNativeSeparators(cesta) + kNovyRiadok + chyba + kNovyRiadok + kNovyRiadok +
                             Preloz(QStringLiteral("Skúsiť znova?")),
                         platform::MsgButtons::YesNoCancel, platform::MsgIcon::Exclamation);
    if (odpoved != platform::MsgResult::Yes) return;
  }
  // A file the desktop cannot open is not reported: the file is written.
  platform::OpenFile(cesta);
  platform::MsgBox(Preloz(QStringLiteral("Požadované údaje zo záznamníka boli exportované do súboru")) + kNovyRiadok +
                       QDir::toNativeSeparators(cesta),
                   platform::MsgButtons::OK, platform::MsgIcon::Information);
}
