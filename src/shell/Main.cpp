#include "shell/Main.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMainWindow>
#include <QTranslator>
#include <clocale>

#include "platform/Dialogs.h"

int Main(int argc, char** argv) {
  QApplication app(argc, argv);
  // Slovak for dates, numbers and the standard buttons of every box.
  std::setlocale(LC_ALL, "sk_SK.UTF-8");
  QLocale::setDefault(QLocale(QLocale::Slovak, QLocale::Slovakia));
  QTranslator qtTexts;
  if (qtTexts.load(QLocale(QLocale::Slovak), QStringLiteral("qtbase"), QStringLiteral("_"),
                   QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    app.installTranslator(&qtTexts);

  QMainWindow frmMain;
  frmMain.setObjectName(QStringLiteral("frmMain"));
  frmMain.setWindowTitle(platform::ApplicationTitle());
  frmMain.show();
  return app.exec();
}
