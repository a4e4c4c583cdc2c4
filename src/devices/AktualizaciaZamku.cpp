/*
 * Drives one device through its whole update as a single blocking run that sends a command, tests
 * the reply and asks the operator when the test fails. AktualizujZamokOnline builds a Beh and
 * calls Spusti, which takes the steps in order and leaves at the first one that ends the run. Krok
 * carries the plain exchanges, KrokDochadzky those of TextyDochadzky. Mask, zones and keys are
 * loaded into members before the erase, and both the sending steps and the mirror work from these
 * members. The update mark is set before the erase and cleared last, so a run that ends in between
 * leaves it set.
 */
#include "devices/AktualizaciaZamku.h"

#include <optional>
#include <vector>

#include "common/GlobalnaDatabaza.h"
#include "common/Preloz.h"
#include "common/QueryHelpers.h"
#include "devices/KodCasovychZon.h"
#include "devices/OdstranDiakritiku.h"
#include "devices/PriznakyCasovejZony.h"
#include "devices/ZrkadloZariadenia.h"
#include "link/PosliPrikaz.h"
#include "link/PrikazyZamku.h"
#include "platform/Clock.h"
#include "platform/Cp1250.h"
#include "platform/Dialogs.h"
#include "platform/jet/Jet.h"

namespace {

// Both values go to PosliPrikaz with every command of the run, so a change here affects all steps
// alike.
constexpr double kLehota = 0.3;
constexpr int kPokusy = 3;

using platform::MsgButtons;
using platform::MsgIcon;
using platform::MsgResult;

class Beh {
 public:
  Beh(claComm* port, int adresa, const PriebehAktualizacieZamku& priebeh)
      : port_(port), adresa_(adresa), priebeh_(priebeh) {}

  bool Spusti();

 private:
  void Log(const QString& text) {
    if (priebeh_.log) priebeh_.log(text);
  }
  // Without a callback the run counts as not interrupted.
  bool Prerusene() const { return priebeh_.prerusene && priebeh_.prerusene(); }

  // One command step: sends, and on a failed test asks whether to retry (Yes
  // and Cancel repeat with the command built anew, No ends). The accepted
  // reply, or nullopt when the run ends.
  template <typename Prikaz, typename Test>
  std::optional<QByteArray> Krok(const QString& log, Prikaz prikaz, Test test, const char* otazka) {
    for (;;) {
      Log(log);
      // The command is built inside the loop so that a repeated clock setting carries the time of
      // the repeat, not that of the first attempt.
      const QByteArray odpoved = PosliPrikaz(port_, adresa_, prikaz(), kLehota, kPokusy);
      // Tested before the reply: an interrupted run ends without a question, even when the device
      // has just accepted the command.
      if (Prerusene()) return std::nullopt;
      if (test(odpoved)) return odpoved;
      if (platform::MsgBox(Preloz(QString::fromUtf8(otazka)), MsgButtons::YesNoCancel, MsgIcon::Exclamation) ==
          MsgResult::No)
        return std::nullopt;
    }
  }

  // The attendance module's exchanges: an exact "OK" or the retry question;
  // the interruption is not consulted here.
  bool KrokDochadzky(const QString& log, const std::function<std::vector<QByteArray>()>& prikazy) {
    // The commands form one group. The first bad reply skips the rest, and a retry builds and
    // sends the group again from its first command.
    for (;;) {
      Log(log);
      bool ok = true;
      for (const QByteArray& p : prikazy()) {
        if (!OdpovedJeOK(PosliPrikaz(port_, adresa_, p, kLehota, kPokusy))) {
          ok = false;
          break;
        }
      }
      if (ok) return true;
      if (platform::MsgBox(Preloz(QStringLiteral("Nebola korektná odpoveď.Skúsiť znova?")), MsgButtons::YesNoCancel,
                           MsgIcon::Exclamation) == MsgResult::No)
        return false;
    }
  }

  bool TextyDochadzky(jet::Database& db);

