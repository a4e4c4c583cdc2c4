// The device update window and the programming and check windows it opens,
// driven through their controls against the bus simulator.

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "devices/DevicesFixture.h"
#include "devices/ui/frmAktualizaciaDBKlucovZariadeni.h"
#include "devices/ui/frmAktualizaciaZamku.h"
#include "devices/ui/frmPrevereniePotrebyAktualizacie.h"
#include "ui/KlavesaFormulara.h"
#include "ui/ZobrazStav.h"

namespace {

using devicestest::Id;
using platform::MsgResult;

// The helpers prepare a device in the database and on the simulated bus together, then read and
// press the window's controls by object name. The window's effect is judged from outside: by the
// message boxes shown, by the payloads the simulator received and by the marks left on the
// devices.
class frmAktualizaciaDBKlucovZariadeniTest : public devicestest::DevicesTest {
 public:
  // A device on the bus, up to date unless marked, with one key.
  void zariadenie(int adresa, const QString& umiestnenie, bool naZbernici = true, bool nevypytovat = false) {
    device(adresa, 1, true, nevypytovat, umiestnenie);
    // With naZbernici false the device exists in the database only, so programming it gets no
    // answer. The failure test relies on this.
    if (naZbernici) sim->AddDevice(adresa, 1);
    params(adresa, 0);
    direct(adresa, Id(adresa), 0);
    mirrorKey(adresa, Id(adresa), 0);
  }
  QListWidget* zoznam(QWidget& okno) { return okno.findChild<QListWidget*>(QStringLiteral("lstZariadenia")); }
  QStringList polozky(QWidget& okno) {
    QStringList out;
    for (int i = 0; i < zoznam(okno)->count(); ++i) out << zoznam(okno)->item(i)->text();
    return out;
  }
  // Rows come back in list order, not in the order they were selected, so the expected lists can
  // be written down directly.
  QStringList oznacene(QWidget& okno) {
    QStringList out;
    for (int i = 0; i < zoznam(okno)->count(); ++i)
      if (zoznam(okno)->item(i)->isSelected()) out << zoznam(okno)->item(i)->text();
    return out;
  }
  void klik(QWidget& okno, const char* tlacidlo) {
    auto* b = okno.findChild<QPushButton*>(QString::fromLatin1(tlacidlo));
    // A failed ASSERT leaves only this helper; the calling test runs on and fails at its later
    // checks.
    ASSERT_NE(b, nullptr) << tlacidlo;
    QTest::mouseClick(b, Qt::LeftButton);
  }
};

TEST_F(frmAktualizaciaDBKlucovZariadeniTest, ListsDevicesAndSelectsThoseOutOfDate) {
  zariadenie(11, QStringLiteral("Sklad"));
  zariadenie(1, QStringLiteral("Vchod"));
  zariadenie(3, QStringLiteral("Kancelária"), true, true);  // polling off
  mark(3, true);
  device(7, 4);  // battery modules are programmed offline only
  mark(11, true);
  frmAktualizaciaDBKlucovZariadeni okno;
  EXPECT_EQ(okno.windowTitle(), QStringLiteral("Aktualizácia kľúčov na zariadeniach"));
  // The rows follow the numeric address, not the order of insertion (11, 1, 3) nor the order of
  // the texts, which would put 11 before 3. Device 7 is left out because of its type.
  EXPECT_EQ(polozky(okno), QStringList({"1-Vchod", "3-Kancelária", "11-Sklad"}));
  // Device 3 is marked as well, but with its polling off it is listed without being selected
  // beforehand.
  EXPECT_EQ(oznacene(okno), QStringList{"11-Sklad"});

  // Nothing selected: the update button does nothing.
  zoznam(okno)->clearSelection();
  klik(okno, "cmdAktualizovatZariadenia");
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_TRUE(payloads(-1).empty());
  EXPECT_FALSE(gZmenaPriradeniaKlucov);

  // The mark is removed while the window is open, so the button must go by the current marks.
  // Going by those read at opening, it would select device 11 again.
  mark(11, false);
  klik(okno, "cmdOznacitTieKtoreTrebaAktualizovat");
  EXPECT_TRUE(oznacene(okno).isEmpty());
}

TEST_F(frmAktualizaciaDBKlucovZariadeniTest, ProgramsTheSelectedDevicesOneAfterTheOther) {
  zariadenie(1, QStringLiteral("Vchod"));
  zariadenie(2, QStringLiteral("Chodba"));
  mark(1, true);
  mark(2, true);
  frmAktualizaciaDBKlucovZariadeni okno;
  ASSERT_EQ(oznacene(okno).size(), 2);
  // One answer is enough for two devices: a run without failures shows nothing but the closing
  // summary.
  boxes.answer(MsgResult::OK);
  klik(okno, "cmdAktualizovatZariadenia");
  EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Požadované zariadenia boli úspešne aktualizované")});
  EXPECT_EQ(boxes.shown()[0].icon, platform::MsgIcon::Information);
  EXPECT_FALSE(payloads(1).empty());
  EXPECT_FALSE(payloads(2).empty());
  EXPECT_FALSE(marked(1));
  EXPECT_FALSE(marked(2));
  EXPECT_TRUE(oznacene(okno).isEmpty()) << "marked again after the run";
  EXPECT_TRUE(gZmenaPriradeniaKlucov);
}

TEST_F(frmAktualizaciaDBKlucovZariadeniTest, AFailureAsksWhetherToGoOnAndShowsInTheSummary) {
  zariadenie(1, QStringLiteral("Vchod"));
  zariadenie(2, QStringLiteral("Chodba"), false);  // does not answer
  zariadenie(3, QStringLiteral("Brána"));
  for (int a : {1, 2, 3}) mark(a, true);
  frmAktualizaciaDBKlucovZariadeni okno;
  const QString cas = QStringLiteral("Nebola korektná odpoveď na príkaz o nastavenie času.Skúsiť znova?");
  const QString dalsie = QStringLiteral(
      "Nebolo možné aktualizovať kľúče na zariadení. Sú však ďalšie zariadenia na aktualizáciu. Aktualizovať ďalšie?");
  const QString zlyhanie = QStringLiteral("Nebolo možné aktualizovať niektoré zariadenia");
  // The answers follow the order of the boxes: No gives up on setting the time of device 2, Yes
  // goes on to device 3, and OK closes the summary.
  boxes.answer(MsgResult::No).answer(MsgResult::Yes).answer(MsgResult::OK);
  klik(okno, "cmdAktualizovatZariadenia");
  EXPECT_EQ(boxes.texts(), QStringList({cas, dalsie, zlyhanie}));
  EXPECT_EQ(boxes.shown()[2].icon, platform::MsgIcon::Exclamation);
  // Device 3 comes after the failed one, so its cleared mark shows that the run really went on.
  // Device 2 keeps its mark and is the only one selected again.
  EXPECT_FALSE(marked(3));
  EXPECT_EQ(oznacene(okno), QStringList{"2-Chodba"});

  // The last selected device fails: no question, the summary only.
  boxes.clear();
  // Only device 2 is still selected, so after the refused retry no other device is left to ask
  // about, and two answers suffice instead of three.
  boxes.answer(MsgResult::No).answer(MsgResult::OK);
  klik(okno, "cmdAktualizovatZariadenia");
  EXPECT_EQ(boxes.texts(), QStringList({cas, zlyhanie}));
}

std::vector<std::pair<int, int>> gKlavesy;
// The handler is installed as a free function without an object of its own, so what it records has
// to go into a global, which the test empties before use.
void ZaznamenajKlavesu(int& kod, int& shift) { gKlavesy.emplace_back(kod, shift); }

TEST_F(frmAktualizaciaDBKlucovZariadeniTest, PassesItsKeyPressesToTheSharedHandler) {
  // The handler is shared by the whole program. The previous one is kept and put back before the
  // check, so that later tests do not record into this list.
  const SpracovatelKlaves predtym = AktualnySpracovatelKlaves();
  NastavSpracovatelaKlaves(&ZaznamenajKlavesu);
  gKlavesy.clear();
  zariadenie(1, QStringLiteral("Vchod"));
  frmAktualizaciaDBKlucovZariadeni okno;
  okno.show();
  QTest::keyClick(zoznam(okno), Qt::Key_F2);
  QTest::keyClick(zoznam(okno), Qt::Key_Q, Qt::ControlModifier);
  NastavSpracovatelaKlaves(predtym);
  // Ctrl+Q comes as the Ctrl key and then Q with Ctrl held.
  EXPECT_EQ(gKlavesy, (std::vector<std::pair<int, int>>{{113, 0}, {17, 2}, {81, 2}}));
}

TEST_F(frmAktualizaciaDBKlucovZariadeniTest, DoubleClickUpdatesEverySelectedDevice) {
  zariadenie(1, QStringLiteral("Vchod"));
  zariadenie(2, QStringLiteral("Chodba"));
  mark(1, true);
  mark(2, true);
  frmAktualizaciaDBKlucovZariadeni okno;
  okno.show();
  boxes.answer(MsgResult::OK);
  QListWidget* l = zoznam(okno);
  // The signal is emitted directly on the first row only, yet both devices must receive payloads:
  // the double click works on the selection, not on the row clicked.
  emit l->itemDoubleClicked(l->item(0));
  EXPECT_FALSE(payloads(1).empty());
  EXPECT_FALSE(payloads(2).empty());
}

TEST_F(frmAktualizaciaDBKlucovZariadeniTest, TheProgrammingWindowCanBeInterrupted) {
  busDevice(1, 1);
  params(1, 0);
  // Five keys make the run long enough to be stopped part-way, and the key count checked at the
  // end is measured against them.
  for (int i = 1; i <= 5; ++i) direct(1, Id(i), 0);
  // The first press of the button is answered No, so the run must continue to reach the second,
  // which is answered Yes and ends it.
  boxes.answer(MsgResult::No).answer(MsgResult::Yes);
  int kliky = 0;
  QTimer t;
  // AktualizovatZamok returns only when the run is over, so the button has to be pressed from a
  // timer that fires while the window is working. The window belongs to that call and is therefore
  // looked up among the top-level widgets.
  QObject::connect(&t, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* okno = qobject_cast<frmAktualizaciaZamku*>(w);
      // The payload count paces the presses: the first waits for 7 payloads, the second for 7 + 2
      // * 1 = 9, so the second proves that the run went on after No. After two presses the timer
      // does nothing more.
      if (!okno || kliky >= 2 || sim->Payloads(1).size() < size_t(7 + 2 * kliky)) continue;
      // Counted before the click, so that a timeout arriving while the click is being handled does
      // not press again for the same step.
      ++kliky;
      QTest::mouseClick(okno->findChild<QPushButton*>(QStringLiteral("cmdPrerusit")), Qt::LeftButton);
    }
  });
  t.start(1);
  EXPECT_FALSE(AktualizovatZamok(1));
  EXPECT_EQ(boxes.texts(), QStringList(2, QStringLiteral("Prerušiť konfiguráciu zámku?")));
  EXPECT_EQ(boxes.shown()[0].defaultButton, 1);
  // Fewer than five keys reached the lock, and the device stays marked, so an interrupted run is
  // still due for an update.
  EXPECT_LT(sim->DeviceState(1).keys.size(), 5u);
  EXPECT_TRUE(marked(1));
}

