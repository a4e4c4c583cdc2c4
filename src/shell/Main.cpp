#include "shell/Main.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QSessionManager>
#include <QTranslator>
#include <csignal>

#include "devices/ui/PrepojeneOknaZariadeni.h"
#include "intercom/ui/IntercomWindows.h"
#include "platform/Clock.h"
#include "platform/StopSignals.h"
#include "platform/widgets/QtDialogs.h"
#include "shell/Start.h"
#include "shell/frmMain.h"
#include "ui/IkonaAplikacie.h"

int Main(int argc, char** argv) {
  platform::PinLocalTimeZone();
  QApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(false);  // the main window ends the program itself
  app.setWindowIcon(IkonaAplikacie());
  // The standard buttons of every box in Slovak.
  QTranslator qtTexts;
  if (qtTexts.load(QLocale(QLocale::Slovak), QStringLiteral("qtbase"), QStringLiteral("_"),
                   QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    app.installTranslator(&qtTexts);
  // Boxes, file dialogs and opened files go to the desktop.
  platform::SetDefaultDialogService(&platform::QtDialogService());
  platform::SetDefaultDesktopService(&platform::QtDesktopService());
  // A stop asked by the system (service manager, logout, kill, Ctrl+C) runs
  // the same shutdown as the close box, without its question.
  platform::OnStopSignal(
      [](int signal) { UkonciNaZiadostSystemu(signal == SIGHUP ? kUkoncenieRelacie : kUkoncenieSpravcomUloh); });
#ifndef QT_NO_SESSIONMANAGER
  QObject::connect(&app, &QGuiApplication::commitDataRequest,
                   [](QSessionManager&) { UkonciNaZiadostSystemu(kUkoncenieRelacie); });
#endif
  // The device windows open the intercom's phone list, which lies above them.
  NastavPrepojeneOknaZariadeni({{}, {}, &UkazZoznamTelefonov});
  // The intercom's command sequences show their progress window.
  PripojOknaDDS();
  StartAplikacie();
  return app.exec();
}
