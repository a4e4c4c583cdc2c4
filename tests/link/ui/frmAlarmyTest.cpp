// The alarm window: confirmation, back, the siren and the reload in place.

#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "common/ProgramovyAdresar.h"
#include "link/OznamyLinky.h"
#include "link/PollingFixture.h"
#include "link/ui/LinkWindows.h"
#include "link/ui/frmAlarmy.h"

namespace linktest {
namespace {

// Drives the alarm window by mouse, keys and notifier, and checks the list, the button on offer,
// the requested sound and the database against each other. Alarms raised with true sound the siren
// and are deleted when confirmed; those raised with false stay listed as approved until they are
// ended. Tests raise alarms before open() or while the window is up, where it reloads by itself.
class frmAlarmyTest : public LinkTest {
 public:
  void SetUp() override {
    LinkTest::SetUp();
    gAdresarAplikacie = folder.path() + QLatin1Char('/');
    device(3, 1, true, false, QStringLiteral("Vchod"));
  }
  void open() {
    // A second open() builds the new window before the assignment destroys the old one, so both
    // exist for a moment.
    okno = std::make_unique<frmAlarmy>();
    okno->show();
  }
  QPushButton* potvrdit() { return okno->findChild<QPushButton*>("cmdPotvrdit"); }
  QPushButton* naspat() { return okno->findChild<QPushButton*>("cmdNaspat"); }
  QStringList lines() {
    QStringList out;
    auto* l = okno->findChild<QListWidget*>("lstAlarmy");
    for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
    return out;
  }
  // Counts confirmations: the confirm button and the back button each write one such line.
  int journal() { return count(QStringLiteral("SELECT COUNT(*) FROM zurnal WHERE udalost = 'potvrdenie alarmov'")); }
  QString siren() const { return gAdresarAplikacie + "sirena.wav"; }

