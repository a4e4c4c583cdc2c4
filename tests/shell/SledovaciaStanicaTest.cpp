// The standalone monitoring station as the program runs it: the main window
// hidden behind it, the administration shut from the station and from every
// window it opens, and the way out through the password and the shutdown.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "ShellFixture.h"
#include "common/HesloSpravcu.h"
#include "monitor/ui/MonitorWindows.h"
#include "shell/SpracujKlavesuFormulara.h"
#include "shell/frmMain.h"
#include "shell/frmSplash.h"
#include "support/ui/ModalWindows.h"
#include "ui/KlavesaFormulara.h"
#include "ui/LoadedWindows.h"

namespace {

using shelltest::MsgResult;
using shelltest::U;
using testing_support::ModalWindows;

// The fixture puts the real key handler, a visible main window and a stored password in place. The
// handler, the main window and the loaded station are shared by the whole program, so TearDown
// must restore or delete whatever SetUp and the test body left there.
class SledovaciaStanicaTest : public shelltest::ShellDbTest {
 protected:
  void SetUp() override {
    ShellDbTest::SetUp();
    previous = AktualnySpracovatelKlaves();
    NastavSpracovatelaKlaves(&SpracujKlavesuFormulara);
    NastavHlavneOkno(new frmMain());
    HlavneOkno()->show();
    // The tests type this password in other spellings: with a leading space and a small first
    // letter in one, in capitals in the other. Both must be accepted.
    ZapisHesloSpravcu(gIniSubor, U("Vrátnik"));
  }
  void TearDown() override {
    // After a test that ran to its end the station is already gone and the lookup yields null,
    // which delete accepts. After a failed assertion this removes the window that is still loaded.
    delete NacitaneOkno(QLatin1String("frmOnlineSledovanie"));
    NastavSpracovatelaKlaves(previous);
    delete HlavneOkno();
    ZrusSplashOkno();
    ShellDbTest::TearDown();
  }
  // Looked up by name on each call instead of being kept, because the window is destroyed during
  // the tests. The result is null from then on, so tlacidlo may be used only while the station is
  // loaded.
  QWidget* stanica() { return NacitaneOkno(QLatin1String("frmOnlineSledovanie")); }
  QPushButton* tlacidlo(const char* meno) { return stanica()->findChild<QPushButton*>(QLatin1String(meno)); }
  // Queues the typing for the next modal window, so it must come before the click that opens the
  // prompt: that click does not return until the prompt is closed.
  void heslo(const char* text) {
    modals.then([text](QWidget* okno) {
      okno->findChild<QLineEdit*>("txtHeslo")->setText(U(text));
      okno->findChild<QPushButton*>("cmdOK")->click();
    });
  }
  // Carries out the pending deferred deletes, so that the lookup by name can report a closed
  // station as gone.
  void zmaz() {
    QTest::qWait(10);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  SpracovatelKlaves previous = nullptr;
  ModalWindows modals;
};

TEST_F(SledovaciaStanicaTest, AdministrationStaysShutFromTheStationAndItsWindows) {
  UkazOnlineSledovanie(false);
  ASSERT_TRUE(stanica());
  EXPECT_TRUE(stanica()->isVisible());
  EXPECT_FALSE(HlavneOkno()->isVisible());

  // No step is queued for a modal window yet. If one of these keys opened one, it would show up in
  // the list compared below, which allows frmPritomnost alone.
  QTest::keyClick(tlacidlo("cmdPritomnost"), Qt::Key_Q, Qt::ControlModifier);
  QTest::keyClick(tlacidlo("cmdPritomnost"), Qt::Key_D, Qt::ControlModifier);
  QTest::keyClick(tlacidlo("cmdPritomnost"), Qt::Key_F2);
  modals.then([](QWidget* pritomnost) {
    EXPECT_FALSE(pritomnost->findChild<QWidget*>("cmdDefiniciaZon")->isVisible());
    QWidget* zoznam = pritomnost->findChild<QWidget*>("lstPritomnost");
    QTest::keyClick(zoznam, Qt::Key_Q, Qt::ControlModifier);
    QTest::keyClick(zoznam, Qt::Key_D, Qt::ControlModifier);
    pritomnost->findChild<QPushButton*>("cmdNaspat")->click();
  });
  tlacidlo("cmdPritomnost")->click();
  QTest::qWait(50);
  EXPECT_EQ(modals.shown(), QStringList({"frmPritomnost"}));

  // The administrative mode with the right password brings the main window back.
  heslo("zlé");
  // Answers the message box that follows the wrong password.
  dialogs.answer(MsgResult::OK);
  tlacidlo("cmdAdministrativnyMod")->click();
  EXPECT_FALSE(HlavneOkno()->isVisible());
  heslo(" vrátnik");
  tlacidlo("cmdAdministrativnyMod")->click();
  EXPECT_TRUE(HlavneOkno()->isVisible());
  zmaz();
  EXPECT_FALSE(stanica());
  EXPECT_FALSE(JeAdministraciaZamknuta());
}

TEST_F(SledovaciaStanicaTest, LeavingTheStationAsksThePasswordThenShutsTheProgramDown) {
  UkazOnlineSledovanie(false);
  ASSERT_TRUE(stanica());
  // The setter returns the former services, so passing an empty set is a way to read them. The
  // copy installed next differs in ukoncit alone, which counts the shutdown instead of performing
  // it.
  SluzbyHlavnehoOkna programu = NastavSluzbyHlavnehoOkna({});
  SluzbyHlavnehoOkna zaznam = programu;
  int ukoncenie = 0;
  zaznam.ukoncit = [&] { ++ukoncenie; };
  NastavSluzbyHlavnehoOkna(zaznam);

  dialogs.answer(MsgResult::No);  // "Ukončiť aplikáciu?"
  tlacidlo("cmdUkoncitAplikaciu")->click();
  // Message box answers are used up in order: Yes for the question, OK for the wrong password
  // message. The password prompt between them is served by the modals queue.
  dialogs.answer(MsgResult::Yes);
  heslo("zlé");
  dialogs.answer(MsgResult::OK);
  tlacidlo("cmdUkoncitAplikaciu")->click();
  EXPECT_EQ(ukoncenie, 0);
  EXPECT_TRUE(stanica()->isVisible());
  dialogs.answer(MsgResult::Yes);
  heslo("VRÁTNIK");
  tlacidlo("cmdUkoncitAplikaciu")->click();
  EXPECT_EQ(ukoncenie, 1);
  // Three clicks give four texts: No ends the first attempt before any password, the wrong
  // password adds its message to the second, and the third needs just the question.
  EXPECT_EQ(dialogs.texts(), QStringList({U("Ukončiť aplikáciu?"), U("Ukončiť aplikáciu?"), U("Nekorektné heslo"),
                                          U("Ukončiť aplikáciu?")}));
  zmaz();
  EXPECT_FALSE(stanica());

  // What the station called is the program's own shutdown.
  NastavSluzbyHlavnehoOkna(programu);
  // Lets the end of the program arrive as an exception, so the test can go on and look at what the
  // shutdown left behind.
  testing_support::CatchProgramEnd koniec;
  EXPECT_THROW(programu.ukoncit(), testing_support::ProgramEnded);
  EXPECT_FALSE(gGlobalnaDatabaza);
  // The shutdown has dropped the global database, so the journal is read through a connection of
  // the test's own.
  auto db = jet::Database::OpenDatabase(folder.file("kalvort.mdb"));
  ASSERT_TRUE(db);
  auto rs = db->OpenRecordset("SELECT udalost FROM zurnal ORDER BY datumcas DESC", {}, jet::RecordsetType::Snapshot);
  QStringList riadky;
  for (; rs && !rs->Eof(); rs->MoveNext()) riadky << rs->Fields(0).toString();
  EXPECT_TRUE(riadky.contains(U("ukončenie aplikácie")));
  EXPECT_TRUE(riadky.contains(U("Nekorektné heslo pre administratívny mód")));
}

}  // namespace
