// The windows of remote opening offscreen: the exchange's progress window and
// its interrupt, the board (loading, dragging on the grid, new and deleted
// buttons, the table written at close), the button parameters, the longer
// opening, the key-triggered rules and their pictures.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "doors/DoorsFixture.h"
#include "doors/ui/DoorWindows.h"
#include "doors/ui/Prvok.h"
#include "doors/ui/frmDialkoveOtvaranieDveri.h"
#include "doors/ui/frmDialkoveOtvaranieNaPrilozenyKluc.h"
#include "doors/ui/frmDialkoveOtvaranieZmenaParametrov.h"
#include "doors/ui/frmDialkoveOtvorenieDveriKomunikacia.h"
#include "doors/ui/frmDialkoveOtvorenieNaDlhsiCas.h"
#include "support/ui/ModalWindows.h"
#include "support/ui/Snimka.h"

namespace doorstest {
namespace {

using platform::MsgResult;
using testing_support::UlozSnimku;

// Runs the door windows against a simulated bus, the fixture's database and scripted message
// boxes. A modal window blocks the call that opens it, so its handler and the answers to its boxes
// must be queued before that call. A test that talks to a device starts the bus and adds the
// device first. The tests then click, send mouse events or call the click handlers directly, and
// judge the outcome by the widgets, the texts of the boxes, the simulated device and the rows read
// back.
class DoorWindowsTest : public DoorsTest {
 public:
  // Stores a board button as if an earlier session had saved it, so it must be called before the
  // board is built. kod is the shortcut's character code, with 0 for no shortcut.
  void button(int adresa, const QString& popis, int x, int y, int kod) {
    sql(QStringLiteral("INSERT INTO dialkove_otvaranie_dveri (sietova_adresa, popis, pozicia_tlacitka_pixel_x, "
                       "pozicia_tlacitka_pixel_y, shortcut_keycode) VALUES (?, ?, ?, ?, ?)"),
        {adresa, popis, x, y, kod});
  }
  // Joins the columns of a row into one text, so a single comparison covers the whole row, for
  // example "5|Vchod|25|40|65".
  QStringList rows() {
    return column(
        QStringLiteral("SELECT sietova_adresa & '|' & popis & '|' & pozicia_tlacitka_pixel_x & '|' & "
                       "pozicia_tlacitka_pixel_y & '|' & shortcut_keycode FROM dialkove_otvaranie_dveri"));
  }
  // The same for the key-triggered rules, ordered by id so the expected list is stable.
  QStringList rows2() {
    return column(
        QStringLiteral("SELECT id & '|' & identifikator_kluca & '|' & sietova_adresa_na_otvorenie & '|' & "
                       "poznamky FROM dialkove_ovladanie_vyvolane_prilozenym_klucom ORDER BY id"));
  }
  // Sends one mouse event straight to the widget, with kde in its own coordinates. tlacidlo is the
  // button that caused the event and drzane the buttons held afterwards: a move has no causing
  // button, and a release of the last button holds none. sendEvent returns after the handler has
  // run, so the effect can be checked on the next line.
  static void mys(QWidget* w, QEvent::Type typ, Qt::MouseButton tlacidlo, Qt::MouseButtons drzane, QPoint kde) {
    QMouseEvent e(typ, QPointF(kde), w->mapToGlobal(QPointF(kde)), tlacidlo, drzane, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  }
  testing_support::ModalWindows modal;
};

TEST_F(DoorWindowsTest, TheProgressWindowOpensAndCanBeInterrupted) {
  startBus();
  sim->AddDevice(5, 1);
  // This handler runs while OtvoritDvere below is still inside the window, which is the moment the
  // log can be observed.
  modal.then([](QWidget* w) {
    EXPECT_EQ(w->objectName(), "frmDialkoveOtvorenieDveriKomunikacia");
    EXPECT_FALSE(w->windowFlags() & Qt::WindowCloseButtonHint);
    auto* log = prvok<QLabel>(w, "lblLog");
    // Waiting this way keeps the event loop running, so the exchange can progress and fill the
    // log. It gives up after 5 seconds.
    EXPECT_TRUE(QTest::qWaitFor([log] { return !log->text().isEmpty(); }, 5000));
    EXPECT_EQ(log->text(), QString::fromUtf8("Zatvorenie dverí"));
  });
  boxes.answer(MsgResult::OK);
  // With 0 as the second argument the call closes the door, as the log and the final message show.
  // The interrupted call further down passes -1 and opens it.
  EXPECT_TRUE(OtvoritDvere(5, 0, false));
  EXPECT_EQ(boxes.texts(), QStringList{QString::fromUtf8("Dvere boli zatvorené")});

  // An interrupt asked for during the wait still lets the command go out.
  boxes.clear();
  boxes.answer(MsgResult::Yes);
  modal.then([](QWidget* w) { QTest::mouseClick(prvok<QPushButton>(w, "cmdPrerusit"), Qt::LeftButton); });
  EXPECT_FALSE(OtvoritDvere(5, -1, false));
  EXPECT_EQ(boxes.texts(), QStringList{QString::fromUtf8("Prerušiť otvorenie dverí?")});
  EXPECT_EQ(boxes.shown()[0].defaultButton, 1);
  // The interrupted call returns false although the device did receive the opening. The count is 1
  // because the closing before it is not counted as an opening.
  EXPECT_EQ(sim->DeviceState(5).doorOpenings, 1);
}

TEST_F(DoorWindowsTest, TheBoardLoadsItsButtonsInsideAndOpensByClick) {
  startBus();
  sim->AddDevice(5, 1);
  // The stored x of 460 would put the button beyond the right edge. The board is 474 wide and the
  // button 89, so it is moved to 385, as 385 + 89 = 474. Its y is likewise reduced from 300 to
  // 261. Code 97 becomes the shortcut "a".
  button(5, QStringLiteral("Vchod"), 460, 300, 97);
  // A negative position is kept as stored: this button stays at x = -20, partly outside the left
  // edge.
  button(6, QStringLiteral("Dvor"), -20, 40, 0);
  frmDialkoveOtvaranieDveri doska;
  // Without permission to configure, both the configuration box and the button for adding must be
  // hidden, so the board can be used only for opening.
  doska.NastavKonfiguraciuPovolenu(false);
  doska.show();
  const auto t = doska.Tlacidla();
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(doska.width(), 474);
  EXPECT_EQ(t[0]->geometry(), QRect(385, 261, 89, 57));
  EXPECT_EQ(t[0]->skratka, "a");
  EXPECT_EQ(t[0]->toolTip(), QString::fromUtf8("Stlačte toto tlačítko, ak si želáte diaľkovo otvoriť 'Vchod'"));
  EXPECT_EQ(t[1]->pos(), QPoint(-20, 40));
  EXPECT_TRUE(t[1]->skratka.isEmpty());
  EXPECT_TRUE(prvok<QCheckBox>(&doska, "chkKonfiguracia")->isHidden());
  EXPECT_TRUE(prvok<QPushButton>(&doska, "cmdNoveTlacitko")->isHidden());

  boxes.answer(MsgResult::OK);
  // The click runs the whole exchange and returns after the progress window has closed, so the
  // answer to the final message is queued beforehand.
  QTest::mouseClick(t[0], Qt::LeftButton);
  EXPECT_EQ(sim->DeviceState(5).doorOpenings, 1);
  EXPECT_EQ(modal.shown(), QStringList{"frmDialkoveOtvorenieDveriKomunikacia"});
  doska.reject();
  EXPECT_EQ(rows().size(), 2);  // nothing changed, nothing written
}

TEST_F(DoorWindowsTest, DraggingSnapsAndTheTableIsRewrittenAtClose) {
  button(5, QStringLiteral("Vchod"), 20, 40, 65);
  button(6, QStringLiteral("Dvor"), 200, 40, 0);
  frmDialkoveOtvaranieDveri doska;
  doska.show();
  // Configuration mode changes what the left button does, from opening a door to dragging. The
  // yellow background and the other tooltip make that visible.
  QTest::mouseClick(prvok<QCheckBox>(&doska, "chkKonfiguracia"), Qt::LeftButton);
  EXPECT_EQ(doska.palette().color(QPalette::Window), QColor(255, 255, 0));
  EXPECT_TRUE(prvok<QPushButton>(&doska, "cmdNoveTlacitko")->isVisible());
  auto* t = doska.Tlacidla()[0];
  EXPECT_EQ(t->toolTip(),
            QString::fromUtf8("Stlačte ľavé tlačítko myši pre posúvanie, prípadne pravé tlačítko na vyvolanie menu"));
  auto* lbl = prvok<QLabel>(&doska, "lblPosuvanie");

  // Pressed and released in place: nothing changes.
  mys(t, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {10, 10});
  mys(t, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {10, 10});
  EXPECT_FALSE(doska.Zmenene());
  EXPECT_TRUE(modal.shown().isEmpty());  // a click in configuration mode opens no door

  mys(t, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {10, 10});
  EXPECT_TRUE(lbl->isVisible());
  EXPECT_EQ(lbl->text(), "Vchod");
  // The pointer moved by (7, 3), which would put the button at (27, 43). The label shows the
  // snapped place (25, 40), the multiples of 5 at or below those values.
  mys(t, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, {17, 13});
  EXPECT_EQ(lbl->pos(), QPoint(25, 40));
  EXPECT_EQ(t->pos(), QPoint(20, 40));  // the button waits for the release
  mys(t, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {17, 13});
  EXPECT_FALSE(lbl->isVisible());
  EXPECT_EQ(t->pos(), QPoint(25, 40));
  EXPECT_TRUE(doska.Zmenene());

  // The menu's delete, refused and then confirmed, on the second button.
  auto* druhe = doska.Tlacidla()[1];
  // The right press chooses the button as well as opening the menu. The delete handler then works
  // on that chosen button, so this step has to come first.
  mys(druhe, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, {5, 5});
  EXPECT_EQ(doska.ZvoleneTlacidlo(), druhe);
  // The menu is closed and its handler called directly, which spares the test from clicking an
  // item in a popup.
  doska.Menu()->hide();
  boxes.answer(MsgResult::No);
  doska.mnuVymazanieTlacitka_Click();
  EXPECT_EQ(doska.Tlacidla().size(), 2u);
  // The refusal leaves the choice in place, so the second call asks about the same button, "Dvor".
  boxes.answer(MsgResult::Yes);
  doska.mnuVymazanieTlacitka_Click();
  EXPECT_EQ(boxes.texts().last(), QString::fromUtf8("Želáte si vymazať tlačítko 'Dvor'"));
  EXPECT_EQ(doska.Tlacidla().size(), 1u);

  // A new button left with "Naspäť" is stored as device 0 without a shortcut.
  modal.then([](QWidget* w) {
    EXPECT_EQ(prvok<QLineEdit>(w, "txtPopis")->text(), QString::fromUtf8("Nové tlačítko"));
    QTest::mouseClick(prvok<QPushButton>(w, "cmdCancel"), Qt::LeftButton);
  });
  QTest::mouseClick(prvok<QPushButton>(&doska, "cmdNoveTlacitko"), Qt::LeftButton);
  EXPECT_EQ(modal.shown(), QStringList{"frmDialkoveOtvaranieZmenaParametrov"});
  // Closing the board writes the changes. The dragged button has its snapped position, the deleted
  // one is gone and the new one is appended.
  doska.reject();
  EXPECT_EQ(rows(), (QStringList{"5|Vchod|25|40|65", QString::fromUtf8("0|Nové tlačítko|0|0|0")}));
}

TEST_F(DoorWindowsTest, ButtonParametersAreCheckedAndChangeOnlyTheButton) {
  device(17, 1, QStringLiteral("Blok-2"));
  device(5, 3, QStringLiteral("Vchod"));
  device(2, 2, QStringLiteral("Jedáleň"));
  frmDialkoveOtvaranieDveri doska;
  // Declared after the board that is its parent, so it is destroyed first and removes itself from
  // the board's children. In the reverse order the board would delete an object that lives on the
  // stack.
  TlacidloDveriNaDoske t(&doska);
  t.setText(QStringLiteral("Staré"));
  t.sietovaAdresa = 9;  // not in the list
  frmDialkoveOtvaranieZmenaParametrov okno(&t, &doska);
  auto* popis = prvok<QLineEdit>(&okno, "txtPopis");
  auto* adresa = prvok<QComboBox>(&okno, "cboSietovaAdresa");
  auto* klavesa = prvok<QLineEdit>(&okno, "txtRychlaKlavesa");
  // Three devices exist but two are offered: the one created with 2 as its second argument is left
  // out. As address 9 is not among them, nothing is preselected.
  EXPECT_EQ(adresa->count(), 2);
  EXPECT_EQ(adresa->itemText(1), "Blok-2 -17");
  EXPECT_EQ(adresa->currentIndex(), -1);
  EXPECT_EQ(klavesa->maxLength(), 1);

  popis->setText(QStringLiteral("   "));
  // Two refusals follow, so two answers are queued: first for the blank description, then for the
  // missing address.
  boxes.answer(MsgResult::OK).answer(MsgResult::OK);
  okno.cmdOk_Click();
  popis->setText(QStringLiteral("  Brána "));
  okno.cmdOk_Click();
  EXPECT_EQ(boxes.texts(), (QStringList{QString::fromUtf8("Treba zadať popis(text na tlačítku)"),
                                        QString::fromUtf8("Treba si zvoliť sieťovú adresu")}));
  // The button keeps its old text because values are copied to it only when the whole input is
  // accepted. The refused shortcut below must leave it untouched for the same reason.
  EXPECT_EQ(t.text(), QString::fromUtf8("Staré"));
  adresa->setCurrentIndex(1);
  // A shortcut the page cannot store is refused, not dropped.
  t.skratka = QStringLiteral("B");
  klavesa->setText(QString::fromUtf8("ж"));
  boxes.answer(MsgResult::OK);
  okno.cmdOk_Click();
  EXPECT_EQ(boxes.texts().size(), 3);
  EXPECT_EQ(boxes.texts().last(),
            QString::fromUtf8("Treba zadať korektnú rýchlu klávesu (znak kódovej stránky Windows-1250)"));
  EXPECT_EQ(okno.focusWidget(), klavesa);
  EXPECT_EQ(t.text(), QString::fromUtf8("Staré"));
  EXPECT_EQ(t.skratka, QStringLiteral("B"));
  // A space counts as no shortcut, so it is accepted and clears the earlier "B". The description
  // is stored without its surrounding spaces.
  klavesa->setText(QStringLiteral(" "));
  okno.cmdOk_Click();
  EXPECT_EQ(t.text(), QString::fromUtf8("Brána"));
  EXPECT_EQ(t.sietovaAdresa, 17);
  EXPECT_TRUE(t.skratka.isEmpty());
  EXPECT_EQ(t.toolTip(), QString::fromUtf8("Stlačte toto tlačítko, ak si želáte diaľkovo otvoriť 'Brána'"));

  // Reopened, the button's device is chosen; "Naspäť" changes nothing.
  modal.then([](QWidget* w) {
    EXPECT_EQ(prvok<QComboBox>(w, "cboSietovaAdresa")->currentText(), "Blok-2 -17");
    prvok<QLineEdit>(w, "txtPopis")->setText(QStringLiteral("Iné"));
    QTest::mouseClick(prvok<QPushButton>(w, "cmdCancel"), Qt::LeftButton);
  });
  // False tells the caller that the dialog was left without accepting, and the text typed in it is
  // dropped.
  EXPECT_FALSE(frmDialkoveOtvaranieZmenaParametrov::ZmodifikujParametre(&t, &doska));
  EXPECT_EQ(t.text(), QString::fromUtf8("Brána"));
}

TEST_F(DoorWindowsTest, TheLongerOpeningChecksThenSendsTheMinutes) {
  startBus();
  sim->AddDevice(5, 1);
  device(5, 1, QStringLiteral("Vchod"));
  frmDialkoveOtvorenieNaDlhsiCas okno;
  auto* adresa = prvok<QComboBox>(&okno, "cboSietovaAdresa");
  auto* minuty = prvok<QLineEdit>(&okno, "txtCasOtvoreniaVMinutach");
  EXPECT_EQ(adresa->currentIndex(), -1);
  EXPECT_EQ(minuty->text(), "30");
  const QString zle = QString::fromUtf8("Zadajte čas otvorenia v minutách <0;240>\r\n(0 je predčasné zatvorenie)");
  // The minutes already hold a valid 30, so this first refusal can come only from the missing
  // device.
  boxes.answer(MsgResult::OK);
  okno.cmdOk_Click();
  adresa->setCurrentIndex(0);
  // 241 and -1 lie just outside the range of 0 to 240. The empty text and letters must get the
  // same message, not be read as 0, which would be a closing.
  for (const char* text : {"241", "-1", "", "abc"}) {
    minuty->setText(QLatin1String(text));
    boxes.answer(MsgResult::OK);
    okno.cmdOk_Click();
  }
  EXPECT_EQ(boxes.texts(), (QStringList{QString::fromUtf8("Zvoľte si zariadenie, ktoré si želáte diaľkovo otvoriť"),
                                        zle, zle, zle, zle}));
  // None of the refused attempts may have reached the bus.
  EXPECT_TRUE(sim->Payloads(5).empty());
  minuty->setText(QStringLiteral("30"));
  boxes.answer(MsgResult::OK);
  okno.cmdOk_Click();
  // The minutes go out as three digits, so 30 is padded to "030".
  EXPECT_EQ(sim->Payloads(5), std::vector<QByteArray>{"O=030"});
  EXPECT_EQ(okno.result(), QDialog::Accepted);
}

TEST_F(DoorWindowsTest, KeyRulesAreAddedCheckedSelectedAndDeleted) {
  frmDialkoveOtvaranieNaPrilozenyKluc okno;
  auto* vymazat = prvok<QPushButton>(&okno, "cmdVymazatKluc");
  EXPECT_FALSE(vymazat->isEnabled());
  // Typed: a wrong identifier is explained and asked again, as is an address.
  boxes.answer(MsgResult::No)
      .answerInput(QStringLiteral("123"))
      .answer(MsgResult::OK)
      .answerInput(QStringLiteral(" ") + kKluc + QStringLiteral(" "))
      .answerInput(QStringLiteral("255"))
      .answer(MsgResult::OK)
      .answerInput(QStringLiteral("254"))
      .answerInput(QStringLiteral(" Brána "));
  okno.cmdNovyKluc_Click();
  EXPECT_EQ(boxes.pending(), 0u);
  EXPECT_TRUE(boxes.texts().contains(QStringLiteral("Nekorektná sieťová adresa")));
  // The boxes shown so far are the opening question (0), the input "123" (1), its explanation (2)
  // and the repeated input (3), so index 3 is where the earlier text must reappear.
  EXPECT_EQ(boxes.shown()[3].defaultText, "123");  // the previous answer is offered again
  // Address 255 was refused and 254 taken. The key and the note were typed with spaces around them
  // and are stored without.
  EXPECT_EQ(rows2(), QStringList{QStringLiteral("1|") + kKluc + QStringLiteral("|254|Brána")});
  EXPECT_EQ(okno.AktualnePravidlo(), 1);
  EXPECT_TRUE(vymazat->isEnabled());

  // An empty address ends the addition without a rule.
  boxes.clear();
  // The empty last input stands for leaving the address box blank. The rule added before must
  // remain the only one.
  boxes.answer(MsgResult::No).answerInput(kKluc).answerInput(QString());
  okno.cmdNovyKluc_Click();
  EXPECT_EQ(rows2().size(), 1);

  // Emptied so that index 0 below is the question about deletion and not a box from the additions.
  boxes.clear();
  boxes.answer(MsgResult::No);
  okno.cmdVymazatKluc_Click();
  EXPECT_EQ(boxes.shown()[0].defaultButton, 1);
  boxes.answer(MsgResult::Yes);
  okno.cmdVymazatKluc_Click();
  EXPECT_TRUE(rows2().isEmpty());
  // With the last rule gone there is nothing to delete, so the button is disabled again.
  EXPECT_FALSE(vymazat->isEnabled());
}

// Saves pictures of the windows and has no expectations of its own. The data is chosen to fill
// them: several buttons, with and without a shortcut, and two rules, one of them without a note.
TEST_F(DoorWindowsTest, Screenshot) {
  device(5, 1, QStringLiteral("Vchod"));
  device(17, 3, QStringLiteral("Dochádzka"));
  button(5, QStringLiteral("Vchod"), 20, 20, 65);
  button(17, QStringLiteral("Zadný vchod"), 130, 20, 0);
  button(5, QStringLiteral("Garáž"), 240, 20, 0);
  sql(QStringLiteral("INSERT INTO dialkove_ovladanie_vyvolane_prilozenym_klucom (id, identifikator_kluca, "
                     "sietova_adresa_na_otvorenie, poznamky) VALUES (1, ?, 5, 'Ján Novák 1'), (2, ?, 17, '')"),
      {kKluc, kKluc2});
  {
    frmDialkoveOtvaranieDveri doska;
    UlozSnimku(doska, QStringLiteral("frmDialkoveOtvaranieDveri"));
    // The first picture shows the board in normal use. This click switches it to configuration for
    // the second.
    QTest::mouseClick(prvok<QCheckBox>(&doska, "chkKonfiguracia"), Qt::LeftButton);
    UlozSnimku(doska, QStringLiteral("frmDialkoveOtvaranieDveri_konfiguracia"), false);
    frmDialkoveOtvaranieZmenaParametrov parametre(doska.Tlacidla()[0], &doska);
    UlozSnimku(parametre, QStringLiteral("frmDialkoveOtvaranieZmenaParametrov"));
  }
  frmDialkoveOtvorenieNaDlhsiCas dlhsi;
  UlozSnimku(dlhsi, QStringLiteral("frmDialkoveOtvorenieNaDlhsiCas"));
  frmDialkoveOtvorenieDveriKomunikacia komunikacia;
  // No exchange runs here, so the log text is set by hand to give the picture some content.
  prvok<QLabel>(&komunikacia, "lblLog")->setText(QString::fromUtf8("Otvorenie dverí"));
  UlozSnimku(komunikacia, QStringLiteral("frmDialkoveOtvorenieDveriKomunikacia"), false);
  frmDialkoveOtvaranieNaPrilozenyKluc pravidla;
  UlozSnimku(pravidla, QStringLiteral("frmDialkoveOtvaranieNaPrilozenyKluc"));
}

}  // namespace
}  // namespace doorstest
