#include "intercom/OtvaranieCezGSM.h"

#include "common/GlobalnaDatabaza.h"
#include "common/Preloz.h"
#include "intercom/IntercomServices.h"
#include "link/KomunikacnyPort.h"
#include "link/PosliPrikaz.h"
#include "link/PrikazyZamku.h"
#include "link/SpecialneIdentifikatory.h"
#include "link/SpracovanieUdalosti.h"
#include "link/Zurnal.h"
#include "platform/Clock.h"
#include "platform/jet/Jet.h"

StavGSM gStavGSM;

namespace {

constexpr int kNajviacCislic = 14;
constexpr int kDlzkaIdentifikatora = 16;
constexpr int kAdresaSystemu = 255;

// The caption changes only when its text does; it repaints at once.
void Popisok(const StavPrace& lblGSMLog, const QString& text) {
  if (text == gStavGSM.popisok) return;
  gStavGSM.popisok = text;
  OznamStav(lblGSMLog, text);
}

void Zloz() {
  if (gGSMPort) gGSMPort->CommOutput(QByteArrayLiteral("ath\r\n"));
}

// The call's event, in one transaction; false when it could not be stored.
// The call is hung up between the row and its commit: a program stopped
// before the hang-up leaves no row, and the call, still ringing, is taken
// by its next start; a row whose commit was under way when the program
// stopped (it is written before it is flushed, and counts) belongs to a
// call already hung up. Hung up after the commit, a stop during the flush
// would leave a stored call ringing, to be stored again. The call is hung
// up when storing fails, too.
bool UlozUdalostGSM(qint32 adresa, const QDateTime& cas, const QString& id) {
  if (!gGlobalnaDatabaza) {
    Zloz();
    return false;
  }
  jet::Database& db = *gGlobalnaDatabaza;
  const bool zacata = db.BeginTrans();
  const bool zapisana =
      zacata && db.Execute(QStringLiteral("INSERT INTO udalosti_s_klucami (sietova_adresa, datumcas, "
                                          "identifikator_kluca, smer_vstupu_kod) VALUES (?, ?, ?, 1)"),
                           {adresa, cas, id});
  Zloz();
  if (zapisana && db.CommitTrans()) return true;
  if (zacata) db.Rollback();
  return false;
}

// The momentary door opening on the bus; the reply is not looked at. An
// exchange already on the line keeps its reply: the command waits for it.
// With the bus switched off the door stays shut, and the journal says so
// under the device, beside the call's stored event.
void OtvorDvere(qint32 adresa, const QString& cislo) {
  if (!gKomunikacnyPort) {
    ZapisDoZurnalu(Preloz(QString::fromUtf8("GSM volanie z čísla ~!1: dvere zariadenia ~!2 zostali zatvorené, "
                                            "komunikácia je vypnutá"),
                          cislo, adresa),
                   adresa);
    return;
  }
  PrestavkaVypytovania pauza;
  PosliPrikaz(gKomunikacnyPort.get(), adresa, PrikazOtvorDvere(), 0.3, 3);
}

}  // namespace

void VynulujGSM() { gStavGSM = StavGSM(); }

std::optional<QString> CisloVolajuceho(const QByteArray& riadok) {
  if (!riadok.contains("+CLIP")) return std::nullopt;
  const qsizetype dvojbodka = riadok.indexOf(':');
  if (dvojbodka < 0) return std::nullopt;
  const QByteArray zaDvojbodkou = riadok.mid(dvojbodka + 1);
  const qsizetype ciarka = zaDvojbodkou.indexOf(',');
  if (ciarka < 0) return std::nullopt;
  return VyznamneCislice(zaDvojbodkou.left(ciarka)).right(kNajviacCislic);
}

QString IdentifikatorGSM(const QString& cislo) {
  return (QStringLiteral("D2") + cislo).leftJustified(kDlzkaIdentifikatora, QLatin1Char('F'), true);
}

