#include "devices/OfflineKomunikacia.h"

#include <optional>

#include "common/GlobalnaDatabaza.h"
#include "common/Preloz.h"
#include "devices/KontrolaAktualizacie.h"
#include "devices/ZaznamnikBateriovehoModulu.h"
#include "devices/ZrkadloZariadenia.h"
#include "link/PosliPrikaz.h"
#include "link/PrikazyZamku.h"
#include "link/claComm.h"
#include "platform/Clock.h"
#include "platform/Cp1250.h"
#include "platform/Dialogs.h"
#include "platform/jet/Jet.h"

namespace {

constexpr double kLehota = 1.0;
constexpr int kPokusy = 3;

using platform::MsgButtons;
using platform::MsgIcon;
using platform::MsgResult;

// What the parameter row of the module says; no row: the defaults.
struct ParametreModulu {
  bool nulovatZaznamnik = false;
  qint64 ptrVZaznamniku = 0;
  QVariant zatvaraciCas;  // Null: not sent
  bool opakovanyAlarm = false;
};

class Beh {
 public:
  Beh(claComm* port, int adresa, const PriebehOfflineKomunikacie& priebeh)
      : port_(port), adresa_(adresa), priebeh_(priebeh), zaznamnik_(port, adresa, {priebeh.log, priebeh.prerusene}) {}

  bool Spusti();

 private:
  void Log(const QString& text) {
    if (priebeh_.log) priebeh_.log(text);
  }
  bool Prerusene() const { return priebeh_.prerusene && priebeh_.prerusene(); }
  static bool Potvrdene(const QString& otazka, MsgIcon ikona) {
    return platform::MsgBox(otazka, MsgButtons::YesNoCancel, ikona, QString(), 1) == MsgResult::Yes;
  }

  // One framed command: the step text, the command, and on a reply that
  // fails its test the retry question (Yes and Cancel repeat with the command
  // built anew, No ends). The accepted reply, or nullopt when the run ends.
  template <typename Prikaz, typename Test>
  std::optional<QByteArray> Krok(const QString& log, Prikaz prikaz, Test test, const char* otazka) {
    for (;;) {
      Log(log);
      const QByteArray odpoved = PosliPrikaz(port_, adresa_, prikaz(), kLehota, kPokusy);
      if (Prerusene()) return std::nullopt;
      if (test(odpoved)) return odpoved;
      if (!Opakovat(Preloz(QString::fromUtf8(otazka)))) return std::nullopt;
    }
  }
  static bool Opakovat(const QString& otazka) {
    return platform::MsgBox(otazka, MsgButtons::YesNoCancel, MsgIcon::Exclamation) != MsgResult::No;
  }

  bool ZobudAOverVerziu();
  // Capacity and the recorder's pointer and read-out (steps repeated
  // together when the pointer reply fails). False when the run ends.
  bool KapacitaAZaznamnik(jet::Database& db);
  bool Preprogramuj(jet::Database& db);
  void Uspi();
  bool Uloz();