  testing_support::UlozenyStav<QString> adresar_{gAdresarAplikacie};
  // Declared after adresar_, so the window is destroyed while the application directory still
  // points at the test folder.
  std::unique_ptr<frmAlarmy> okno;
};

TEST_F(frmAlarmyTest, ConfirmingStopsTheSirenAndKeepsAlarmsThatStay) {
  ZaradAlarm(3, QStringLiteral("forced"), true);
  ZaradAlarm(3, QStringLiteral("silent"), false);
  open();
  EXPECT_TRUE(okno->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(lines().size(), 2);
  EXPECT_TRUE(lines()[0].contains(QString::fromUtf8(" !!!!VAROVANIE!!!!   - forced")));
  EXPECT_TRUE(potvrdit()->isVisible());
  EXPECT_FALSE(naspat()->isVisible());
  // Both buttons occupy the same place, so exactly one of them may be visible at a time.
  EXPECT_EQ(potvrdit()->geometry(), naspat()->geometry());
  EXPECT_EQ(zvuk.playing, siren());
  EXPECT_TRUE(zvuk.looping);
  // The test sets no sound file; after opening, the ini holds the default path in the application
  // directory.
  EXPECT_EQ(gIniSubor.IniString("MAIN", "ALARM_ZVUK_FNAME"), siren());

  // Enter confirms: the forced alarm is deleted, the silent one stays as approved, and the window
  // remains open because its list is not empty.
  QTest::keyClick(okno.get(), Qt::Key_Return);
  EXPECT_TRUE(zvuk.playing.isEmpty());
  EXPECT_EQ(journal(), 1);
  ASSERT_EQ(lines().size(), 1);
  EXPECT_TRUE(lines()[0].contains(QString::fromUtf8("schválené varovanie  - silent")));
  EXPECT_FALSE(potvrdit()->isVisible());
  EXPECT_TRUE(naspat()->isVisible());
  EXPECT_TRUE(okno->isVisible());
  // Esc is the back button: it confirms again and closes.
  QTest::keyClick(okno.get(), Qt::Key_Escape);
  EXPECT_FALSE(okno->isVisible());
  EXPECT_EQ(journal(), 2);
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM alarmy")), 1);
}

TEST_F(frmAlarmyTest, AnEmptyListOffersBackAndAConfirmationThatEmptiesItCloses) {
  open();
  EXPECT_TRUE(lines().isEmpty());
  EXPECT_TRUE(naspat()->isVisible());
  // With no alarms, not even a request to stop the sound is made.
  EXPECT_TRUE(zvuk.requests.empty());
  QTest::keyClick(okno.get(), Qt::Key_Return);  // Enter does nothing without the confirm button
  EXPECT_TRUE(okno->isVisible());
  QTest::mouseClick(naspat(), Qt::LeftButton);
  EXPECT_FALSE(okno->isVisible());
  // Leaving by the back button is journalled even though there was nothing to confirm.
  EXPECT_EQ(journal(), 1);

  ZaradAlarm(3, QStringLiteral("forced"), true);
  open();
  QTest::mouseClick(potvrdit(), Qt::LeftButton);
  EXPECT_FALSE(okno->isVisible());
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM alarmy")), 0);
}

TEST_F(frmAlarmyTest, AFailedConfirmationSaysWhyAndKeepsTheAlarmAndTheSiren) {
  ZaradAlarm(3, QStringLiteral("forced"), true);
  open();
  boxes.answer(platform::MsgResult::OK);
  // Armed only after open(), since the window's own reading would otherwise use up the counted
  // calls.
  jet::Database::FailNthCall(3);  // the first deletion
  QTest::mouseClick(potvrdit(), Qt::LeftButton);
  // Disarmed before the checks, which query the same database.
  jet::Database::FailNthCall(0);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("3999\r\nInjected failure of call 3."));
  EXPECT_EQ(boxes.shown()[0].icon, platform::MsgIcon::Critical);
  EXPECT_EQ(boxes.shown()[0].buttons, platform::MsgButtons::OK);
  // The failed confirmation leaves no trace: no journal line, and the alarm is still in state 1,
  // awaiting confirmation.
  EXPECT_EQ(journal(), 0);
  EXPECT_TRUE(okno->isVisible());
  EXPECT_TRUE(potvrdit()->isVisible());
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM alarmy WHERE stav_alarmu = 1")), 1);
  EXPECT_EQ(zvuk.playing, siren());
}

TEST_F(frmAlarmyTest, AlarmsRaisedOrEndedWhileTheWindowIsOpenReloadIt) {
  EXPECT_FALSE(Oznamy().JeOknoAlarmovNacitane());
  ZaradAlarm(3, QStringLiteral("lost"), false);
  open();
  EXPECT_TRUE(Oznamy().JeOknoAlarmovNacitane());
  QTest::mouseClick(potvrdit(), Qt::LeftButton);
  EXPECT_TRUE(naspat()->isVisible());
  // Cleared, with the flag below, so that what is seen next can only come from ending the alarm.
  zvuk.requests.clear();
  gZobrazitAlarmy = false;

  // Ending a confirmed alarm asks an open window (only) to reload: the list
  // empties within the window's 100 ms.
  UkonciAlarm(3, QStringLiteral("lost"));
  EXPECT_TRUE(gZobrazitAlarmy);
  // The wait runs the event loop, without which the window's timer could not fire; the reload then
  // takes the flag back down.
  ASSERT_TRUE(QTest::qWaitFor([&] { return lines().isEmpty(); }, 1000));
  EXPECT_FALSE(gZobrazitAlarmy);

  // A new alarm brings the confirm button and the siren back.
  ZaradAlarm(3, QStringLiteral("forced"), true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return potvrdit()->isVisible(); }, 1000));
  EXPECT_FALSE(naspat()->isVisible());
  EXPECT_EQ(zvuk.playing, siren());
  // The main window's alarm timer reloads through the notifier.
  sql(QStringLiteral("UPDATE alarmy SET stav_alarmu = 3"));
  // The slot runs within the emit, so the back button is checked at once, without waiting for the
  // timer.
  emit Oznamy().alarmyZmenene();
  EXPECT_TRUE(naspat()->isVisible());
  EXPECT_EQ(zvuk.playing, siren());  // an ended alarm does not silence the siren

  // Destroying the window, not merely closing it, is what is checked here to withdraw its loaded
  // mark.
  okno.reset();
  EXPECT_FALSE(Oznamy().JeOknoAlarmovNacitane());
}

}  // namespace
}  // namespace linktest
