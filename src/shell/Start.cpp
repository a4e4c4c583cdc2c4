#include "shell/Start.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLocale>
#include <QScreen>
#include <clocale>

#include "apps/ModuleHlasovanie.h"
#include "common/CVexIni.h"
#include "common/GlobalnaDatabaza.h"
#include "common/KeyCrc.h"
#include "common/Preloz.h"
#include "common/ProgramovyAdresar.h"
#include "db/Kompaktnenie.h"
#include "db/ModuleDB.h"
#include "devices/CasoveZony.h"
#include "devices/StavZariadeni.h"
#include "doors/ui/DoorWindows.h"
#include "intercom/IntercomServices.h"
#include "link/KomunikacnyPort.h"
#include "link/PosliPrikaz.h"
#include "link/Vypytovanie.h"
#include "link/Zurnal.h"
#include "link/claComm.h"
#include "monitor/ui/MonitorWindows.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "platform/Numeric.h"
#include "platform/Process.h"
#include "platform/ini/Profile.h"
#include "shell/RozlozenieFunkcii.h"
#include "shell/ShellWindows.h"
#include "shell/SpracujKlavesuFormulara.h"
#include "shell/frmMain.h"
#include "shell/frmSplash.h"
#include "ui/KlavesaFormulara.h"
#include "ui/ZobrazStav.h"

namespace {

const QString kMain = QStringLiteral("MAIN");

QString nazovPortu(const QString& key) {
  const QString name = gIniSubor.IniString(kMain, key).trimmed();
  return name.isEmpty() ? QStringLiteral("COM99") : name;
}

void sprava(const QString& text) { platform::MsgBox(text, platform::MsgButtons::OK, platform::MsgIcon::Exclamation); }

frmMain* vytvorHlavneOkno() {
  if (!HlavneOkno()) NastavHlavneOkno(new frmMain());
  return HlavneOkno();
}

// A port of the intercom or the GSM modem; empty when it did not open (a
// gateway that cannot be reached included).
std::unique_ptr<claComm> otvorVolitelnyPort(Linka linka, const QString& name, int baudRate, bool signaly,
                                            const char* what) {
  auto port = std::make_unique<claComm>();
  port->setLinka(linka);
  port->setNedostupnaBranaJeChyba(true);
  port->ClearErr();
  port->setPortName(name);
  port->setBaudRate(baudRate);
  port->setParity(0);
  port->setStopBits(0);
  port->OpenPort();
  if (signaly) {
    port->setDtrControl(1);
    port->setRtsControl(1);
  }
  if (port->Err().number == 0) return port;
  sprava(QString::fromUtf8("Nebolo možné otvoriť komunikačný port na %1\r\n%2\r\nAplikácia nebude podporovať túto "
                           "funkcionalitu.")
             .arg(QLatin1String(what), name));
  return nullptr;
}

}  // namespace

bool CitajBoolSlovoAleboCislo(const QString& text) {
  const QString t = text.trimmed();
  if (t.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0) return true;
  if (platform::IsNumeric(t)) return platform::ToNumber(t) != 0;
  return false;
}

QString BezpecnaRelativnaCesta(const QString& path) {
  if (path.isEmpty() || QDir::isAbsolutePath(path) || path.startsWith('\\')) return {};
  const QString normal = QDir::cleanPath(QString(path).replace('\\', '/'));
  if (normal == QLatin1String("..") || normal.startsWith(QLatin1String("../"))) return {};
  if (path.contains(':')) return {};  // a drive letter names another place
  return normal;
}

QString CestaPoslednejDatabazy() {
  const QString path = BezpecnaRelativnaCesta(gIniSubor.IniString(kMain, QStringLiteral("POSLEDNA_DATABAZA")));
  return gAdresarAplikacie + (path.isEmpty() ? platform::ExecutableName() + QStringLiteral(".mdb") : path);
}