void SpracujRiadokGSM(const QByteArray& riadok, const StavPrace& lblGSMLog) {
  const std::optional<QString> cislo = CisloVolajuceho(riadok);
  if (!cislo) return;
  StavGSM& s = gStavGSM;
  const qint64 teraz = platform::ElapsedMs();
  const bool tenIstyHovor =
      s.maHovor && s.cisloHovoru == *cislo && teraz - s.poslednyRiadokHovoruMs < kTichoMedziHovormiMs;
  s.maHovor = true;
  s.cisloHovoru = *cislo;
  s.poslednyRiadokHovoruMs = teraz;
  if (tenIstyHovor) {
    // The call still rings: the hang-up has not landed yet.
    Zloz();
    return;
  }

  const std::optional<TelefonGSM> telefon = NajdiTelefonGSM(*cislo);
  Popisok(lblGSMLog, QStringLiteral("GSM: ") + (telefon ? telefon->popis : QString()));
  if (telefon && telefon->sietovaAdresa >= 0) {
    const QString id = IdentifikatorGSM(*cislo);
    const QDateTime cas = platform::Now();
    // Hung up while it is stored, before the online processing and the door.
    if (UlozUdalostGSM(telefon->sietovaAdresa, cas, id))
      SpracujUdalostSKlucom(static_cast<quint8>(telefon->sietovaAdresa), cas, id, 1);
    // The door opens also when the event could not be stored.
    OtvorDvere(telefon->sietovaAdresa, *cislo);
  } else {
    ZapisDoZurnalu(QString::fromUtf8("Neznáme telefónne číslo: ") + *cislo, kAdresaSystemu);
    Zloz();
  }
  Popisok(lblGSMLog, QString());
}

void ObsluzGSM(const StavPrace& lblGSMLog) {
  StavGSM& s = gStavGSM;
  if (s.vTiku) return;
  claAsyncModem* modem = gGSMModem.get();
  if (modem && s.vazbaModemu != modem->Vazba()) {
    // A driver bound anew (the port was changed) starts with a check; the
    // caption stays what it shows.
    const QString popisok = s.popisok;
    VynulujGSM();
    s.popisok = popisok;
    s.vazbaModemu = modem->Vazba();
  }
  claComm* port = gGSMPort.get();
  // A serial device that went away is opened again by the driver's reads.
  if (!modem || !port || (!port->Opened() && !port->LinkaOdpojena())) {
    Popisok(lblGSMLog, QString());
    return;
  }
  s.vTiku = true;
  struct Koniec {
    ~Koniec() { gStavGSM.vTiku = false; }
  } koniec;

  if (!s.preverenieBezi && modem->PREVERENIE_MODEMU_STATUS() == 0 &&
      (!s.preverenieNaplanovane || s.dalsiePreverenieS < platform::ElapsedMs() / 1000)) {
    modem->StartujPreverenieModemu();
    s.preverenieBezi = true;
  }
  // Every tick: the driver is the port's one reader and keeps the caller
  // lines that come while it rests, too.
  modem->Interrupt();
  const int stav = modem->PREVERENIE_MODEMU_STATUS();
  // A PIN the SIM has not accepted stays in the caption, also while the
  // checks that follow run: it is held back until the settings change it,
  // and the steps of each check would hide it a second at a time.
  const QString stavPinu = modem->PIN_ODMIETNUTY() ? QString::fromUtf8("GSM: SIM karta neprijala PIN") : QString();
  if (stav != 0) {
    s.preverenieBezi = true;
    Popisok(lblGSMLog, stavPinu.isEmpty() ? QStringLiteral("GSM>") + QString::number(stav) : stavPinu);
  } else {
    if (s.preverenieBezi) {
      // A failed check is repeated as soon as the clock reaches its next second.
      s.preverenieBezi = false;
      s.preverenieNaplanovane = true;
      s.dalsiePreverenieS = platform::ElapsedMs() / 1000 + (modem->MODEM_OK() ? kOdstupPrevereniaS : 0);
    }
    Popisok(lblGSMLog, stavPinu);
  }

  const std::deque<QByteArray> riadky = modem->VyberHlaseniaVolania();
  // Until a check has succeeded nothing from the modem is acted on.
  if (!modem->MODEM_OK()) return;
  for (const QByteArray& riadok : riadky) SpracujRiadokGSM(riadok, lblGSMLog);
}