TEST_F(frmAktualizaciaDBKlucovZariadeniTest, TheCheckWindowAnswersEachEntry) {
  zariadenie(1, QStringLiteral("Vchod"));
  zariadenie(2, QStringLiteral("Chodba"));
  device(7, 4);
  mark(7, true);
  // The only marked device is the battery module 7. It counts when the argument is true and is
  // passed over when it is false.
  EXPECT_FALSE(ZistiCiTrebaAktualizovatKluceNaNiektorychZariadeniach(false));
  EXPECT_TRUE(ZistiCiTrebaAktualizovatKluceNaNiektorychZariadeniach(true));
  // The list starts with a 0 that is no device's address and is there even when nothing is marked,
  // so a caller must not take a non-empty list as work to do.
  EXPECT_EQ(ZistiSietoveAdresyZariadeniNaAktualizaciu(), std::vector<int>({0, 7}));
  mark(7, false);
  EXPECT_EQ(ZistiSietoveAdresyZariadeniNaAktualizaciu(), std::vector<int>{0});
  EXPECT_FALSE(ZistiCiTrebaAktualizovatZariadenie(1));
  mark(2, true);
  EXPECT_TRUE(ZistiCiTrebaAktualizovatZariadenie(2));
  // An address without a device is answered with false rather than with an error.
  EXPECT_FALSE(ZistiCiTrebaAktualizovatZariadenie(99));
}