void StartAplikacie() {
  // 1. Slovak for dates, numbers and texts of the program.
  std::setlocale(LC_ALL, "sk_SK.UTF-8");
  QLocale::setDefault(QLocale(QLocale::Slovak, QLocale::Slovakia));

  // Windows with key preview hand their key presses to the shared handler.
  NastavSpracovatelaKlaves(&SpracujKlavesuFormulara);
  // The key editor opens the voice prompts of its key.
  PripojOknaDveri();

  // 2. The program folder.
  gAdresarAplikacie = platform::ProgramFolder();
  if (!gAdresarAplikacie.endsWith('/')) gAdresarAplikacie += '/';

  // 3. Background and splash, both without waiting.
  if (!PozadieOkno()) NastavPozadieOkno(new frmHatter());
  if (QScreen* s = QGuiApplication::primaryScreen()) PozadieOkno()->setGeometry(s->geometry());
  PozadieOkno()->showMaximized();
  frmSplash* splash = SplashOkno();
  splash->show();
  QLabel* lblLog = splash->lblLog();
  const StavPrace stavNaSplashi = [lblLog](const QString& text) { ZobrazStav(lblLog, text); };

  // 4. The INI file.
  gIniSubor.setFileName(gAdresarAplikacie + platform::ExecutableName() + QStringLiteral(".ini"));
  // A write the last run was stopped in left its temporary file behind.
  platform::RemoveProfileLeftovers(gIniSubor.FileName());
  // 5. Key checksums.
  InicializujTabulkuCRC();

  // 6. The database.
  bool zVolby = gIniSubor.IniBool(kMain, QStringLiteral("STARTOVAT_S_VOLBOU_DB"));
  const QString path = CestaPoslednejDatabazy();
  for (;;) {
    if (zVolby) {
      gGlobalnaDatabaza.reset();
      UkazVolbuDatabazy();
      // No database to run on: a failed start, as its exit code says.
      if (!gGlobalnaDatabaza) platform::EndProgram(1);
      break;
    }
    if (OtvorGlobalnuDatabazu(path, stavNaSplashi)) break;
    sprava(Preloz(QString::fromUtf8("Nebolo možné otvoriť globálnu databázu")) + QStringLiteral("\r\n") + path +
           QStringLiteral("\r\n") + PoslednaChybaDatabazy().description);
    zVolby = true;
  }

  // 7. Compaction, at every start. When it is skipped for want of room on
  // the disk, its reason goes into the journal just before the start's line.
  QString kompaktnenieVynechane;
  SkompaktniDatabazu(stavNaSplashi, &kompaktnenieVynechane);
  // The voters of a secret ballot whose erase failed, or was cut short by the
  // end of the last run, are erased before anything else reads the database.
  if (const QString chyba = DokonciZabudnutiePriStarte(); !chyba.isEmpty()) sprava(chyba);

  // 8. Application switches: missing or empty ones are on.
  const QString funkcie = QLatin1String(kSekciaPovolenychFunkcii);
  for (const char* key : kPovoleneFunkcie)
    if (gIniSubor.IniString(funkcie, QLatin1String(key)).isEmpty())
      gIniSubor.setIniBool(funkcie, QLatin1String(key), true);

  // 9.-12.
  gZmenaPriradeniaKlucov = true;
  if (!kompaktnenieVynechane.isEmpty()) ZapisDoZurnalu(kompaktnenieVynechane, 255);
  ZapisDoZurnalu(Preloz(QString::fromUtf8("začiatok aplikácie")), 255);
  gPrvyCyklusVypytovania = false;
  gNacitavanieStarychZaznamov = true;
  ZobrazStav(lblLog, QString::fromUtf8("Inicializácia komunikačného portu"));

  // 13. The device bus port: ask for another name until one opens.
  gKomunikacnyPort = std::make_unique<claComm>();
  // A gateway that cannot be reached is a port that does not open: the
  // question below lets the operator choose another one (or NOCOM) instead
  // of every start ending here.
  gKomunikacnyPort->setNedostupnaBranaJeChyba(true);
  QString name = nazovPortu(QStringLiteral("PORT"));
  for (;;) {
    if (name.toUpper() == QLatin1String("NOCOM")) {
      gKomunikacnyPort.reset();
      break;
    }
    gKomunikacnyPort->ClearErr();
    gKomunikacnyPort->setPortName(name);
    gKomunikacnyPort->setBaudRate(9600);
    gKomunikacnyPort->setParity(0);
    gKomunikacnyPort->setStopBits(0);
    gKomunikacnyPort->OpenPort();
    if (gKomunikacnyPort->Err().number == 0) break;
    const QString prompt = Preloz(QString::fromUtf8("Nie je možné inicializovať komunikačný port")) + ':' + name +
                           QStringLiteral("\r\n") + gKomunikacnyPort->Err().description + QStringLiteral("\r\n") +
                           Preloz(QString::fromUtf8("Zadajte názov iného komunikacného portu"));
    name = platform::InputBox(prompt, QString(), name).trimmed();
    if (name.isEmpty()) platform::EndProgram(1);
  }
  gIniSubor.setIniString(kMain, QStringLiteral("PORT"), name);
  if (gIniSubor.IniString(kMain, QStringLiteral("COMM_DEBUG_FILE_ON")).isEmpty())
    gIniSubor.setIniBool(kMain, QStringLiteral("COMM_DEBUG_FILE_ON"), false);
  if (gKomunikacnyPort) {
    gKomunikacnyPort->setDtrControl(1);
    gKomunikacnyPort->setRtsControl(1);
    gKomunikacnyPort->setDebugFileOn(
        CitajBoolSlovoAleboCislo(gIniSubor.IniString(kMain, QStringLiteral("COMM_DEBUG_FILE_ON"))));
    // From here on the main window's timers tick inside every nested loop.
    vytvorHlavneOkno();
    ZapisDoZurnalu(gKomunikacnyPort->PortName() + ' ' + QString::number(gKomunikacnyPort->BaudRate()) +
                       QStringLiteral("bps DebugFileOn=") +
                       (gKomunikacnyPort->DebugFileOn() ? QStringLiteral("True") : QStringLiteral("False")),
                   255);
  } else {
    ZapisDoZurnalu(QStringLiteral("PORT=") + name, 255);
  }

  // 14. Polling starts afresh.
  ResetujKomunikaciu();

  // 15. The intercom port.
  gDDSPort.reset();
  const QString ddsName = nazovPortu(QStringLiteral("DDS_PORT"));
  const bool dds = gIniSubor.IniBool(kMain, QStringLiteral("POVOLIT_DDS"));
  if (dds) gDDSPort = otvorVolitelnyPort(Linka::DDS, ddsName, 9600, true, "DDS");
  gIniSubor.setIniBool(kMain, QStringLiteral("POVOLIT_DDS"), dds);
  gIniSubor.setIniString(kMain, QStringLiteral("DDS_PORT"), ddsName);
  if (gDDSPort && gDDSPort->Opened() && !PripojDDSPriSpusteni()) gDDSPort->ClosePort();

  // 16. The GSM port and modem.
  gGSMPort.reset();
  const QString gsmName = nazovPortu(QStringLiteral("GSM_PORT"));
  const bool gsm = gIniSubor.IniBool(kMain, QStringLiteral("POVOLIT_GSM"));
  if (gsm) gGSMPort = otvorVolitelnyPort(Linka::GSM, gsmName, 19200, false, "gsm");
  gIniSubor.setIniBool(kMain, QStringLiteral("POVOLIT_GSM"), gsm);
  gIniSubor.setIniString(kMain, QStringLiteral("GSM_PORT"), gsmName);
  if (!gGSMModem) gGSMModem = std::make_unique<claAsyncModem>();
  gGSMModem->Inicializacia(gGSMPort.get(), &gIniSubor, QStringLiteral("GSM_MODEM"));

  // 17.-18. The main window replaces the splash.
  frmMain* hlavne = vytvorHlavneOkno();
  hlavne->show();
  ZrusSplashOkno();

  // 19.-20. Background.
  if (gIniSubor.IniString(kMain, QStringLiteral("BACKGROUND_VISIBLE")).isEmpty())
    gIniSubor.setIniBool(kMain, QStringLiteral("BACKGROUND_VISIBLE"), true);
  PozadieOkno()->setVisible(gIniSubor.IniBool(kMain, QStringLiteral("BACKGROUND_VISIBLE")));
  hlavne->raise();
  hlavne->activateWindow();

  // A presentation or vote left running by the last run goes on, and its
  // voting locks record nothing meanwhile: the operator hears of it once.
  if (const QString oznam = OznamHlasovaniaPriStarte(); !oznam.isEmpty())
    platform::MsgBox(oznam, platform::MsgButtons::OK, platform::MsgIcon::Information);

  // 21. Standalone monitoring.
  if (gIniSubor.IniString(kMain, QStringLiteral("STARTOVAT_S_ONLINE_SLEDOVANIM")).isEmpty())
    gIniSubor.setIniBool(kMain, QStringLiteral("STARTOVAT_S_ONLINE_SLEDOVANIM"), false);
  if (gIniSubor.IniBool(kMain, QStringLiteral("STARTOVAT_S_ONLINE_SLEDOVANIM"))) UkazOnlineSledovanie(false);

  // 22. Names of the day sets.
  NastavNazvyDniVTyzdni();

  // 23. Minimised start.
  // The standalone station keeps the main window hidden.
  if (gIniSubor.IniBool(kMain, QStringLiteral("MINIMIZED")) && !JeOnlineSledovanieNacitane()) hlavne->showMinimized();
}
