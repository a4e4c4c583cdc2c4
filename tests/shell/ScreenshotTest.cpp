// Pictures of the shell's windows, filled from a small database, for a person
// to look at: scripts/screenshot saves them; otherwise they are only drawn.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>

#include "ShellFixture.h"
#include "shell/RozlozenieFunkcii.h"
#include "shell/frmFunkcie.h"
#include "shell/frmSQLEditor.h"
#include "ui/frmCalendar.h"
#include "ui/frmHeslo.h"
#include "ui/frmVolba.h"

namespace {

using shelltest::U;

// Switches the default locale for each picture and restores it before the base closes the
// database.
class ScreenshotTest : public shelltest::ShellDbTest {
 protected:
  void TearDown() override {
    QLocale::setDefault(locale);
    ShellDbTest::TearDown();
  }
  void SetUp() override {
    ShellDbTest::SetUp();
    // The program's month and day names.
    QLocale::setDefault(QLocale(QLocale::Slovak, QLocale::Slovakia));
    for (const char* owner : {"Novák Peter", "Horváthová Jana", "Kováč Ľubomír", "Šimková Zuzana"}) {
      // Static, so the numbers run on through the tests of one process. They stay unique within
      // each new database, and the first becomes fifteen zeros and a 1.
      static int n = 0;
      sql("INSERT INTO zoznam_klucov (identifikator_kluca, meno_majitela, typ_systemoveho_kluca, flag_navsteva) "
          "VALUES (?, ?, 0, False)",
          {QString::number(++n).rightJustified(16, '0'), U(owner)});
    }
    sql("INSERT INTO zariadenia (sietova_adresa, typ_zariadenia, umiestnenie) VALUES (1, 1, 'Vchod A')");
    sql("INSERT INTO zariadenia (sietova_adresa, typ_zariadenia, umiestnenie) VALUES (2, 1, ?)", {U("Sklad")});
    sql("INSERT INTO zariadenia (sietova_adresa, typ_zariadenia, umiestnenie) VALUES (3, 3, ?)",
        {U("Dochádzka vrátnica")});
  }
  // Built with the fixture, before SetUp changes the default, so it holds the locale to be
  // restored.
  const QLocale locale;
};

TEST_F(ScreenshotTest, frmVolba) {
  frmVolba w;
  w.Napln(U("Meno majiteľa"),
          "SELECT DISTINCT meno_majitela FROM zoznam_klucov WHERE typ_systemoveho_kluca = 0 ORDER BY meno_majitela");
  // Rows count from 0, so the second name is the one shown selected.
  w.findChild<QListWidget*>("lstVolba")->setCurrentRow(1);
  w.show();
  screenshot(&w);
}

TEST_F(ScreenshotTest, frmHeslo) {
  frmHeslo w;
  w.NastavPrompt(U("Zadajte heslo pre administratívny móod"));
  w.show();
  // Typed in so that the picture shows the field filled.
  QTest::keyClicks(w.findChild<QLineEdit*>("txtHeslo"), "tajne");
  screenshot(&w);
}

TEST_F(ScreenshotTest, frmSQLEditor) {
  folder.write("sqledit.txt",
               "select sietova_adresa, typ_zariadenia, umiestnenie from zariadenia\r\n"
               "delete from alarmy\r\n"
               "select * from zurnal where datumcas > #2026-1-1 0:0:0#");
  frmSQLEditor w;
  w.resize(1000, 640);
  w.show();
  auto* editor = w.findChild<QPlainTextEdit*>("txtSQLEditor");
  // The line under the cursor is the one that runs. At the start that is the select, so the grid
  // has rows to show and the delete on the second line stays unused.
  editor->moveCursor(QTextCursor::Start);
  w.VykonajSQLPodKurzorom();
  screenshot(&w);
}

TEST_F(ScreenshotTest, frmCalendar) {
  // Today is the 12th and the chosen day the 21st, so the two differ in the picture.
  testing_support::TestClock clock(QDateTime(QDate(2004, 2, 12), QTime(9, 0)));
  frmCalendar w;
  w.NastavDatum(QDate(2004, 2, 21));
  w.show();
  screenshot(&w);
}

TEST_F(ScreenshotTest, frmFunkcie) {
  // The keys are switched on before the window is created.
  for (const char* key : kPovoleneFunkcie) gIniSubor.setIniBool(kSekciaPovolenychFunkcii, key, true);
  frmFunkcie w;
  w.show();
  screenshot(&w);
}

}  // namespace