  claComm* port_;
  int adresa_;
  const PriebehOfflineKomunikacie& priebeh_;
  ZaznamnikBateriovehoModulu zaznamnik_;
  ParametreModulu parametre_;
  bool trebaAktualizovat_ = false;
  bool zobudeny_ = false;
  bool uspany_ = false;
  bool odmietnuteProgramovanie_ = false;  // more keys than the module holds, or a key that fails its check
  ObsahZariadenia obsah_;
};

bool Beh::ZobudAOverVerziu() {
  for (;;) {
    Log(Preloz(QStringLiteral("Zobudenie zariadenia")));
    zobudeny_ = true;
    PrikazZobud(port_, [this] { return Prerusene(); });
    if (Prerusene()) return false;
    Log(Preloz(QStringLiteral("Zistenie verzie")));
    const QByteArray odpoved = PosliPrikaz(port_, adresa_, PrikazVerzia(), kLehota, kPokusy);
    if (Prerusene()) return false;
    if (OdpovedObsahujeVerziu(odpoved)) return true;
    if (!Opakovat(Preloz(QStringLiteral("Nebola korektná odpoveď na zistenie verzie.Skúsiť znova?")) +
                  QStringLiteral("\r\n") + platform::fromCp1250(odpoved)))
      return false;
  }
}

bool Beh::KapacitaAZaznamnik(jet::Database& db) {
  for (;;) {
    const std::optional<QByteArray> m = Krok(
        Preloz(QStringLiteral("Zistenie max. počtu kľúčov")), [] { return PrikazMaxPocetKlucov(); },
        [](const QByteArray& o) { return RozlozMaxPocetKlucov(o).has_value(); },
        "Nebola korektná odpoveď na príkaz o zistenie max. počtu kľúčov.Skúsiť znova?");
    if (!m) return false;
    const qint64 kapacita = RozlozMaxPocetKlucov(*m)->kapacita;
    // What the module is to hold, read once: what is counted here is what
    // would be sent and recorded in the mirror.
    std::optional<ObsahZariadenia> obsah = NacitajObsahZariadenia(db, adresa_);
    if (!obsah) return false;
    obsah_ = std::move(*obsah);
    odmietnuteProgramovanie_ = false;
    const auto pocet = static_cast<qint64>(obsah_.kluce.kluce.size());
    if (pocet > kapacita) {
      // The events are read out all the same; only the keys cannot go in.
      platform::MsgBox(Preloz(QStringLiteral("Maximálny počet kľúčov na tomto zámku je ~!1~!cavšak pre tento zámok je "
                                             "~!2 kľúčov nadefinovaných"),
                              kapacita, pocet),
                       MsgButtons::OK, MsgIcon::Exclamation);
      odmietnuteProgramovanie_ = true;
    } else if (trebaAktualizovat_ && !SkontrolujKluceZariadenia(obsah_.kluce)) {
      odmietnuteProgramovanie_ = true;
    }
    if (parametre_.nulovatZaznamnik) return true;

    Log(Preloz(QStringLiteral("Zistenie pointra na najnovší záznam")));
    const QByteArray odpoved = PosliPrikaz(port_, adresa_, PrikazZistiPointer(), kLehota, kPokusy);
    if (Prerusene()) return false;
    if (const std::optional<qint64> pointer = RozlozPointerBateriovehoModulu(odpoved)) {
      if (!zaznamnik_.Vycitaj(*pointer)) return false;
      return !Prerusene();
    }
    if (!Opakovat(Preloz(
            QStringLiteral("Nebola korektná odpoveď na príkaz o zistenie pointra na najnovší záznam.Skúsiť znova?"))))
      return false;
  }
}

bool Beh::Preprogramuj(jet::Database& db) {
  if (!NastavZnackuAktualizacie(db, adresa_, true)) return false;
  if (!Krok(
          Preloz(QStringLiteral("Vymazanie kľúčov")), [] { return PrikazVymazKluce(); }, OdpovedJeOK,
          "Nebola korektná odpoveď na príkaz o vymazanie kľúčov.Skúsiť znova?"))
    return false;
  // A reset asked for is done: the next read-out starts at the recorder's
  // first record. Without one the pointer stays where the records stored so
  // far end; the store at the end of this run moves it past the records read
  // now. Set to 0 here, it would send the next read-out over records the log
  // holds already whenever this run read nothing new or ended before its store.
  if (parametre_.nulovatZaznamnik)
    db.Execute(QStringLiteral("UPDATE parametre_zamkov SET nulovat_zaznamnik = False, ptr_v_zaznamniku = 0 WHERE "
                              "sietova_adresa = ?"),
               {adresa_});
  for (int n = 1; n <= 8; ++n) {
    if (!Krok(
            Preloz(QStringLiteral("Časová zóna #~!1"), n),
            [&] { return PrikazCasovejZonyPreZariadenie(n, obsah_.maska, obsah_.zony); }, OdpovedJeOK,
            "Nebola korektná odpoveď na príkaz na nastavenie časovej zóny.Skúsiť znova?"))
      return false;
  }
  const int pocet = static_cast<int>(obsah_.kluce.kluce.size());
  for (int i = 0; i < pocet; ++i) {
    OznamPriebeh(priebeh_.kluce, i, pocet);
    const KlucNaZariadeni& k = obsah_.kluce.kluce[i];
    if (!Krok(
            Preloz(QStringLiteral("Poslanie kľúča (~!1/~!2)"), i + 1, pocet),
            [&] { return PrikazZapisKluc(i, k.identifikator, int(k.kod)); }, OdpovedJeOK,
            "Nebola korektná odpoveď na príkaz o zapísanie kľúča.Skúsiť znova?"))
      return false;
  }
  OznamPriebeh(priebeh_.kluce, pocet, pocet);
  return ZapisZrkadloZariadenia(db, adresa_, obsah_.maska, obsah_.zony, obsah_.kluce, true);
}

void Beh::Uspi() {
  Log(Preloz(QStringLiteral("Spanie...")));
  PosliPrikaz(port_, adresa_, PrikazSpanie(), kLehota, kPokusy);
  uspany_ = true;
}

bool Beh::Uloz() {
  jet::Error chyba;
  if (zaznamnik_.ZalozZaznamnikDoDatabazy(&chyba)) return true;
  // The records of the range are not in the log and the pointer has stayed:
  // the next read-out reads them again.
  UkazChybuDatabazy(chyba);
  return false;
}

bool Beh::Spusti() {
  PrestavkaVypytovania prestavka;
  if (!gGlobalnaDatabaza) return false;
  jet::Database& db = *gGlobalnaDatabaza;
  zaznamnik_.Vynuluj();

  // 2. Caption.
  {
    auto rs = db.OpenRecordset(QStringLiteral("SELECT umiestnenie FROM zariadenia WHERE sietova_adresa = ?"), {adresa_},
                               jet::RecordsetType::ForwardOnly);
    if (rs && !rs->Eof() && !rs->Fields(0).isNull() && priebeh_.nadpis)
      priebeh_.nadpis(QLatin1Char(':') + QString::number(adresa_) + QLatin1Char('-') + rs->Fields(0).toString());
  }

  // 3. What the run has to do.
  ParametreKontrolyAktualizacie kontrola;
  kontrola.sietovaAdresa = adresa_;
  trebaAktualizovat_ = SkontrolujPotrebuAktualizacie(db, kontrola).trebaAktualizovat;
  if (auto rs = db.OpenRecordset(QStringLiteral("SELECT nulovat_zaznamnik, ptr_v_zaznamniku, zatvaraci_cas_v_sec, "
                                                "opakovany_alarm FROM parametre_zamkov WHERE sietova_adresa = ?"),
                                 {adresa_}, jet::RecordsetType::ForwardOnly);
      rs && !rs->Eof()) {
    parametre_.nulovatZaznamnik = rs->Fields(0).toBool();
    parametre_.ptrVZaznamniku = rs->Fields(1).toLongLong();
    parametre_.zatvaraciCas = rs->Fields(2);
    parametre_.opakovanyAlarm = rs->Fields(3).toBool();
  }
  zaznamnik_.NastavZaciatok(parametre_.ptrVZaznamniku);
  trebaAktualizovat_ = trebaAktualizovat_ || parametre_.nulovatZaznamnik;

  // 4. Confirmations.
  if (parametre_.nulovatZaznamnik) {
    if (!Potvrdene(Preloz(QStringLiteral("Záznamník bude inicializovaný. Pokračovať?")), MsgIcon::Question))
      return false;
  } else if (trebaAktualizovat_) {
    if (!Potvrdene(Preloz(QStringLiteral("Konfigurácia zaradenia bude aktualizovaná. Pokračovať?")), MsgIcon::Question))
      return false;
  }
  if (!Potvrdene(Preloz(QStringLiteral("Pripojte batériový modul k sériovej linke ~!1 a potvrdte toto okno. "
                                       "Pokračovať?"),
                        port_ ? port_->PortName() : QString()),
                 MsgIcon::Information))
    return false;

  bool uspech = false;
  const auto beh = [&]() -> bool {
    // 5-8. Wake-up, version, clock, closing time, repeated alarm.
    if (!ZobudAOverVerziu()) return false;
    if (!Krok(
            Preloz(QStringLiteral("Nastavenie dátumu/času")), [] { return PrikazNastavDatumCas(platform::Now()); },
            OdpovedObsahujeOK, "Nebola korektná odpoveď na príkaz o nastavenie času.Skúsiť znova?"))
      return false;
    if (!parametre_.zatvaraciCas.isNull() &&
        !Krok(
            Preloz(QStringLiteral("Nastavenie zatváracieho času")),
            [&] { return PrikazZatvaraciCas(parametre_.zatvaraciCas.toLongLong()); }, OdpovedObsahujeOK,
            "Nebola korektná odpoveď na príkaz o nastavenie zatváracieho času.Skúsiť znova?"))
      return false;
    if (!Krok(
            Preloz(QStringLiteral("Nastavenie opakovaného alarmu")),
            [&] { return PrikazOpakovanyAlarm(parametre_.opakovanyAlarm); }, OdpovedObsahujeOK,
            "Nebola korektná odpoveď na príkaz o nastavenie opaklovaného alarmu.Skúsiť znova?"))
      return false;
    // 9-10. Capacity and read-out.
    if (!KapacitaAZaznamnik(db)) return false;
    // 11. Reprogramming.
    if (trebaAktualizovat_ && !odmietnuteProgramovanie_ && !Preprogramuj(db)) return false;
    // 12. Sleep.
    Uspi();
    if (Prerusene()) return false;
    // 13. Store and report.
    if (!Uloz()) return false;
    if (parametre_.nulovatZaznamnik && odmietnuteProgramovanie_) return false;
    platform::MsgBox(parametre_.nulovatZaznamnik ? Preloz(QStringLiteral("Záznamník bol úspešne inicializovaný"))
                                                 : Preloz(QStringLiteral("Záznamník bol úspešne načítaný")),
                     MsgButtons::OK, MsgIcon::Information);
    return !(trebaAktualizovat_ && odmietnuteProgramovanie_);
  };
  uspech = beh();

  // 14. Every way out: a woken module goes to sleep, and what was read is stored.
  if (zobudeny_ && !uspany_) Uspi();
  if (!Uloz()) uspech = false;
  return uspech;
}

}  // namespace

bool KomunikujOffline(claComm* port, int sietovaAdresa, const PriebehOfflineKomunikacie& priebeh) {
  Beh beh(port, sietovaAdresa, priebeh);
  return beh.Spusti();
}
