#include "intercom/OtvaranieCezGSM.h"

#include "common/GlobalnaDatabaza.h"
#include "common/Preloz.h"
#include "common/QueryHelpers.h"
#include "intercom/IntercomServices.h"
#include "intercom/RiadokUdalosti.h"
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

QString ObsahZnacky(qint32 adresa, const QString& id) { return QStringLiteral("%1 %2").arg(adresa).arg(id); }

// The call whose mark the database holds has ended: the mark goes.
void KoniecHovoru() { gStavGSM.hovor.Koniec(); }

// The call's event with its mark of a call not hung up (UlozRiadokUdalosti),
// then the log's flush. The call is hung up only once its row is on the
// disk: hung up while its commit was not yet flushed, a power cut took the
// row and left no call to ring again. A row not written, while the disk
// refuses the log's flushes (a log begun anew flushes its header inside the
// commit) or as it refused one write, rings on to be stored at its next
// ring: hung up, the call was lost. A run stopped between the flush and the
// hang-up leaves a stored call ringing, and its next start finds the mark
// (StaryUlozenyHovor) and does not store it again.
UlozenieGSM UlozUdalostGSM(qint32 adresa, const QDateTime& cas, const QString& id) {
  if (!gGlobalnaDatabaza) return UlozenieGSM::Neulozene;
  const UlozenieRiadku u = UlozRiadokUdalosti(adresa, cas, id, gStavGSM.hovor.Nazov(), ObsahZnacky(adresa, id));
  return u == UlozenieRiadku::NaDisku     ? UlozenieGSM::NaDisku
         : u == UlozenieRiadku::MimoDisku ? UlozenieGSM::MimoDisku
                                          : UlozenieGSM::Nezapisane;
}

// A listed caller's call: stored, hung up once its row is on the disk, then
// handed on once written; before the online processing and the door, so
// that a stop leaves the least between the row and the hang-up.
UlozenieGSM UlozHovor(qint32 adresa, const QString& id) {
  StavGSM& s = gStavGSM;
  const QDateTime cas = platform::Now();
  const UlozenieGSM u = UlozUdalostGSM(adresa, cas, id);
  const bool odovzdany = s.hovor.MaRiadok();  // stored in another database first
  const bool zapisany = u == UlozenieGSM::NaDisku || u == UlozenieGSM::MimoDisku;
  if (zapisany) s.hovor.Zapisana(true);
  if (u == UlozenieGSM::NaDisku || u == UlozenieGSM::Neulozene) Zloz();
  if (zapisany && !odovzdany) SpracujUdalostSKlucom(static_cast<quint8>(adresa), cas, id, 1);
  return u;
}

