// The personal check: the start window and the kiosk driven through their
// controls and through key events of the online processing.

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "AppWindowsFixture.h"
#include "apps/ui/frmOsobnaKontrolaStart.h"
#include "apps/ui/frmOsobnaKontrolaUzivatel.h"
#include "common/FotkaMajitela.h"
#include "common/HesloSpravcu.h"
#include "link/OznamyLinky.h"
#include "support/ui/ModalWindows.h"
#include "support/ui/Picture.h"
#include "support/ui/Snimka.h"
#include "ui/ctlFotkaUzivatela.h"

namespace appstest {
namespace {

class frmOsobnaKontrolaTest : public AppsTest {
 public:
  void SetUp() override {
    AppsTest::SetUp();
    station();
    // Only this key gets a photo here, so the kiosk tests can tell the owner's data, shown with a
    // picture, from the answers shown without one.
    sql(QStringLiteral("UPDATE zoznam_klucov SET fotka_subor = ? WHERE identifikator_kluca = ?"),
        {ZlozZaznamFotky({QStringLiteral("png"), testing_support::Picture(120, 160)}), kKlucNovaka});
  }
  QString text(QWidget& w) { return c<QLabel>(w, "lblText")->text(); }
  // isHidden() reads the control's own flag; isVisible() would also be false whenever the window
  // around it is not shown.
  bool photo(QWidget& w) { return !c<ctlFotkaUzivatela>(w, "ctlFotkaUzivatela1")->isHidden(); }
  testing_support::TestClock clock;
  const QString pozvanka = QStringLiteral("Priložte Váš kľúč\nk dotykovej ploche,\naby ste mohli\npreveriť údaje.");
};

TEST_F(frmOsobnaKontrolaTest, TheKioskAnswersKeysAtItsDeviceAndReturnsAfter15s) {
  // The flag must be down before the kiosk exists, otherwise the check after show() would prove
  // nothing.
  EXPECT_FALSE(Oznamy().JeOsobnaKontrolaNacitana());
  frmOsobnaKontrolaUzivatel w(4, kKlucAno, kKlucNie);
  w.show();
  EXPECT_TRUE(Oznamy().JeOsobnaKontrolaNacitana());  // the administration is locked meanwhile
  EXPECT_EQ(text(w), pozvanka);
  EXPECT_FALSE(photo(w));

  // Every emit is followed at once by its check, with no event loop between them, so the kiosk has
  // to handle the signal within the emit itself.
  emit Oznamy().prilozenieKluca(12, kKlucNovaka);  // another device
  EXPECT_EQ(text(w), pozvanka);
  emit Oznamy().prilozenieKluca(4, kKlucNovaka);
  EXPECT_TRUE(text(w).startsWith("Meno: Ján Novák\nPoradové číslo: 2\n"));
  EXPECT_TRUE(photo(w));
  const int velkostUdajov = w.VelkostPisma();
  // The photo of the previous key must go away with its data, or the next person would see it
  // beside the thanks.
  emit Oznamy().prilozenieKluca(4, kKlucAno);
  EXPECT_EQ(text(w), "Ďakujeme Vám\nza spoluprácu.");
  EXPECT_FALSE(photo(w));
  EXPECT_GT(w.VelkostPisma(), velkostUdajov);  // a shorter text is drawn larger
  EXPECT_LE(w.VelkostPisma(), 160);

  emit Oznamy().prilozenieKluca(4, "ffffffffffffffff");
  EXPECT_EQ(text(w), "Žiaľ, Váš kľúč\nsa nenachádza v databáze");
  EXPECT_FALSE(photo(w));

  // The clock stands still between the steps, so the time counts from the last key. The timer's
  // handler is called by hand because moving the test clock fires no real timer. At exactly 15 s
  // the answer still stands; at 16 s the invitation is back.
  clock.advanceSecs(15);
  w.Timer1_Timer();
  EXPECT_NE(text(w), pozvanka);
  clock.advanceSecs(1);
  w.Timer1_Timer();
  EXPECT_EQ(text(w), pozvanka);
}

TEST_F(frmOsobnaKontrolaTest, EndingTheCheckNeedsTheAdministrativePassword) {
  ZapisHesloSpravcu(gIniSubor, QStringLiteral("vrátnica"));
  frmOsobnaKontrolaUzivatel w(4, kKlucAno, kKlucNie);
  w.show();
  {
    // The block limits this helper to the first click; the second click below has to close the
    // kiosk without it.
    testing_support::ModalWindows okna;  // the password box closed without a password
    c<QPushButton>(w, "cmdCancel")->click();
    EXPECT_EQ(okna.shown(), QStringList{"frmHeslo"});
  }
  EXPECT_TRUE(w.isVisible());
  // The same window is used on, so the button must read this entry at each click and not once when
  // the window is built.
  gIniSubor.setIniString("MAIN", "HESLO_PRE_ADMINISTRATIVNY_MOD", "");
  c<QPushButton>(w, "cmdCancel")->click();
  EXPECT_FALSE(w.isVisible());
}

TEST_F(frmOsobnaKontrolaTest, TheStartChecksTheDeviceAndRunsTheKiosk) {
  frmOsobnaKontrolaStart w;
  EXPECT_EQ(w.windowTitle(), "Osobná kontrola - štartovanie");
  auto* zariadenia = c<QListWidget>(w, "lstZariadenia");
  // Device 12 stands above device 4, so row 1, chosen below, is device 4, the one whose key is
  // emitted in the kiosk.
  EXPECT_EQ(Texty(zariadenia), (QStringList{"12-Vchod", "4-Vrátnica"}));
  w.show();
  boxes.answer(platform::MsgResult::OK);
  c<QPushButton>(w, "cmdOk")->click();
  EXPECT_EQ(boxes.texts(), QStringList{"Treba si zvoliť jedno zariadenie, na ktorom bude vykonaná osobná kontrola"});
  EXPECT_EQ(w.focusWidget(), zariadenia);

  zariadenia->setCurrentRow(1);
  QString videne;
  testing_support::ModalWindows okna;
  // Set up before the click, because cmdOk returns only when the kiosk has ended. The step
  // therefore has to present the key, copy the text out while the label is still there, and press
  // cmdCancel itself; without that last press the test would hang.
  okna.then([&](QWidget* kiosk) {
    emit Oznamy().prilozenieKluca(4, kKlucNovaka);
    videne = kiosk->findChild<QLabel*>("lblText")->text();
    kiosk->findChild<QPushButton*>("cmdCancel")->click();
  });
  c<QPushButton>(w, "cmdOk")->click();
  EXPECT_EQ(okna.shown(), QStringList{"frmOsobnaKontrolaUzivatel"});
  EXPECT_TRUE(videne.startsWith("Meno: Ján Novák"));
  EXPECT_TRUE(w.isVisible());  // the start window stays
}

TEST_F(frmOsobnaKontrolaTest, Screenshot) {
  frmOsobnaKontrolaStart start;
  testing_support::UlozSnimku(start, QStringLiteral("frmOsobnaKontrolaStart"));
  frmOsobnaKontrolaUzivatel kiosk(4, kKlucAno, kKlucNie);
  kiosk.show();
  // Runs the event loop for 50 ms so that the shown window is laid out and painted before its
  // picture is taken.
  QTest::qWait(50);
  testing_support::UlozSnimku(kiosk, QStringLiteral("frmOsobnaKontrolaUzivatel"), false);
  emit Oznamy().prilozenieKluca(4, kKlucNovaka);
  testing_support::UlozSnimku(kiosk, QStringLiteral("frmOsobnaKontrolaUzivatel_udaje"), false);
  gIniSubor.setIniString("MAIN", "HESLO_PRE_ADMINISTRATIVNY_MOD", "");
}

}  // namespace
}  // namespace appstest
