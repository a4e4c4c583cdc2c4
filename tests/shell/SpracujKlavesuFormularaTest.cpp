// The shared key handler: the console, the bus monitor and the functions
// window, guarded by the windows that are loaded, and the door shortcuts.

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <memory>

#include "ShellFixture.h"
#include "apps/ui/frmOsobnaKontrolaUzivatel.h"
#include "link/OznamyLinky.h"
#include "monitor/ui/MonitorWindows.h"
#include "shell/SpracujKlavesuFormulara.h"
#include "shell/frmMain.h"
#include "shell/frmSplash.h"
#include "ui/KlavesaFormulara.h"
#include "ui/LoadedWindows.h"

namespace {

using shelltest::MsgResult;
using shelltest::U;

// Which window is loaded when the key arrives. The two monitor values give the same window name
// and differ only in the property bZAplikacie.
enum class Loaded { None, Functions, MonitorStandalone, MonitorFromApp, Kiosk };

// Calls SpracujKlavesuFormulara with its targets replaced: the console, the bus monitor and the
// functions window become counters, and opened doors are noted by address. A test can thus see
// what a key set off without opening a real window or door.
class KeyHandlerTest : public shelltest::ShellDbTest {
 protected:
  void SetUp() override {
    ShellDbTest::SetUp();
    // The targets are given in the order console, bus monitor, functions window, door. They
    // capture this fixture, so TearDown must put the former ones back before the fixture is
    // destroyed.
    previous = NastavCieleKlavesyFormulara({[this] { ++console; }, [this] { ++busMonitor; }, [this] { ++functions; },
                                            [this](quint8 address, qint32 minutes, bool quiet) {
                                              // A door opened by a shortcut must be requested with
                                              // -1 minutes and without the quiet flag.
                                              EXPECT_EQ(minutes, -1);
                                              EXPECT_FALSE(quiet);
                                              opened.push_back(address);
                                              return true;
                                            }});
    // Door-opening buttons: address, caption, shortcut.
    door(5, "Vchod", 'Q');
    // Stored as 97, while the A key arrives as 65, so a match needs the lower-case code to be
    // tried too. Doors 9 and 10 hold 66 and 98 to show that the upper-case match wins, and doors 7
    // and 8 share one code so that two questions follow each other.
    door(6, "Sklad", 'a');
    door(7, "", '5');  // a button without caption
    door(8, "Brána", '5');
    door(9, "Archív", 'B');
    door(10, "Byt", 'b');
    door(11, "Dvor", 'D');
  }
  void TearDown() override {
    NastavCieleKlavesyFormulara(std::move(previous));
    ShellDbTest::TearDown();
  }
  // The shortcut is stored as the character's number, for example 81 for 'Q'.
  void door(int address, const char* caption, int shortcut) {
    sql("INSERT INTO dialkove_otvaranie_dveri (sietova_adresa, popis, pozicia_tlacitka_pixel_x, "
        "pozicia_tlacitka_pixel_y, shortcut_keycode) VALUES (?, ?, 0, 0, ?)",
        {address, U(caption), shortcut});
  }
  // A window of that name and mode, loaded (not necessarily shown).
  std::unique_ptr<QWidget> load(Loaded what) {
    // The caller must keep the returned pointer for as long as the window is to count as loaded.
    // For None the result is null.
    auto w = std::make_unique<QWidget>();
    switch (what) {
      case Loaded::None:
        return nullptr;
      case Loaded::Functions:
        w->setObjectName("frmFunkcie");
        break;
      case Loaded::MonitorStandalone:
      case Loaded::MonitorFromApp:
        w->setObjectName("frmOnlineSledovanie");
        w->setProperty("bZAplikacie", what == Loaded::MonitorFromApp);
        break;
      case Loaded::Kiosk:
        // The kiosk is loaded while it listens for applied keys.
        QObject::connect(&Oznamy(), &OznamyLinky::prilozenieKluca, w.get(), [](qint32, const QString&) {});
        break;
    }
    return w;
  }
  CieleKlavesyFormulara previous;
  int console = 0, busMonitor = 0, functions = 0;
  std::vector<int> opened;
};

// The caption of the button follows directly after the line break.
const QString kAsk = U("Želáte si diaľkovo otvoriť dvere\r\n");

// In the shift value 1 is Shift, 2 is Ctrl and 4 is Alt, so 3 means Ctrl+Shift and 6 Ctrl+Alt, and
// neither combination does anything here. Q and D are door shortcuts as well, so Ctrl+Q first
// opens the console and then asks about "Vchod", which explains the No in those cases. Standalone
// monitoring blocks the console and the bus monitor but not the door question; the kiosk blocks
// both. F2 works only with none of these windows loaded.
TEST_F(KeyHandlerTest, ShortcutsOfTheConsoleBusMonitorAndFunctionsWindow) {
  struct Case {
    const char* name;
    int code, shift;
    Loaded loaded;
    int console, busMonitor, functions;
    std::vector<MsgResult> answers;  // door questions
  } cases[] = {
      {"Ctrl+Q", 81, 2, Loaded::None, 1, 0, 0, {MsgResult::No}},
      {"Ctrl+Q standalone monitoring", 81, 2, Loaded::MonitorStandalone, 0, 0, 0, {MsgResult::No}},
      {"Ctrl+Q kiosk, no door asked either", 81, 2, Loaded::Kiosk, 0, 0, 0, {}},
      {"Ctrl+Q monitoring from the program", 81, 2, Loaded::MonitorFromApp, 1, 0, 0, {MsgResult::No}},
      {"Ctrl+Shift+Q", 81, 3, Loaded::None, 0, 0, 0, {}},
      {"Ctrl+Alt+Q", 81, 6, Loaded::None, 0, 0, 0, {}},
      {"Ctrl+D", 68, 2, Loaded::None, 0, 1, 0, {MsgResult::No}},
      {"Ctrl+D standalone monitoring, the door still asked",
       68,
       2,
       Loaded::MonitorStandalone,
       0,
       0,
       0,
       {MsgResult::No}},
      {"Ctrl+D kiosk, no door asked either", 68, 2, Loaded::Kiosk, 0, 0, 0, {}},
      {"Ctrl+D monitoring from the program", 68, 2, Loaded::MonitorFromApp, 0, 1, 0, {MsgResult::No}},
      {"F2", 113, 0, Loaded::None, 0, 0, 1, {}},
      {"F2 functions window open", 113, 0, Loaded::Functions, 0, 0, 0, {}},
      {"F2 monitoring from the program", 113, 0, Loaded::MonitorFromApp, 0, 0, 0, {}},
      {"F2 standalone monitoring", 113, 0, Loaded::MonitorStandalone, 0, 0, 0, {}},
      {"F2 kiosk", 113, 0, Loaded::Kiosk, 0, 0, 0, {}},
      {"Shift+F2", 113, 1, Loaded::None, 0, 0, 0, {}},
      {"Ctrl+F2", 113, 2, Loaded::None, 0, 0, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    console = busMonitor = functions = 0;
    dialogs.clear();
    for (MsgResult a : c.answers) dialogs.answer(a);
    // Lives until the end of the pass, so the window counts as loaded during the call and is gone
    // before the next case.
    const auto window = load(c.loaded);
    // The handler takes both values by reference and may change them, so it gets copies and the
    // table stays as it is.
    int code = c.code, shift = c.shift;
    SpracujKlavesuFormulara(code, shift);
    EXPECT_EQ(console, c.console);
    EXPECT_EQ(busMonitor, c.busMonitor);
    EXPECT_EQ(functions, c.functions);
    EXPECT_EQ(dialogs.shown().size(), c.answers.size());
    // No answer may be left over: a missing question would otherwise pass its answer on to a later
    // one.
    EXPECT_EQ(dialogs.pending(), 0u);
  }
  // Covers all cases above, since opened is not cleared between them: every door question was
  // answered with No.
  EXPECT_TRUE(opened.empty());
}

// Yes and No both go on to the next button with the same shortcut, while Cancel ends the round.
// With Ctrl and keypad 5 the code 101 is first turned into 53, the code of '5'; doors 7 and 8
// match, No skips 7 and Yes opens 8. The changed code is also what the caller gets back, hence
// codeAfter. Without Ctrl or Alt the keypad code stays 101 and nothing is asked.
TEST_F(KeyHandlerTest, DoorShortcutsAskForEachButtonInTurn) {
  struct Case {
    const char* name;
    int code, shift;
    std::vector<MsgResult> answers;
    QStringList captions;  // second line of each question
    std::vector<int> opened;
    int codeAfter;
  } cases[] = {
      {"Alt+Q Yes", 81, 4, {MsgResult::Yes}, {"Vchod"}, {5}, 81},
      {"Ctrl+Q after the console, No", 81, 2, {MsgResult::No}, {"Vchod"}, {}, 81},
      {"Ctrl+A finds the lower-case shortcut", 65, 2, {MsgResult::Yes}, {"Sklad"}, {6}, 65},
      {"Ctrl+B finds the upper-case one only", 66, 2, {MsgResult::Yes}, {U("Archív")}, {9}, 66},
      {"Ctrl+keypad 5, No then Yes", 101, 2, {MsgResult::No, MsgResult::Yes}, {"", U("Brána")}, {8}, 53},
      {"Alt+5, Yes to both", 53, 4, {MsgResult::Yes, MsgResult::Yes}, {"", U("Brána")}, {7, 8}, 53},
      {"Ctrl+5, Cancel on the first", 53, 2, {MsgResult::Cancel}, {""}, {}, 53},
      {"Ctrl+Z, no button", 90, 2, {}, {}, {}, 90},
      // F2's code is that of "q", but F2 is no letter key.
      {"Ctrl+F2", 113, 2, {}, {}, {}, 113},
      {"keypad 5 alone", 101, 0, {}, {}, {}, 101},
      {"Shift+Q", 81, 1, {}, {}, {}, 81},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    opened.clear();
    dialogs.clear();
    for (MsgResult a : c.answers) dialogs.answer(a);
    int code = c.code, shift = c.shift;
    SpracujKlavesuFormulara(code, shift);
    EXPECT_EQ(opened, c.opened);
    EXPECT_EQ(code, c.codeAfter);
    EXPECT_EQ(shift, c.shift);
    // Must stop the test on a mismatch, because the loop below indexes the shown boxes by the
    // number of expected captions.
    ASSERT_EQ(dialogs.shown().size(), size_t(c.captions.size()));
    for (int i = 0; i < c.captions.size(); ++i) {
      const auto& box = dialogs.shown()[size_t(i)];
      // A button without a caption gives a question that ends with the line break.
      EXPECT_EQ(box.text, kAsk + c.captions[i]);
      EXPECT_EQ(box.buttons, platform::MsgButtons::YesNoCancel);
      EXPECT_EQ(box.icon, platform::MsgIcon::Question);
      EXPECT_EQ(box.title, "kalvort");
    }
  }
}

// Alt+Q would normally ask about "Vchod". Two states are tried: the database object still there
// but closed, then no object at all. The handler must cope with both.
TEST_F(KeyHandlerTest, WithoutADatabaseNothingIsAsked) {
  gGlobalnaDatabaza->Close();
  int code = 81, shift = 4;
  SpracujKlavesuFormulara(code, shift);
  gGlobalnaDatabaza.reset();
  SpracujKlavesuFormulara(code, shift);
  EXPECT_TRUE(dialogs.shown().empty());
}

// The keys as the windows hand them on: the personal-check kiosk, which
// passers-by use, and the locked monitoring station, whose operator is the
// administration.
class KioskKeysTest : public KeyHandlerTest {
 protected:
  void SetUp() override {
    KeyHandlerTest::SetUp();
    // Gives the digit 1 a door of its own, so that the main row and the keypad can be compared by
    // a single question.
    door(12, "Kancelária", '1');
    // Separate from the member previous of the base class: that one keeps the targets of the keys,
    // this one the function to which windows hand their keys.
    previousHandler = AktualnySpracovatelKlaves();
    NastavSpracovatelaKlaves(&SpracujKlavesuFormulara);
    NastavHlavneOkno(new frmMain());
    HlavneOkno()->show();
  }
  void TearDown() override {
    // The windows and the key handler go first; the base class then restores the targets, which
    // must stay valid while a window can still pass on a key.
    delete NacitaneOkno(QLatin1String("frmOnlineSledovanie"));
    NastavSpracovatelaKlaves(previousHandler);
    delete HlavneOkno();
    ZrusSplashOkno();
    KeyHandlerTest::TearDown();
  }
  SpracovatelKlaves previousHandler = nullptr;
};

// One table serves both windows: the kiosk must ignore every row, while the station must ask for
// the door named in the row, or do nothing where there is none. The real windows are used here, so
// the path from the key press to the handler is tested too.
TEST_F(KioskKeysTest, TheKioskOpensNothingWhileTheLockedStationKeepsItsDoorShortcuts) {
  struct Case {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* stationDoor;  // the door the station asks for (Yes), or none
    int stationOpens;         // its address
  } cases[] = {
      {"Ctrl+1", Qt::Key_1, Qt::ControlModifier, "Kancelária", 12},
      {"Alt+1", Qt::Key_1, Qt::AltModifier, "Kancelária", 12},
      {"Ctrl+keypad 1", Qt::Key_1, Qt::ControlModifier | Qt::KeypadModifier, "Kancelária", 12},
      {"Ctrl+Q", Qt::Key_Q, Qt::ControlModifier, "Vchod", 5},
      {"Ctrl+D", Qt::Key_D, Qt::ControlModifier, "Dvor", 11},
      {"F2", Qt::Key_F2, Qt::NoModifier, nullptr, 0},
  };

  {
    // The enclosing block destroys the kiosk before the station opens. A kiosk that is still
    // loaded suppresses door questions, so the station part would fail.
    frmOsobnaKontrolaUzivatel kiosk(3, "0000000000000001", "0000000000000002");
    kiosk.show();
    QWidget* kioskControl = kiosk.findChild<QPushButton*>("cmdCancel");
    ASSERT_TRUE(kioskControl);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string("kiosk ") + c.name);
      dialogs.clear();
      opened.clear();
      console = busMonitor = functions = 0;
      // The key goes to a button inside the window, as it would with the focus there, so the
      // window has to pass on keys of its controls.
      QTest::keyClick(kioskControl, c.key, c.modifiers);
      EXPECT_TRUE(dialogs.shown().empty());
      EXPECT_TRUE(opened.empty());
      // The counters only grow from zero, so a sum of zero means that none of the targets was
      // called.
      EXPECT_EQ(console + busMonitor + functions, 0);
    }
  }

