// The functions window: which applications it offers and how their buttons
// are packed; and the shortcut keys that reach it from the main window.

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "ShellFixture.h"
#include "shell/RozlozenieFunkcii.h"
#include "shell/SpracujKlavesuFormulara.h"
#include "shell/frmFunkcie.h"
#include "shell/frmMain.h"
#include "shell/frmSplash.h"
#include "support/ui/ModalWindows.h"
#include "ui/KlavesaFormulara.h"
#include "ui/Twips.h"

namespace {

using shelltest::U;
using testing_support::ModalWindows;

// A visible button and its place, in twips; the window tests below convert the same numbers with
// TwipsNaPixely.
struct Cell {
  int button;  // 1-11
  int left, top;
};

// Turns button numbers into the array that RozlozFunkcie takes, where button n is at index n - 1.
// The numbers must be from 1 to 11, since the index is not checked.
std::array<bool, 11> Switches(std::initializer_list<int> on) {
  std::array<bool, 11> s{};
  for (int i : on) s[size_t(i - 1)] = true;
  return s;
}

// Visible buttons close up in the order of their numbers, four to a row, with a step of 1335
// twips: 1215 for the button and 120 for the gap. With all eleven on, button 7 has position 6,
// which is row 1 and column 2 counted from 0, so left is 120 + 2 * 1335 = 2790 and top is 1455.
TEST(RozlozenieFunkcii, ButtonsArePackedFourToARow) {
  struct Case {
    const char* name;
    std::array<bool, 11> on;
    std::vector<Cell> cells;  // the visible buttons
    // Top of the back button and inner height of the window. Each row after the first moves both
    // down by 1335, and an empty layout takes the height of one row. The height is the top plus
    // 615, that is 495 for the button and 120 below it: 2175 gives 2790.
    int back, inner;
    bool label;
  } cases[] = {
      {"none", Switches({}), {}, 840, 1455, true},
      {"patrol only", Switches({11}), {{11, 120, 120}}, 840, 1455, false},
      {"four: one full row",
       Switches({1, 2, 3, 4}),
       {{1, 120, 120}, {2, 1455, 120}, {3, 2790, 120}, {4, 4125, 120}},
       840,
       1455,
       false},
      {"five: the fifth alone in row 2",
       Switches({2, 4, 6, 8, 10}),
       {{2, 120, 120}, {4, 1455, 120}, {6, 2790, 120}, {8, 4125, 120}, {10, 120, 1455}},
       2175,
       2790,
       false},
      {"all eleven",
       Switches({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}),
       {{1, 120, 120},
        {2, 1455, 120},
        {3, 2790, 120},
        {4, 4125, 120},
        {5, 120, 1455},
        {6, 1455, 1455},
        {7, 2790, 1455},
        {8, 4125, 1455},
        {9, 120, 2790},
        {10, 1455, 2790},
        {11, 2790, 2790}},
       3510,
       4125,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const RozlozenieFunkcii r = RozlozFunkcie(c.on);
    std::vector<Cell> cells;
    for (int i = 0; i < 11; ++i)
      if (r.tlacidla[size_t(i)].viditelne)
        cells.push_back({i + 1, r.tlacidla[size_t(i)].left, r.tlacidla[size_t(i)].top});
    // The loop below indexes both vectors with the same i, so unequal sizes must end the test
    // here.
    ASSERT_EQ(cells.size(), c.cells.size());
    for (size_t i = 0; i < cells.size(); ++i) {
      EXPECT_EQ(cells[i].button, c.cells[i].button);
      EXPECT_EQ(cells[i].left, c.cells[i].left);
      EXPECT_EQ(cells[i].top, c.cells[i].top);
    }
    EXPECT_EQ(r.naspatTop, c.back);
    EXPECT_EQ(r.vnutornaVyska, c.inner);
    EXPECT_EQ(r.spravaViditelna, c.label);
  }
}

// The order matters: index i here goes with kPovoleneFunkcie[i] and with button number i + 1, and
// the tests below match switches to buttons by that index alone.
const char* const kButtons[11] = {"cmdOnlineSledovanie",
                                  "cmdDochadzka",
                                  "cmdPritomnost",
                                  "cmdInventuraKlucov",
                                  "cmdDialkoveOtvaranieDveri",
                                  "cmdHlasoveVyzvy",
                                  "cmdObjednavanieObedov",
                                  "cmdDlhodobeHlasovanie",
                                  "cmdHlasovanie",
                                  "cmdOsobnaKontrola",
                                  "cmdKontrolaObchodzky"};

// Sets the shell's key handler for the length of a test, so that key presses sent to the windows
// reach SpracujKlavesuFormulara, and keeps the handler found before to put it back. ModalWindows
// holds the steps queued for the modal windows and the names of those that were shown.
class FunkcieTest : public shelltest::ShellDbTest {
 protected:
  void SetUp() override {
    ShellDbTest::SetUp();
    previous = AktualnySpracovatelKlaves();
    NastavSpracovatelaKlaves(&SpracujKlavesuFormulara);
  }
  void TearDown() override {
    NastavSpracovatelaKlaves(previous);
    // Deletes the main window that a test handed over through NastavHlavneOkno; delete accepts
    // null, so a test without one needs nothing special. The windows go before the base fixture is
    // taken down.
    delete HlavneOkno();
    ZrusSplashOkno();
    ShellDbTest::TearDown();
  }
  // Writes the eleven switches to the settings; a null entry removes its key, which also clears a
  // value set earlier. The vector must have at least eleven entries, as the index is not checked.
  void setSwitches(const std::vector<const char*>& values) {
    for (size_t i = 0; i < 11; ++i) {
      if (values[i])
        gIniSubor.setIniString(kSekciaPovolenychFunkcii, kPovoleneFunkcie[i], values[i]);
      else
        gIniSubor.DeleteKey(kSekciaPovolenychFunkcii, kPovoleneFunkcie[i]);
    }
  }
  SpracovatelKlaves previous = nullptr;
  ModalWindows modals;
};

TEST_F(FunkcieTest, SwitchesDecideTheButtonsAndTheirPlaces) {
  // On: ANO, A, YES, Y, TRUE in any case; off: FALSE, NO, NIE, a missing key.
  setSwitches({"FALSE", " ano ", "nie", "A", nullptr, "yes", "NO", "y", "TRUE", "False", "Ano"});
  // The window is never shown in this test, so the switches have to be set before it is built, and
  // the layout has to be finished by its constructor.
  frmFunkcie w;
  std::vector<int> shown;
  for (int i = 0; i < 11; ++i) {
    auto* b = w.findChild<QPushButton*>(kButtons[i]);
    ASSERT_NE(b, nullptr) << kButtons[i];
    // isHidden tells whether the button itself was hidden; isVisible would be false for all of
    // them while the window is not shown. A hidden button must also be disabled.
    EXPECT_EQ(b->isEnabled(), !b->isHidden()) << kButtons[i];
    if (!b->isHidden()) shown.push_back(i + 1);
  }
  EXPECT_EQ(shown, (std::vector<int>{2, 4, 6, 8, 9, 11}));
  // Attendance takes the first cell; the sixth button opens row 2.
  EXPECT_EQ(w.findChild<QPushButton*>("cmdDochadzka")->geometry(),
            QRect(TwipsNaPixely(120), TwipsNaPixely(120), TwipsNaPixely(1215), TwipsNaPixely(1215)));
  // Button 11 is the sixth one shown, so its position is 5: row 5 / 4 = 1 and column 5 % 4 = 1,
  // which puts both coordinates at 120 + 1335 = 1455.
  EXPECT_EQ(w.findChild<QPushButton*>("cmdKontrolaObchodzky")->pos(), QPoint(TwipsNaPixely(1455), TwipsNaPixely(1455)));
  auto* back = w.findChild<QPushButton*>("cmdNaspat");
  EXPECT_EQ(back->geometry(), QRect(TwipsNaPixely(5400), TwipsNaPixely(2175), TwipsNaPixely(1215), TwipsNaPixely(495)));
  EXPECT_EQ(w.size(), QSize(TwipsNaPixely(6705), TwipsNaPixely(2790)));
  EXPECT_TRUE(w.findChild<QLabel*>("lblNieSupovoleneFunkcie")->isHidden());
  EXPECT_EQ(w.windowTitle(), "Funkcie");
  EXPECT_EQ(w.findChild<QPushButton*>("cmdDochadzka")->toolTip(),
            U("Stlačte toto tlačítko, ak si želáte dať vygenerovať dochádzku"));
}

TEST_F(FunkcieTest, NoSwitchOnShowsTheNotice) {
  setSwitches(std::vector<const char*>(11, nullptr));
  frmFunkcie w;
  for (const char* name : kButtons) EXPECT_TRUE(w.findChild<QPushButton*>(name)->isHidden()) << name;
  auto* label = w.findChild<QLabel*>("lblNieSupovoleneFunkcie");
  EXPECT_FALSE(label->isHidden());
  EXPECT_EQ(label->text(), U("Nie sú povolené funkcie"));
  // The same figures as the layout with no buttons: one row's height is kept, and the notice is in
  // it.
  EXPECT_EQ(w.findChild<QPushButton*>("cmdNaspat")->y(), TwipsNaPixely(840));
  EXPECT_EQ(w.height(), TwipsNaPixely(1455));
}

TEST_F(FunkcieTest, F2InTheFunctionsWindowOpensNoSecondOne) {
  setSwitches(std::vector<const char*>(11, "TRUE"));
  // The step is queued before the window is opened, because it acts while the window is up. F2
  // goes to a button, as it would with the focus there, and Escape then closes the window.
  modals.then([](QWidget* w) {
    QTest::keyClick(w->findChild<QPushButton*>("cmdHlasovanie"), Qt::Key_F2);
    QTest::keyClick(w, Qt::Key_Escape);
  });
  UkazFunkcie();
  // Lets pending events run, so that a second window opened with a delay would still be in the
  // list compared below.
  QTest::qWait(50);
  EXPECT_EQ(modals.shown(), QStringList{"frmFunkcie"});
}

TEST_F(FunkcieTest, TheVotingButtonsOpenTheVotingWindows) {
  setSwitches(std::vector<const char*>(11, "TRUE"));
  // Steps are taken in the order the windows appear. The first step is still running when its
  // clicks open the voting windows, so the second and third steps close those, and only then does
  // the first go on to close the functions window.
  modals
      .then([](QWidget* w) {
        w->findChild<QPushButton*>("cmdHlasovanie")->click();  // returns when the panel has closed
        w->findChild<QPushButton*>("cmdDlhodobeHlasovanie")->click();
        w->close();
      })
      .then([](QWidget* w) { w->findChild<QPushButton*>("cmdCancel")->click(); })
      .then([](QWidget* w) { w->findChild<QPushButton*>("cmdCancel")->click(); });
  UkazFunkcie();
  QTest::qWait(50);
  EXPECT_EQ(modals.shown(), (QStringList{"frmFunkcie", "frmHlasovaciSystem", "frmVyhodnotenieDlhodobehoHlasovania"}));
}

TEST_F(FunkcieTest, MainWindowKeysOpenTheConsoleAndTheFunctionsWindow) {
  // Allocated with new because TearDown deletes it through HlavneOkno().
  frmMain* main = new frmMain();
  NastavHlavneOkno(main);
  main->show();
  auto* button = main->findChild<QPushButton*>("cmdZariadenia");

  // F2 from any control of the main window; in the functions window Ctrl+Q
  // opens the console over it.
  modals
      .then([](QWidget* w) {
        QTest::keyClick(w, Qt::Key_Q, Qt::ControlModifier);  // returns when the console has closed
        w->close();
      })
      .then([](QWidget* w) { QTest::keyClick(w->findChild<QWidget*>("txtSQLEditor"), Qt::Key_Escape); });
  QTest::keyClick(button, Qt::Key_F2);
  QTest::qWait(50);
  // The list grows over the whole test, so the later checks count on from these two.
  EXPECT_EQ(modals.shown(), (QStringList{"frmFunkcie", "frmSQLEditor"}));
  EXPECT_TRUE(QFile::exists(folder.file("sqledit.txt")));

  // The functions button opens it too.
  main->findChild<QPushButton*>("cmdFunkcie")->click();
  QTest::qWait(50);
  EXPECT_EQ(modals.shown().size(), 3);

  // The standalone monitoring station keeps the console shut and F2 too.
  {
    // A widget with this object name and bZAplikacie set to false is enough to block both keys,
    // though it is never shown. It is destroyed at the end of the block, after which Ctrl+Q must
    // open the console again, as the fourth window.
    QWidget station;
    station.setObjectName("frmOnlineSledovanie");
    station.setProperty("bZAplikacie", false);
    QTest::keyClick(button, Qt::Key_Q, Qt::ControlModifier);
    QTest::keyClick(button, Qt::Key_F2);
    QTest::qWait(50);
    EXPECT_EQ(modals.shown().size(), 3);
  }
  QTest::keyClick(button, Qt::Key_Q, Qt::ControlModifier);
  QTest::qWait(50);
  EXPECT_EQ(modals.shown().size(), 4);
  EXPECT_EQ(modals.shown().last(), "frmSQLEditor");
}

}  // namespace