  claComm* port_;
  int adresa_;
  // Held by reference, so the caller's object must outlive the run. The callbacks log, nadpis and
  // prerusene may be empty and are tested before each call.
  const PriebehAktualizacieZamku& priebeh_;
  // Filled only after the update mark is set; the value 3 selects the attendance step.
  int typ_ = 0;
  int maska_ = 0;
  QHash<int, SystemovaCasovaZona> zony_;
  KluceNaZariadeni kluce_;
};

bool Beh::TextyDochadzky(jet::Database& db) {
  // Called while the commands are being built, so a retry reads the text from the database again.
  const auto text = [&](int indexDp) {
    const QString t = VratTextZoSQL(db,
                                    QStringLiteral("SELECT pomenovanie FROM pomenovanie_dp WHERE sietova_adresa = ? "
                                                   "AND index_dp = ?"),
                                    QString(), {adresa_, indexDp});
    return OdstranDiakritiku(t);
  };
  const QString nadpis = Preloz(QStringLiteral("Texty pre dochádzkový modul"));
  for (int slot = 0; slot <= 9; ++slot) {
    // Slot 0 takes its text from index 2, slots 1 to 9 from 101 to 109; slot 3, for example, reads
    // index 103.
    const int indexDp = slot == 0 ? 2 : 100 + slot;
    const bool ok = KrokDochadzky(nadpis + QStringLiteral(" #") + QString::number(slot == 0 ? 0 : indexDp), [&] {
      const QString t = text(indexDp);
      // Each slot takes two commands, the text and then whether the slot is enabled; both are
      // derived from the same reading of the text.
      return std::vector<QByteArray>{PrikazTextDochadzky(slot, platform::toCp1250(t)),
                                     PrikazPovolTextDochadzky(slot, TextDochadzkyPovoleny(slot, t))};
    });
    if (!ok) return false;
  }
  return KrokDochadzky(Preloz(QStringLiteral("Čas aktualizovaného tlačidla")), [&] {
    // This value is sent when the device has no parameter row or the query cannot be opened.
    int sekundy = 1;
    if (auto rs = db.OpenRecordset(
            QStringLiteral("SELECT cas_aktualizovaneho_tlacidla_sec FROM parametre_zamkov WHERE sietova_adresa = ?"),
            {adresa_}, jet::RecordsetType::ForwardOnly);
        rs && !rs->Eof())
      sekundy = rs->Fields(0).toInt();
    return std::vector<QByteArray>{PrikazCasTlacidla(sekundy)};
  });
}

bool Beh::Spusti() {
  // A local object, so the pause lasts until Spusti returns, whichever return is taken.
  PrestavkaVypytovania prestavka;
  if (!gGlobalnaDatabaza) return false;
  jet::Database& db = *gGlobalnaDatabaza;

  // 2. The device.
  {
    // The inner scope releases the recordset before the exchanges with the device start. An
    // address missing from the table ends the run before any command is sent.
    auto rs =
        db.OpenRecordset(QStringLiteral("SELECT umiestnenie, typ_zariadenia FROM zariadenia WHERE sietova_adresa = ?"),
                         {adresa_}, jet::RecordsetType::ForwardOnly);
    if (!rs || rs->Eof()) return false;
    if (priebeh_.nadpis)
      priebeh_.nadpis(QLatin1Char(':') + QString::number(adresa_) + QLatin1Char('-') + rs->Fields(0).toString());
  }

  // 3-5. Clock, date, closing time.
  if (!Krok(
          Preloz(QStringLiteral("Nastavenie času")), [] { return PrikazNastavCas(platform::Now().time()); },
          OdpovedObsahujeOK, "Nebola korektná odpoveď na príkaz o nastavenie času.Skúsiť znova?"))
    return false;
  if (!Krok(
          Preloz(QStringLiteral("Nastavenie dátumu")), [] { return PrikazNastavDatum(platform::Now().date()); },
          OdpovedObsahujeOK, "Nebola korektná odpoveď na príkaz o nastavenie dátumu.Skúsiť znova?"))
    return false;
  // Without a parameter row the device keeps its own closing time.
  const QVariant zatvaraciCas = PrvaHodnotaZoSQL(
      db, QStringLiteral("SELECT zatvaraci_cas_v_sec FROM parametre_zamkov WHERE sietova_adresa = ?"), {adresa_});
  // Only a null value skips the step; a stored 0 is sent like any other time.
  if (!zatvaraciCas.isNull() && !Krok(
                                    Preloz(QStringLiteral("Nastavenie zatváracieho času")),
                                    [&] { return PrikazZatvaraciCas(zatvaraciCas.toLongLong()); }, OdpovedObsahujeOK,
                                    "Nebola korektná odpoveď na príkaz o nastavenie zatváracieho času.Skúsiť znova?"))
    return false;

  // 6. Repeated alarm; a device that refuses it takes no time zones.
  bool zony = false;
  // This step has its own loop because it has three ways out where Krok has two: Abort ends the
  // run, Retry reads the parameter and sends again, Ignore goes on with zony false. That flag then
  // skips step 10, sends the keys without a zone code and selects NeboliPoslane for the mirror.
  for (;;) {
    Log(Preloz(QStringLiteral("Nastavenie opakovaného alarmu")));
    const bool alarm =
        VratCisloZoSQL(db, QStringLiteral("SELECT opakovany_alarm FROM parametre_zamkov WHERE sietova_adresa = ?"),
                       {adresa_}) != 0;
    const QByteArray odpoved = PosliPrikaz(port_, adresa_, PrikazOpakovanyAlarm(alarm), kLehota, kPokusy);
    if (Prerusene()) return false;
    zony = OdpovedObsahujeOK(odpoved);
    if (zony) break;
    const MsgResult r = platform::MsgBox(
        Preloz(QStringLiteral("Nebola korektná odpoveď na príkaz nastavenia opakovaného alarmu.Skúsiť znova?")),
        MsgButtons::AbortRetryIgnore, MsgIcon::Exclamation);
    if (r == MsgResult::Abort) return false;
    if (r == MsgResult::Ignore) break;
  }

  // 7. Capacity against everything the device is to hold, read once here:
  // what is sent is what the mirror will record.
  const std::optional<QByteArray> mOdpoved = Krok(
      Preloz(QStringLiteral("Zistenie max. počtu kľúčov")), [] { return PrikazMaxPocetKlucov(); },
      [](const QByteArray& o) { return RozlozMaxPocetKlucov(o).has_value(); },
      "Nebola korektná odpoveď na príkaz o zistenie max. počtu kľúčov.Skúsiť znova?");
  if (!mOdpoved) return false;
  // The reply can be parsed again without a check, because Krok returns only replies for which the
  // same parse gave a value.
  const qint64 kapacita = RozlozMaxPocetKlucov(*mOdpoved)->kapacita;
  {
    // The content is moved into the members, which nothing changes afterwards; this keeps the keys
    // sent and the keys recorded identical.
    std::optional<ObsahZariadenia> obsah = NacitajObsahZariadenia(db, adresa_);
    if (!obsah) return false;
    maska_ = obsah->maska;
    zony_ = std::move(obsah->zony);
    kluce_ = std::move(obsah->kluce);
  }
  // An exact fit is accepted: with a capacity of 500, 500 keys pass and 501 end the run. The check
  // must stay ahead of the erase, so that a device that cannot hold its keys keeps the old ones.
  if (static_cast<qint64>(kluce_.kluce.size()) > kapacita) {
    platform::MsgBox(Preloz(QStringLiteral("Maximálny počet kľúčov na tomto zámku je ~!1~!cavšak pre tento zámok je "
                                           "~!2 kľúčov nadefinovaných"),
                            kapacita, static_cast<qint64>(kluce_.kluce.size())),
                     MsgButtons::OK, MsgIcon::Exclamation);
    return false;
  }
  // The last check made while the device still has its old keys and the mark has not been touched.
  if (!SkontrolujKluceZariadenia(kluce_)) return false;

  // 8. The mark, before anything is erased.
  if (!NastavZnackuAktualizacie(db, adresa_, true)) return false;
  typ_ =
      VratCisloZoSQL(db, QStringLiteral("SELECT typ_zariadenia FROM zariadenia WHERE sietova_adresa = ?"), {adresa_});

  // 9. Erase.
  if (!Krok(
          Preloz(QStringLiteral("Vymazanie kľúčov")), [] { return PrikazVymazKluce(); }, OdpovedJeOK,
          "Nebola korektná odpoveď na príkaz o vymazanie kľúčov.Skúsiť znova?"))
    return false;

  // 10. Zones.
  if (zony) {
    // All eight zones are sent, whatever the mask holds; the mask and the zone table go into
    // building each command.
    for (int n = 1; n <= 8; ++n) {
      if (!Krok(
              Preloz(QStringLiteral("Časová zóna #~!1"), n),
              [&] { return PrikazCasovejZonyPreZariadenie(n, maska_, zony_); }, OdpovedJeOK,
              "Nebola korektná odpoveď na príkaz na nastavenie časovej zóny.Skúsiť znova?"))
        return false;
    }
  }

  // 11. Keys.
  const int pocet = static_cast<int>(kluce_.kluce.size());
  // The mirror is written only after the last key is accepted. A run that ends inside this loop
  // leaves the device partly filled and the mirror as it was, with the mark still set.
  for (int i = 0; i < pocet; ++i) {
    // Reported before the key goes out, so i is the number of keys already accepted.
    OznamPriebeh(priebeh_.kluce, i, pocet);
    const KlucNaZariadeni& k = kluce_.kluce[i];
    // The device gets the position counted from 0 while the operator sees it counted from 1: the
    // first of 20 keys is sent as 0 and shown as 1/20. An empty code stands for a device that took
    // no zones.
    if (!Krok(
            Preloz(QStringLiteral("Poslanie kľúča (~!1/~!2)"), i + 1, pocet),
            [&] { return PrikazZapisKluc(i, k.identifikator, zony ? std::optional<int>(k.kod) : std::nullopt); },
            OdpovedJeOK, "Nebola korektná odpoveď na príkaz o zapísanie kľúča.Skúsiť znova?"))
      return false;
  }
  // Brings the progress to its full count, which the loop stops one short of; with no keys it
  // reports 0 of 0.
  OznamPriebeh(priebeh_.kluce, pocet, pocet);

  // 12. Mirrors: a device that took no zones is recorded as holding none.
  if (!ZapisZrkadloZariadenia(db, adresa_, maska_, zony_, kluce_, false,
                              zony ? ZonyVZrkadle::PodlaMasky : ZonyVZrkadle::NeboliPoslane))
    return false;

  // 13. Attendance texts and button time.
  if (typ_ == 3 && !TextyDochadzky(db)) return false;

  // 14. The mark.
  if (!NastavZnackuAktualizacie(db, adresa_, false)) return false;
  return true;
}

}  // namespace

bool AktualizujZamokOnline(claComm* port, int sietovaAdresa, const PriebehAktualizacieZamku& priebeh) {
  Beh beh(port, sietovaAdresa, priebeh);
  return beh.Spusti();
}
