// The intercom's windows offscreen: the module type window with its
// initialisation against the simulator, the progress window, and the choice
// of event types to record with its save.

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "intercom/DdsFixture.h"
#include "intercom/KodyDDSNaZaznamenanie.h"
#include "intercom/ui/IntercomWindows.h"
#include "intercom/ui/frmDDSSpecialnaKomunikacia.h"
#include "intercom/ui/frmTypDDS.h"
#include "intercom/ui/frmTypyDDSZaznamenanychUdalosti.h"
#include "support/ui/ModalWindows.h"
#include "support/ui/Snimka.h"

namespace ddstest {
namespace {

using platform::MsgResult;
using testing_support::UlozSnimku;

// The windows are driven through their child widgets or click handlers, and the outcome is read
// from the ini setting, the recorded codes, the simulator's command log and the message boxes
// shown. Replies to message boxes are queued before the click that raises them, in the order the
// questions come. The simulator and the stored settings belong to the fixture, so a test with
// several phases clears the log and the boxes in between. This helper sorts the codes so that
// comparisons do not depend on the order they are read back in.
std::vector<int> Sorted(std::vector<int> v) {
  std::sort(v.begin(), v.end());
  return v;
}

// The radio buttons share one object name, so the right one is found by its "index" property. The
// result is null when no button has that index, which is why the first test asserts it before use.
QRadioButton* Option(QWidget& w, int index) {
  for (auto* o : w.findChildren<QRadioButton*>(QStringLiteral("optTypDDS")))
    if (o->property("index").toInt() == index) return o;
  return nullptr;
}

class IntercomWindows : public DdsTest {
 public:
  QString typ() { return gIniSubor.IniString(QStringLiteral("MAIN"), QStringLiteral("TYP_DDS")); }
};

TEST_F(IntercomWindows, TheTypeWindowSelectsTheStoredTypeOrType0) {
  const struct {
    const char* ini;
    int selected;
  } cases[] = {{"2", 2}, {"1", 1}, {"7", 0}, {"-1", 0}, {"abc", 0}, {"", 0}};
  // Only the stored numbers 1 and 2 select their own option here. A number out of range (7, -1), a
  // text and an empty value all fall back to type 0.
  for (const auto& c : cases) {
    gIniSubor.setIniString(QStringLiteral("MAIN"), QStringLiteral("TYP_DDS"), QString::fromLatin1(c.ini));
    frmTypDDS okno;
    ASSERT_TRUE(Option(okno, c.selected)) << c.ini;
    EXPECT_TRUE(Option(okno, c.selected)->isChecked()) << c.ini;
  }
}

TEST_F(IntercomWindows, InitialisingStoresTheTypeOrPutsTheOldOneBack) {
  plugIn(0);
  setType(1);
  {
    // The module does not answer; Cancel: the old type is back, the window stays.
    sim.SetPolicy(ddssim::Policy::Withhold, 3);
    frmTypDDS okno;
    okno.show();
    Option(okno, 2)->setChecked(true);
    // Yes goes to the question whether to initialise, Cancel to the retry question that follows
    // the unanswered command.
    boxes.answer(MsgResult::Yes).answer(MsgResult::Cancel);
    okno.cmdInicializovat_Click();
    EXPECT_EQ(boxes.texts(), QStringList({QString::fromUtf8("Inicializovať DDS modul?\r\nTyp 02 s offline záznamníkom"),
                                          QString::fromUtf8("Nebolo možné korektne komunikovať s DDS.")}));
    EXPECT_EQ(boxes.shown()[0].buttons, platform::MsgButtons::YesNoCancel);
    EXPECT_EQ(boxes.shown()[0].icon, platform::MsgIcon::Question);
    EXPECT_EQ(typ(), "1");
    EXPECT_TRUE(okno.isVisible());
    // No: nothing is sent.
    boxes.clear();
    // The failed attempt left its frames in the log, so it is emptied before checking that No
    // sends nothing.
    sim.ClearLog();
    boxes.answer(MsgResult::No);
    okno.cmdInicializovat_Click();
    EXPECT_TRUE(sim.Commands().empty());
    EXPECT_TRUE(okno.isVisible());
  }
  // The module answers: type 2 is stored after Set TIME and Erase EEPROM, and
  // the window closes.
  boxes.clear();
  // The three withheld answers were spent on the cancelled attempt, so the simulator answers again
  // from here on.
  sim.ClearLog();
  frmTypDDS okno;
  okno.show();
  Option(okno, 2)->setChecked(true);
  boxes.answer(MsgResult::Yes);
  // A real mouse click this time, which also proves that the button is connected to its handler.
  QTest::mouseClick(okno.findChild<QPushButton*>(QStringLiteral("cmdInicializovat")), Qt::LeftButton);
  EXPECT_EQ(typ(), "2");
  EXPECT_FALSE(okno.isVisible());
  // Asserted rather than expected, because the next lines index the first two commands.
  ASSERT_EQ(sim.Commands().size(), 2u);
  EXPECT_EQ(sim.Commands()[0].code, ddssim::kSetTime);
  EXPECT_EQ(sim.Commands()[1].raw.toHex(), QByteArray("0b00000000000000000000f5"));
}

TEST_F(IntercomWindows, TheProgressWindowRunsTheSequenceAndClosesItself) {
  plugIn(1);
  testing_support::ModalWindows modal;
  modal.then([](QWidget*) {});  // left to run its sequence
  PripojOknaDDS();
  EXPECT_TRUE(PripojDDSPriSpusteni());
  // An empty function takes the window out again, so that later tests do not open it.
  NastavOknoKomunikacieDDS({});
  EXPECT_EQ(modal.shown(), QStringList{"frmDDSSpecialnaKomunikacia"});
  ASSERT_EQ(sim.Commands().size(), 2u);
  EXPECT_EQ(sim.Commands()[1].code, ddssim::kSetOnline);
}

TEST_F(IntercomWindows, EventTypesAreLoadedChosenAndSaved) {
  // Code 11 has no check box. It shows whether leaving the window touches the stored list, and
  // whether saving replaces it.
  record({0x0A, 0x31, 11});
  {
    frmTypyDDSZaznamenanychUdalosti okno;
    const auto boxes = okno.findChildren<QCheckBox*>(QStringLiteral("chkTypDDSUdalosti"));
    ASSERT_EQ(boxes.size(), 19);
    QStringList ticked;
    for (auto* c : boxes)
      if (c->isChecked()) ticked << c->property("Tag").toString();
    EXPECT_EQ(ticked, QStringList({"&H0A", "&H31"}));
    // "Naspäť" after changes stores nothing.
    QTest::mouseClick(okno.findChild<QPushButton*>(QStringLiteral("cmdZrusitVsetky")), Qt::LeftButton);
    QTest::mouseClick(okno.findChild<QPushButton*>(QStringLiteral("cmdNaspat")), Qt::LeftButton);
    // Everything was unticked before leaving, yet all three codes are still stored, 11 among them.
    EXPECT_EQ(Sorted(KodyDDSNaZaznamenanie()), std::vector<int>({10, 11, 49}));
  }
  frmTypyDDSZaznamenanychUdalosti okno;
  okno.show();
  QTest::mouseClick(okno.findChild<QPushButton*>(QStringLiteral("cmdVybratVsetky")), Qt::LeftButton);
  QTest::mouseClick(okno.findChild<QPushButton*>(QStringLiteral("cmdOk")), Qt::LeftButton);
  EXPECT_FALSE(okno.isVisible());
  // The save replaces the whole list: the nineteen codes of the boxes are there and 11, which no
  // box stands for, is gone.
  EXPECT_EQ(Sorted(KodyDDSNaZaznamenanie()),
            std::vector<int>({10, 12, 14, 16, 18, 20, 22, 24, 26, 30, 32, 34, 35, 36, 38, 48, 49, 52, 54}));
}

TEST_F(IntercomWindows, ARefusedSaveKeepsTheChoiceAndTheWindow) {
  record({0x0A});
  frmTypyDDSZaznamenanychUdalosti okno;
  okno.show();
  QTest::mouseClick(okno.findChild<QPushButton*>(QStringLiteral("cmdZrusitVsetky")), Qt::LeftButton);
  jet::Database::FailNthCall(3);  // the first insert after begin and delete
  // One box has to be ticked, or the save would have no insert to fail on.
  okno.findChildren<QCheckBox*>(QStringLiteral("chkTypDDSUdalosti"))[5]->setChecked(true);
  boxes.answer(MsgResult::OK);
  okno.cmdOk_Click();
  // The injected failure is switched off before the stored codes are read back below.
  jet::Database::FailNthCall(0);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].icon, platform::MsgIcon::Exclamation);
  EXPECT_TRUE(okno.isVisible());
  // The delete had already run when the insert failed, so finding code 10 again shows that the two
  // are undone together.
  EXPECT_EQ(KodyDDSNaZaznamenanie(), std::vector<int>{10});
}

TEST_F(IntercomWindows, Screenshot) {
  setType(2);
  record({0x0A, 0x0C, 0x0E, 0x30});
  frmTypDDS typ;
  UlozSnimku(typ, QStringLiteral("frmTypDDS"));
  frmTypyDDSZaznamenanychUdalosti typy;
  UlozSnimku(typy, QStringLiteral("frmTypyDDSZaznamenanychUdalosti"));
  frmDDSSpecialnaKomunikacia priebeh(RezimDDS::Online);
  // The sequence does not run here, so the log label gets a sample line by hand.
  priebeh.findChild<QLabel*>(QStringLiteral("lblLog"))->setText(QStringLiteral("Set TIME#2"));
  // Drawn without running its sequence (no port: it would close at once).
  priebeh.setAttribute(Qt::WA_DontShowOnScreen, false);
  UlozSnimku(priebeh, QStringLiteral("frmDDSSpecialnaKomunikacia"), false);
}

}  // namespace
}  // namespace ddstest
