#include "link/PosliPrikaz.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include "link/BusFrame.h"
#include "link/StavVypytovania.h"
#include "link/Vypytovanie.h"
#include "link/claComm.h"
#include "platform/Clock.h"

int gPocitadloKomunikacie = 0;

namespace {

// An exchange whose frame is on the line: its reply belongs to it alone.
struct VymenaNaLinke {
  claComm* port = nullptr;
  int adresa = 0;
  QByteArray* prijate = nullptr;
  qint64 terminMs = 0;  // monotonic end of its try
  bool ukoncena = false;

  bool Hotova() const {
    return ukoncena || ObsahujeOdpovedZariadenia(*prijate, adresa) || platform::ElapsedMs() >= terminMs;
  }
};

VymenaNaLinke* gNaLinke = nullptr;
VymenaNaLinke gVypytovanie;  // the polling's request, when prijate is set

bool Caka(const VymenaNaLinke* v, claComm* port) { return v && v->prijate && v->port == port && !v->Hotova(); }

// Restores the exchange that was on the line before this one and ends the
// polling pause, on every way out (a caught end of the program included).
class Straz {
 public:
  Straz() : predosla_(gNaLinke) {}
  ~Straz() {
    gNaLinke = predosla_;
    UkonciKomunikaciu();
  }
  Straz(const Straz&) = delete;
  Straz& operator=(const Straz&) = delete;

 private:
  VymenaNaLinke* predosla_;
};

const QByteArray kZlaSuma = "*** bola zla kontrolna suma ***\r\n";
const QByteArray kPrazdnaSprava = "*** prijata prazdna sprava ***\r\n";

}  // namespace

double CasDna() { return platform::Now().time().msecsSinceStartOfDay() / 1000.0; }

void CakajNaUdalosti(claComm* port, qint64 terminMs) {
  const qint64 zostava = terminMs - platform::ElapsedMs();
  if (!QCoreApplication::instance()) {
    // Without a message loop nothing can wake the wait early: it sleeps to
    // its deadline once, and the caller reads what came meanwhile.
    if (zostava > 0) QThread::msleep(static_cast<unsigned long>(zostava));
    return;
  }
  if (zostava <= 0 || (port && port->MozeMatVstup())) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return;
  }
  // The deadline wakes the loop when nothing else does; bytes on the port
  // wake it through the port's notifier.
  QTimer budik;
  budik.setSingleShot(true);
  budik.setTimerType(Qt::PreciseTimer);
  budik.start(static_cast<int>(std::min<qint64>(zostava, 24 * 3600 * 1000)));
  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void PockajNaVolnuLinku(claComm* port) {
  if (!port) return;
  for (;;) {
    VymenaNaLinke* naLinke = Caka(gNaLinke, port) ? gNaLinke : Caka(&gVypytovanie, port) ? &gVypytovanie : nullptr;
    if (!naLinke) return;
    CakajNaUdalosti(port, naLinke->terminMs);
    // What arrives meanwhile is the reply of the exchange on the line.
    if (Caka(naLinke, port)) naLinke->prijate->append(port->CommInput());
  }
}

void OznacPoziadavkuVypytovania(claComm* port, int sietovaAdresa, QByteArray* prijate, qint64 terminMs) {
  gVypytovanie.port = port;
  gVypytovanie.adresa = sietovaAdresa & 0xFF;
  gVypytovanie.prijate = prijate;
  gVypytovanie.terminMs = terminMs;
  gVypytovanie.ukoncena = false;
}

void ZrusPoziadavkuVypytovania() { gVypytovanie = VymenaNaLinke{}; }

QByteArray PosliPrikaz(claComm* port, int sietovaAdresa, const QByteArray& prikaz, double timeoutSec, int pokusy) {
  ZacniKomunikaciu();
  Straz straz;
  const QByteArray ramec = VytvorSpravu(sietovaAdresa, prikaz);
  QByteArray prijate;
  VymenaNaLinke moja;
  moja.port = port;
  moja.adresa = sietovaAdresa & 0xFF;
  moja.prijate = &prijate;

  for (int pokus = 1; pokus <= pokusy; ++pokus) {
    if (port) {
      PockajNaVolnuLinku(port);
      port->CommInput();  // stale input is not a reply to this command
      port->CommOutput(ramec);
    }
    prijate.clear();
    moja.ukoncena = false;
    // The wait runs on the monotonic clock: a step of the wall clock (the
    // change to winter time, a correction) neither cuts it short nor makes
    // it last an hour. It looks at the line at least once.
    moja.terminMs = platform::ElapsedMs() + static_cast<qint64>(timeoutSec * 1000.0);
    gNaLinke = &moja;

    do {
      CakajNaUdalosti(port, moja.terminMs);
      if (port) prijate.append(port->CommInput());
      QByteArray text;
      if (!VyberOdpovedZariadenia(prijate, moja.adresa, text)) continue;
      const OverenaOdpoved odpoved = OverOdpovedPoObnoveni(text);
      if (!odpoved.sumaSedi) {
        if (port) port->PutToInputBuffer(kZlaSuma);
        break;
      }
      if (!odpoved.payload.isEmpty()) {
        moja.ukoncena = true;
        return odpoved.payload;
      }
      if (port) port->PutToInputBuffer(kPrazdnaSprava);
      break;
    } while (platform::ElapsedMs() < moja.terminMs);
    moja.ukoncena = true;
  }
  return {};
}

void ZacniKomunikaciu() { ++gPocitadloKomunikacie; }

bool UkonciKomunikaciu() {
  if (gPocitadloKomunikacie > 0) --gPocitadloKomunikacie;
  if (gPocitadloKomunikacie == 0) {
    gPocitadloKomunikacie = 0;
    return ObnovVypytovanie();
  }
  return true;
}

bool ResetujKomunikaciu() {
  gPocitadloKomunikacie = 0;
  return UkonciKomunikaciu();
}

bool ResetujKomunikaciuZariadenia(int sietovaAdresa, bool noveZariadenie) {
  const bool obnovene = ResetujKomunikaciu();
  // Asked whatever the restart managed: the forgetting waits for the log's
  // flush itself, and stays owed while the disk refuses it.
  // A device new in the database owes it nothing a power cut took.
  const bool zabudnute =
      noveZariadenie ? ZabudniUkazovatelNaDisku(sietovaAdresa) : ZabudniUkazovatelZamku(sietovaAdresa);
  return obnovene && zabudnute;
}

void NaplanujSynchronizaciuCasu() { gCasSynchronizacie = platform::Now(); }