  // Opens the station in its standalone mode, in which the console and the bus monitor stay shut
  // but the doors can still be opened.
  UkazOnlineSledovanie(false);
  QWidget* station = NacitaneOkno(QLatin1String("frmOnlineSledovanie"));
  ASSERT_TRUE(station);
  QWidget* stationControl = station->findChild<QPushButton*>("cmdPritomnost");
  ASSERT_TRUE(stationControl);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("station ") + c.name);
    dialogs.clear();
    opened.clear();
    console = busMonitor = functions = 0;
    // An answer is queued only where a question is expected, so that none is left for F2.
    if (c.stationDoor) dialogs.answer(MsgResult::Yes);
    QTest::keyClick(stationControl, c.key, c.modifiers);
    EXPECT_EQ(console + busMonitor + functions, 0);
    if (c.stationDoor) {
      ASSERT_EQ(dialogs.shown().size(), 1u);
      EXPECT_EQ(dialogs.shown()[0].text, kAsk + U(c.stationDoor));
      // Exactly one door may open: Ctrl with keypad 1 must lead to address 12 just as the 1 of the
      // main row does.
      EXPECT_EQ(opened, std::vector<int>{c.stationOpens});
    } else {
      EXPECT_TRUE(dialogs.shown().empty());
      EXPECT_TRUE(opened.empty());
    }
  }
}

}  // namespace