// Pictures of the three windows when KALVORT_SCREENSHOT_DIR names a folder
// (scripts/screenshot runs it under Xvfb); otherwise they are only drawn.
TEST_F(frmAktualizaciaDBKlucovZariadeniTest, Screenshot) {
  const QString dir = qEnvironmentVariable("KALVORT_SCREENSHOT_DIR");
  const auto uloz = [&](const QPixmap& obraz, const QString& meno) {
    EXPECT_FALSE(obraz.isNull()) << meno.toStdString();
    // Without a folder the check for an empty picture still runs, so the windows are drawn in an
    // ordinary test run too.
    if (!dir.isEmpty()) {
      EXPECT_TRUE(obraz.save(dir + QLatin1Char('/') + meno + QStringLiteral(".png")));
    }
  };
  zariadenie(1, QStringLiteral("Hlavný vchod"));
  zariadenie(2, QStringLiteral("Chodba 2. poschodie"));
  zariadenie(14, QStringLiteral("Jedáleň - objednávač"));
  zariadenie(120, QStringLiteral("Dochádzka vrátnica"));
  mark(2, true);
  mark(120, true);
  frmAktualizaciaDBKlucovZariadeni zoznamOkno;
  zoznamOkno.show();
  QTest::qWait(50);
  uloz(zoznamOkno.grab(), QStringLiteral("frmAktualizaciaDBKlucovZariadeni"));

  // The job windows are drawn without being shown: their run starts at the
  // first activation.
  frmPrevereniePotrebyAktualizacie kontrola{ParametreKontrolyAktualizacie{}};
  kontrola.findChild<QLabel*>(QStringLiteral("lblLog"))->setText(QStringLiteral("120 Dochádzka vrátnica"));
  ZobrazPriebeh(kontrola.findChild<QProgressBar*>(QStringLiteral("prgPriebeh")), 3, 4);
  uloz(kontrola.grab(), QStringLiteral("frmPrevereniePotrebyAktualizacie"));
  frmAktualizaciaZamku zamok(1);
  zamok.setWindowTitle(zamok.windowTitle() + QStringLiteral(":1-Hlavný vchod"));
  zamok.findChild<QLabel*>(QStringLiteral("lblLog"))->setText(QStringLiteral("Poslanie kľúča (1234/2000)"));
  // The label names the key being sent, the 1234th, while the bar counts those already finished,
  // 1233 of 2000.
  ZobrazPriebeh(zamok.findChild<QProgressBar*>(QStringLiteral("prgPriebeh")), 1233, 2000);
  uloz(zamok.grab(), QStringLiteral("frmAktualizaciaZamku"));
}

}  // namespace
