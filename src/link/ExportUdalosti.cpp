/*
 * Exports the events of a chosen time range as tab-separated text. ExportujUdalosti offers the
 * range of the existing events as defaults, asks for both bounds and hands the writing to
 * ExportujDoSuboru, which gets ZapisExportUdalosti as a callback. That one reads raw rows in
 * batches, decodes each batch and writes it line by line; failures are reported to the file
 * object, not returned.
 */
#include "link/ExportUdalosti.h"

#include "common/GlobalnaDatabaza.h"
#include "common/Preloz.h"
#include "common/VystupnySubor.h"
#include "platform/DateText.h"
#include "platform/Dialogs.h"
#include "platform/jet/Jet.h"

namespace {

const QString kNovyRiadok = QStringLiteral("\r\n");
constexpr int kDavka = 1000;

// Asks for one bound until the answer is a date and time; nothing when the
// operator gave up (Cancel or an empty answer).
std::optional<QDateTime> OpytajSaNaDatum(const QString& otazka, const QDateTime& predvolene) {
  // After an unreadable answer the question returns with the original default, not with the text
  // just typed.
  for (;;) {
    const QString odpoved = platform::InputBox(Preloz(otazka), {}, platform::GeneralDateText(predvolene)).trimmed();
    if (odpoved.isEmpty()) return std::nullopt;
    if (const auto d = platform::ParseGeneralDate(odpoved)) return *d;
    platform::MsgBox(Preloz(QStringLiteral("Zadali ste dátum/čas v nekorektnom formáte")), platform::MsgButtons::OK,
                     platform::MsgIcon::Exclamation);
  }
}

QString RiadokSuboru(const QDateTime& datumCas, const RiadokUdalosti& r) {
  // The time part uses hyphens too: 5 March 2024, 14:07:09 becomes "#24-03-05 14-07-09#".
  QString riadok = QLatin1Char('#') + datumCas.toString(QStringLiteral("yy-MM-dd HH-mm-ss")) + QLatin1Char('#');
  // Starts at 1 because cell 0 is replaced by the time already written from the stored value.
  for (size_t i = 1; i < r.bunky.size(); ++i) riadok += QLatin1Char('\t') + r.bunky[i];
  return riadok + kNovyRiadok;
}

}  // namespace

QString NazovSuboruExportu(const QDateTime& kedy) { return NazovExportu(QStringLiteral("zaznamnik"), kedy); }

void ZapisExportUdalosti(VystupnySubor& subor, const PodmienkaUdalosti& podmienka, const QDateTime& od,
                         const QDateTime& po) {
  subor.Text(TitulkyUdalosti().join(QLatin1Char('\t')) + kNovyRiadok);
  // The rows come as data, their times as stored: nothing is read back from
  // the list's display texts.
  auto rs = OtvorUdalosti(podmienka.a(QStringLiteral("u.datumcas >= ? AND u.datumcas <= ?"), {od, po}), true);
  if (!rs) {
    subor.Zlyhanie(gGlobalnaDatabaza ? gGlobalnaDatabaza->lastError().description : QStringLiteral("No database"));
    return;
  }
  // One decoder serves all batches, which reach it in the order of the query, oldest first.
  DekoderUdalosti dekoder(podmienka);
  while (!rs->Eof() && subor.ok()) {
    std::vector<SurovaUdalost> davka;
    // Batches limit how many rows are held at once: 2500 rows are handled as 1000, 1000 and 500.
    for (; !rs->Eof() && int(davka.size()) < kDavka; rs->MoveNext()) davka.push_back(CitajUdalost(*rs));
    // Checked before decoding, so that a broken read is not taken for the end of the data. The
    // batch just read is not written.
    if (rs->lastError()) {
      subor.Zlyhanie(rs->lastError().description);
      return;
    }
    const std::vector<RiadokUdalosti> riadky = dekoder.DekodujOdNajstarsej(davka);
    // Raw events and decoded rows are paired by index, so the decoder must return one row for each
    // event, in the same order.
    for (size_t i = 0; i < davka.size(); ++i) subor.Text(RiadokSuboru(davka[i].hodnoty[0].toDateTime(), riadky[i]));
  }
}

void ExportujUdalosti(const PodmienkaUdalosti& podmienka) {
  const auto rozsah = RozsahUdalosti(podmienka);
  if (!rozsah) {
    platform::MsgBox(Preloz(QStringLiteral("Nie je záznam na exportovanie")), platform::MsgButtons::OK,
                     platform::MsgIcon::Exclamation);
    return;
  }
  // The second value of the pair serves as the lower bound and the first as the upper one.
  QDateTime od = rozsah->second, po = rozsah->first;
  for (;;) {
    const auto zaciatok =
        OpytajSaNaDatum(QStringLiteral("Zadajte dátum/čas, od kedy majú byť udalosti exportované"), od);
    if (!zaciatok) return;
    od = *zaciatok;
    const auto koniec = OpytajSaNaDatum(QStringLiteral("Zadajte dátum/čas, do kedy majú byť udalosti exportované"), po);
    if (!koniec) return;
    po = *koniec;
    // Equal bounds are accepted. When they are reversed, both questions come again with the
    // operator's last answers as defaults.
    if (od <= po) break;
    platform::MsgBox(Preloz(QStringLiteral("Začiatočný dátum/čas nemôže byť neskôr ako koncový datum/čas")),
                     platform::MsgButtons::OK, platform::MsgIcon::Exclamation);
  }
  // One moment for every try: a retry writes the same file.
  ExportDoSuboru e;
  e.druh = QStringLiteral("zaznamnik");
  e.hotovo = QStringLiteral("Požadované údaje zo záznamníka boli exportované do súboru");
  e.novyCasPriOpakovani = false;
  // The bounds are fixed by now; each call of the callback runs the query anew and ignores the
  // moment it is given.
  ExportujDoSuboru(e, [&](VystupnySubor& subor, const QDateTime&) { ZapisExportUdalosti(subor, podmienka, od, po); });
}