// The first call a start takes, within the silence that ends a call after
// the modem was first ready: the call of a run stopped after its row's
// flush and before its hang-up, still ringing, when the database holds the
// mark of that call not hung up, from within the longest ring before now
// (a second more), whatever starts came between that took none of its
// rings. Within one boot the time since the boot tells, whatever the wall
// clock did meanwhile. The mark of another boot has only the row's wall-clock
// time to tell: a row ahead of now is not that call (the wall clock went
// back since it was stamped, and the reboot took longer than any step it
// could tell from). Nothing when the database cannot be read to tell.
std::optional<bool> StaryUlozenyHovor(qint32 adresa, const QString& id) {
  if (!gGlobalnaDatabaza) return false;
  std::optional<ZnackaUdalosti> znacka;
  if (!gStavGSM.hovor.StaraZnacka(ObsahZnacky(adresa, id), &znacka)) return std::nullopt;
  if (!znacka) return false;
  constexpr qint64 kNajviacPredMs = kNajdlhsieZvonenieMs + 1000;
  if (const std::optional<bool> vTomtoBoote = znacka->NajviacPred(kNajviacPredMs)) return *vTomtoBoote;
  const QDateTime teraz = platform::Now();
  auto rs = gGlobalnaDatabaza->OpenRecordset(
      QStringLiteral("SELECT COUNT(*) FROM udalosti_s_klucami WHERE sietova_adresa = ? AND identifikator_kluca = ? "
                     "AND smer_vstupu_kod = 1 AND datumcas >= ? AND datumcas <= ?"),
      {adresa, id, teraz.addMSecs(-kNajviacPredMs), teraz}, jet::RecordsetType::ForwardOnly);
  if (!rs || rs->Eof()) return std::nullopt;
  return rs->Fields(0).toInt() > 0;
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
  s.hovor.Prichod();
  const StavGSM predtym = s;
  const bool tenIstyHovor =
      s.maHovor && s.cisloHovoru == *cislo && teraz - s.poslednyRiadokHovoruMs < kTichoMedziHovormiMs;
  s.maHovor = true;
  s.cisloHovoru = *cislo;
  s.poslednyRiadokHovoruMs = teraz;
  if (tenIstyHovor) {
    // The call still rings: the hang-up has not landed yet, or its row is
    // not on the disk yet, and its flush, or its storing, is tried again.
    // Its row is flushed, or stored, in the database in use: one written
    // in another, chosen meanwhile, has that database's flush, not this
    // one's, and hung up on this one's a power cut could leave the database
    // in use without the row. It is stored here too (once in each), handed
    // on once.
    const bool caka = s.ulozenie == UlozenieGSM::MimoDisku || s.ulozenie == UlozenieGSM::Nezapisane;
    if (caka && s.hovor.VTejtoDatabaze()) {
      if (!LogNaDisku()) {
        s.ulozenie = UlozenieGSM::MimoDisku;
        return;
      }
      s.ulozenie = UlozenieGSM::NaDisku;
      s.hovor.NaDisku();
    } else if (caka) {
      bool chyba = false;
      const std::optional<TelefonGSM> telefon = NajdiTelefonGSM(*cislo, &chyba);
      if (chyba) return;  // tried again at its next ring
      if (telefon && telefon->sietovaAdresa >= 0) {
        // This run wrote no row of it here. A stopped run may have, though
        // its first ring here was looked up in another database the
        // operator chose for a while: then it is that run's call.
        const QString id = IdentifikatorGSM(*cislo);
        const std::optional<bool> stary = StaryUlozenyHovor(telefon->sietovaAdresa, id);
        if (!stary) return;  // tried again at its next ring
        if (!*stary) {
          s.ulozenie = UlozHovor(telefon->sietovaAdresa, id);
          return;
        }
        s.hovor.Prevzata();
        if (!LogNaDisku()) {
          s.ulozenie = UlozenieGSM::MimoDisku;
          return;
        }
        s.ulozenie = UlozenieGSM::NaDisku;
      } else {
        s.ulozenie = UlozenieGSM::Neulozene;  // no longer listed
      }
    }
    Zloz();
    return;
  }
  // Another call: the row of one that rang on unflushed goes to the disk
  // with the next flush; its call has ended.
  if (predtym.maHovor) KoniecHovoru();
  s.ulozenie = UlozenieGSM::NaDisku;

  // A list that could not be read tells nothing of the caller: hung up as
  // an unknown number, a listed caller's door would stay shut and the call
  // be lost. It rings on, and its next ring is taken anew.
  bool chyba = false;
  const std::optional<TelefonGSM> telefon = NajdiTelefonGSM(*cislo, &chyba);
  const bool uvedeny = !chyba && telefon && telefon->sietovaAdresa >= 0;
  const QString id = IdentifikatorGSM(*cislo);
  // So does a look-up of a stored call left ringing that could not be made.
  const std::optional<bool> stary = uvedeny ? StaryUlozenyHovor(telefon->sietovaAdresa, id) : false;
  if (chyba || !stary) {
    s = predtym;  // as if this line had not come
    return;
  }
  Popisok(lblGSMLog, QStringLiteral("GSM: ") + (telefon ? telefon->popis : QString()));
  if (uvedeny) {
    if (*stary) {
      // Stored by a stopped run, which reached neither the hang-up nor the
      // door: hung up once the row is surely on the disk (that run's flush
      // may not have been made), not stored or handed on again, and the
      // door opened.
      s.ulozenie = LogNaDisku() ? UlozenieGSM::NaDisku : UlozenieGSM::MimoDisku;
      s.hovor.Prevzata();
      if (s.ulozenie == UlozenieGSM::NaDisku) Zloz();
    } else {
      s.ulozenie = UlozHovor(telefon->sietovaAdresa, id);
    }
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

  // A call whose caller lines stopped has ended.
  const qint64 teraz = platform::ElapsedMs();
  if (s.maHovor && teraz - s.poslednyRiadokHovoruMs >= kTichoMedziHovormiMs) KoniecHovoru();
  const std::deque<QByteArray> riadky = modem->VyberHlaseniaVolania();
  // Until a check has succeeded nothing from the modem is acted on: a
  // stopped run's call still ringing is heard within the silence that ends
  // a call from then on.
  if (modem->MODEM_OK()) s.hovor.Spojenie(teraz);
  s.hovor.Tik(teraz);
  if (!modem->MODEM_OK()) return;
  for (const QByteArray& riadok : riadky) SpracujRiadokGSM(riadok, lblGSMLog);
}
