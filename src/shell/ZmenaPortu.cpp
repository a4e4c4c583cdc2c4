/*
 * Runs one port-change dialogue for three links that differ in INI key, speed and finishing steps.
 * ZmenPort gets the first two from Vlastnosti, opens each candidate in a local unique_ptr and
 * hands the result to the link's Dokonci function, which writes the INI key and moves the port
 * into its global. Until that move the global owns the old port, so each early return leaves both
 * untouched.
 */
#include "shell/ZmenaPortu.h"

#include <memory>

#include "common/CVexIni.h"
#include "common/Preloz.h"
#include "intercom/IntercomServices.h"
#include "link/KomunikacnyPort.h"
#include "link/Zurnal.h"
#include "link/claComm.h"
#include "platform/Dialogs.h"
#include "shell/Start.h"

namespace {

const QString kMain = QStringLiteral("MAIN");
const QString kNocom = QStringLiteral("NOCOM");

struct VlastnostiLinky {
  const char* kluc;
  int rychlost;
  std::unique_ptr<claComm>* port;
};

VlastnostiLinky Vlastnosti(Linka linka) {
  switch (linka) {
    case Linka::Zbernica:
      return {"PORT", 9600, &gKomunikacnyPort};
    case Linka::DDS:
      return {"DDS_PORT", 9600, &gDDSPort};
    case Linka::GSM:
      break;
  }
  return {"GSM_PORT", 19200, &gGSMPort};
}

void DokonciZbernicu(std::unique_ptr<claComm> port, const QString& nazov) {
  const QString debugKluc = QStringLiteral("COMM_DEBUG_FILE_ON");
  if (port) {
    // A missing switch is written out as false first, so the key shows up in the INI file and the
    // read below finds a value.
    if (gIniSubor.IniString(kMain, debugKluc).isEmpty()) gIniSubor.setIniBool(kMain, debugKluc, false);
    port->setDtrControl(1);
    port->setRtsControl(1);
    port->setDebugFileOn(CitajBoolSlovoAleboCislo(gIniSubor.IniString(kMain, debugKluc)));
  }
  gIniSubor.setIniString(kMain, QStringLiteral("PORT"), nazov);
  if (port) {
    ZapisDoZurnalu(port->PortName() + QLatin1Char(' ') + QString::number(port->BaudRate()) +
                       QStringLiteral("bps DebugFileOn=") +
                       (port->DebugFileOn() ? QStringLiteral("True") : QStringLiteral("False")),
                   255);
  } else {
    ZapisDoZurnalu(QStringLiteral("PORT=") + nazov, 255);
  }
  // Destroys the old port. A null pointer leaves the global empty, which stands for a bus switched
  // off.
  gKomunikacnyPort = std::move(port);
}

void DokonciDDS(std::unique_ptr<claComm> port, const QString& nazov) {
  gIniSubor.setIniString(kMain, QStringLiteral("DDS_PORT"), nazov);
  port->setDtrControl(1);
  port->setRtsControl(1);
  gDDSPort = std::move(port);
}

void DokonciGSM(std::unique_ptr<claComm> port, const QString& nazov) {
  gIniSubor.setIniString(kMain, QStringLiteral("GSM_PORT"), nazov);
  // The old modem goes first: it must not outlive the port it is bound to.
  gGSMModem.reset();
  gGSMPort = std::move(port);
  gGSMModem = std::make_unique<claAsyncModem>();
  // The modem gets a bare pointer; gGSMPort keeps ownership.
  gGSMModem->Inicializacia(gGSMPort.get(), &gIniSubor, QStringLiteral("GSM_MODEM"));
}

}  // namespace

bool ZmenPort(Linka linka) {
  const VlastnostiLinky v = Vlastnosti(linka);
  const bool zbernica = linka == Linka::Zbernica;

  QString nazov = gIniSubor.IniString(kMain, QLatin1String(v.kluc)).trimmed();
  if (nazov.isEmpty()) nazov = QStringLiteral("COM99");
  nazov = platform::InputBox(Preloz("Zadajte názov komunikačného portu"), {}, nazov).trimmed();
  if (nazov.isEmpty()) return false;

  const claComm* sucasny = v.port->get();
  // A bus without a port counts as NOCOM, so answering "nocom" then changes nothing. The other
  // links skip the comparison while they have no port and may try the stored name again.
  if (sucasny || zbernica) {
    const QString sucasnyNazov = sucasny ? sucasny->PortName() : kNocom;
    if (sucasnyNazov.compare(nazov, Qt::CaseInsensitive) == 0) return false;
  }

  std::unique_ptr<claComm> novy;
  for (;;) {
    // Only the bus leaves the loop with a null port, so the other two finishing functions use
    // theirs without a check.
    if (zbernica && nazov.toUpper() == kNocom) break;
    novy = std::make_unique<claComm>();
    novy->setLinka(linka);
    novy->setPortName(nazov);
    novy->setBaudRate(v.rychlost);
    novy->setParity(0);
    novy->setStopBits(0);
    novy->OpenPort();
    if (novy->Err().number == 0) break;
    // Copied before the reset, because the error belongs to the port object.
    const QString popis = novy->Err().description;
    novy.reset();
    nazov = platform::InputBox(Preloz("Nie je možné inicializovať komunikačný port: ~!1~!c~!2~!cZadajte názov iného "
                                      "komunikacného portu",
                                      nazov, popis),
                               {}, nazov)
                .trimmed();
    if (nazov.isEmpty()) return false;
  }

  switch (linka) {
    case Linka::Zbernica:
      DokonciZbernicu(std::move(novy), nazov);
      break;
    case Linka::DDS:
      DokonciDDS(std::move(novy), nazov);
      break;
    case Linka::GSM:
      DokonciGSM(std::move(novy), nazov);
      break;
  }
  return true;
}
