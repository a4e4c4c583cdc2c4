#include "shell/Main.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "devices/ui/PrepojeneOknaZariadeni.h"
#include "intercom/ui/IntercomWindows.h"
#include "platform/widgets/QtDialogs.h"
#include "shell/Start.h"

int Main(int argc, char** argv) {
  QApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(false);  // the main window ends the program itself
  // The standard buttons of every box in Slovak.
  QTranslator qtTexts;
  if (qtTexts.load(QLocale(QLocale::Slovak), QStringLiteral("qtbase"), QStringLiteral("_"),
                   QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    app.installTranslator(&qtTexts);
  // Boxes, file dialogs and opened files go to the desktop.
  platform::SetDefaultDialogService(&platform::QtDialogService());
  platform::SetDefaultDesktopService(&platform::QtDesktopService());
  // The device windows open the intercom's phone list, which lies above them.
  NastavPrepojeneOknaZariadeni({{}, {}, &UkazZoznamTelefonov});
  StartAplikacie();
  return app.exec();
}
