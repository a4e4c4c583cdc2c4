#pragma once

// What the shell asks of the intercom (DDS) and GSM subsystem.

#include <QString>

class QLabel;
class claComm;
class CVexIni;

// Brings the intercom module online at start-up where its type ([MAIN]
// TYP_DDS) needs it; true when it is ready.
bool PripojDDSPriSpusteni();
// Takes the module offline at shutdown where its type needs it.
void OdpojDDSPriUkonceni();
// One tick of the intercom link.
void ObsluzKomunikaciuDDS();
// One tick of the GSM modem supervision and caller handling; writes the step
// of the modem check into the label.
void ObsluzGSM(QLabel* lblGSMLog);

// The intercom phone directory of one network address (255: the intercom's).
void UkazZoznamTelefonov(int sietovaAdresa);
// The caller numbers allowed to open doors by GSM.
void UkazGSMOtvaranieDveri();

// Driver of the GSM modem, bound to its port and to the INI section of its
// switches.
class claAsyncModem {
 public:
  void Inicializacia(claComm* port, CVexIni* ini, const QString& sekcia);
  claComm* CommPort() const { return port_; }

 private:
  claComm* port_ = nullptr;
  CVexIni* ini_ = nullptr;
  QString sekcia_;
};
