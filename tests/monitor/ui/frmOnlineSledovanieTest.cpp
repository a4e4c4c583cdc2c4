/*
 * Drives the online monitoring window against a test database, an adjustable clock and queued
 * message box answers. Tests that need zones, devices or keys store them first, since the window
 * loads its zones when it is built. They then work it through synthetic mouse events, button
 * clicks or direct slot calls, and compare the widgets with the rows left in the zone tables.
 * Volania takes the place of the main window and logs what the monitor asks of it. Modal dialogs
 * block the call that opens them, so their handlers have to be queued beforehand.
 */
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include "common/FotkaMajitela.h"
#include "common/HesloSpravcu.h"
#include "link/OznamyLinky.h"
#include "link/Vypytovanie.h"
#include "monitor/MonitorFixture.h"
#include "monitor/ui/MonitorWindows.h"
#include "monitor/ui/frmOnlineSledovanie.h"
#include "monitor/ui/frmOnlineSledovanieModifikaciaParametrovZony.h"
#include "support/ui/ModalWindows.h"
#include "support/ui/Picture.h"
#include "support/ui/Snimka.h"
#include "ui/LoadedWindows.h"
#include "ui/ctlFotkaUzivatela.h"

namespace monitortest {
namespace {

// Picks one widget out of a group sharing an object name by its "index" property, which for zone
// widgets is the zone number. A widget without the property reads as 0, so index 0 would match it
// too. Yields null when nothing fits.
template <typename T = QWidget>
T* Indexed(QWidget* okno, const char* meno, int index) {
  for (T* w : okno->findChildren<T*>(QLatin1String(meno)))
    if (w->property("index").toInt() == index) return w;
  return nullptr;
}

template <typename T = QWidget>
T* Child(QWidget* okno, const char* meno) {
  return okno->findChild<T*>(QLatin1String(meno));
}

// The event is delivered synchronously, so expectations may follow at once. kde is in w's own
// coordinates; stlacene holds the buttons still down after the event, which is why a release
// passes NoButton there.
void Mouse(QWidget* w, QEvent::Type typ, QPoint kde, Qt::MouseButton tlacidlo, Qt::MouseButtons stlacene) {
  QMouseEvent e(typ, kde, w->mapToGlobal(kde), tlacidlo, stlacene, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

// Drags a handle by (dx, dy) with the left button.
void Drag(QWidget* uchytka, int dx, int dy) {
  // Move and release carry the same point in the handle's coordinates: Drag(w, 37, -23) presses at
  // (5, 5) and ends at (42, -18). Points outside the handle still reach it, as with a real mouse
  // grab.
  const QPoint start(5, 5);
  Mouse(uchytka, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
  Mouse(uchytka, QEvent::MouseMove, start + QPoint(dx, dy), Qt::NoButton, Qt::LeftButton);
  Mouse(uchytka, QEvent::MouseButtonRelease, start + QPoint(dx, dy), Qt::LeftButton, Qt::NoButton);
}

// The press alone is enough, because zones and their name labels react to it without waiting for a
// release.
void Click(QWidget* w) { Mouse(w, QEvent::MouseButtonPress, QPoint(2, 2), Qt::LeftButton, Qt::LeftButton); }

// Installs logging services while it lives and puts the previous ones, kept in stare, back at the
// end. Calls are logged in order, so tests can check the sequence too. The callbacks capture this,
// so the object must not be copied or moved while installed.
struct Volania {
  QStringList zaznam;
  SluzbyHlavnehoOkna stare;
  // Answer to the exit question: true keeps the station open, false lets leaving go on to the
  // password.
  bool zostat = false;
  Volania() {
    stare = NastavSluzbyHlavnehoOkna({[this] { zaznam << "o aplikacii"; },
                                      [this](int mode) {
                                        zaznam << QStringLiteral("otazka %1").arg(mode);
                                        return zostat;
                                      },
                                      [this] { zaznam << "koniec"; },
                                      [this](bool z) { zaznam << (z ? "administracia" : "bez administracie"); }});
  }
  ~Volania() { NastavSluzbyHlavnehoOkna(std::move(stare)); }
};

class frmOnlineSledovanieTest : public MonitorTest {
 public:
  // As fixture members, the clock and the services outlive the windows that tests create as
  // locals.
  testing_support::TestClock hodiny;
  Volania volania;

  QStringList zony() {
    return column(
        QStringLiteral("SELECT id_zony, oznacenie, px_left, px_top, px_width, px_height FROM "
                       "online_sledovanie_udalosti_zony ORDER BY id_zony"));
  }
  int journal(const char* text) {
    return column(QStringLiteral("SELECT udalost FROM zurnal WHERE udalost = ?"), {QString::fromUtf8(text)}).size();
  }
};

// Opened from the program, the window offers the way back and the editing switch; standalone, it
// offers exit, about and administrative mode instead. cmdNovaZona is hidden in both cases because
// editing has not been switched on yet.
TEST_F(frmOnlineSledovanieTest, ButtonsFollowTheMode) {
  struct Case {
    bool zAplikacie;
    std::vector<const char*> viditelne, skryte;
  } cases[] = {
      {true,
       {"cmdNaspat", "chkModifikaciaZon", "cmdPritomnost", "cmdDialkoveOtvaranieDveri"},
       {"cmdUkoncitAplikaciu", "cmdOAplikacii", "cmdAdministrativnyMod", "cmdAlarmy", "cmdNovaZona", "cmdPosuvanieZony",
        "cmdMenu", "cmdZvacsenieZony", "lblPrebiehaNacitanieStarychZaznamov"}},
      {false,
       {"cmdUkoncitAplikaciu", "cmdOAplikacii", "cmdAdministrativnyMod", "cmdAlarmy", "cmdPritomnost",
        "cmdDialkoveOtvaranieDveri"},
       {"cmdNaspat", "chkModifikaciaZon", "cmdNovaZona"}},
  };
  for (const auto& c : cases) {
    frmOnlineSledovanie okno(c.zAplikacie);
    okno.show();
    for (const char* m : c.viditelne) EXPECT_TRUE(Child(&okno, m)->isVisible()) << m;
    for (const char* m : c.skryte) EXPECT_FALSE(Child(&okno, m)->isVisible()) << m;
    // The exit button sits in the bottom-right corner with the canvas's margins.
    QWidget* koniec = Child(&okno, "cmdUkoncitAplikaciu");
    QWidget* plocha = Child(&okno, "picZony");
    // right() is the last pixel inside the widget, hence the + 1. With the canvas at x 8 in a
    // window 800 wide, the button's right() must be 791.
    EXPECT_EQ(koniec->geometry().right() + 1 + plocha->x(), okno.width());
    EXPECT_EQ(koniec->geometry().bottom() + 1 + plocha->y(), okno.height());
    EXPECT_EQ(Child(&okno, "cmdPritomnost")->x(), koniec->x());
    EXPECT_EQ(okno.property("bZAplikacie").toBool(), c.zAplikacie);
  }
}

TEST_F(frmOnlineSledovanieTest, FromTheProgramItIsModalAndBackReturns) {
  zone(1, QStringLiteral("A"), {0, 0, 145, 137});
  testing_support::ModalWindows okna;
  // UkazOnlineSledovanie(true) returns only after cmdNaspat has closed the window, so the handler
  // must be queued first, and the state of the open window can be checked only in here.
  okna.then([](QWidget* okno) {
    EXPECT_TRUE(okno->property("bZAplikacie").toBool());
    EXPECT_TRUE(JeOnlineSledovanieNacitane());
    EXPECT_FALSE(JeOnlineSledovanieSamostatne());
    okno->findChild<QPushButton*>(QStringLiteral("cmdNaspat"))->click();
  });
  UkazOnlineSledovanie(true);
  EXPECT_EQ(okna.shown(), QStringList({"frmOnlineSledovanie"}));
  EXPECT_FALSE(JeOnlineSledovanieNacitane());
  EXPECT_TRUE(volania.zaznam.isEmpty());  // nothing of the main window is touched
}

TEST_F(frmOnlineSledovanieTest, ZonesLoadClampedIntoTheCanvas) {
  zone(2, QStringLiteral("Vchod"), {10, 20, 145, 137});
  zone(5, QStringLiteral("Príliš veľká"), {50, 50, 5000, 4000});
  zone(7, QStringLiteral("Vpravo dole"), {5000, 4000, 100, 80});
  frmOnlineSledovanie okno(true);
  QWidget* plocha = Child(&okno, "picZony");
  ASSERT_TRUE(okno.picZona(2) && okno.picZona(5) && okno.picZona(7));
  EXPECT_EQ(okno.picZona(2)->geometry(), QRect(10, 20, 145, 137));
  // A zone larger than the canvas keeps its size and moves to (0, 0). One that fits but lies
  // outside is pulled back until its right and bottom edges meet those of the canvas.
  EXPECT_EQ(okno.picZona(5)->geometry(), QRect(0, 0, 5000, 4000));
  EXPECT_EQ(okno.picZona(7)->geometry(), QRect(plocha->width() - 100, plocha->height() - 80, 100, 80));
  EXPECT_EQ(Indexed<QLabel>(&okno, "lblNazovZony", 5)->text(), QString::fromUtf8("Príliš veľká"));
  // The window has not been shown, so isVisible() would be false for everything; isVisibleTo()
  // tells whether the photo would appear together with its zone.
  EXPECT_FALSE(Indexed(&okno, "FotkaUzivatela", 2)->isVisibleTo(okno.picZona(2)));
  // Moving zones 5 and 7 into the canvas while loading does not count as a change, so closing has
  // nothing to write.
  EXPECT_FALSE(okno.ZmenaZon());
  okno.close();
  EXPECT_EQ(zony().size(), 3);  // an unchanged layout is not written
  EXPECT_EQ(zony()[0], QStringLiteral("2|Vchod|10|20|145|137"));
}

TEST_F(frmOnlineSledovanieTest, LiveEventsReachTheWatchingZonesWithThePhotoForItsTime) {
  sql(QStringLiteral("DELETE FROM zoznam_klucov WHERE typ_systemoveho_kluca = 0"));
  device(7, QStringLiteral("Vchod A"));
  key(QStringLiteral("K1"), QStringLiteral("Eva"), QStringLiteral("3"), QStringLiteral("12"),
      ZlozZaznamFotky({QStringLiteral("png"), testing_support::Picture(40, 50)}));
  key(QStringLiteral("K2"), QStringLiteral("Juraj"));
  zone(1, QStringLiteral("Vstupy"), {0, 0, 200, 200});
  zone(2, QStringLiteral("Tiež vstupy"), {210, 0, 200, 200});
  zone(3, QStringLiteral("Výstupy"), {420, 0, 200, 200});
  // The arguments are zone, direction code and device address. Zones 1 and 2 watch code 1 on
  // device 7 and zone 3 watches code 2 there, so one entry event must fill two zones and leave the
  // third empty.
  watch(1, 1, 7);
  watch(2, 1, 7);
  watch(3, 2, 7);
  gIniSubor.setIniString(QStringLiteral("MAIN"), QStringLiteral("CAS_ZOBRAZENIA_OBRAZKU_V_ONLINE_SLEDOVANI"),
                         QStringLiteral("5"));
  frmOnlineSledovanie okno(false);
  okno.show();
  const QDateTime kedy(QDate(2026, 3, 4), QTime(7, 5, 9));
  emit Oznamy().udalostPreOnlineSledovanie(7, kedy, QStringLiteral("K1"), 1);
  // Day, month and hour have no leading zero, minutes and seconds take two digits: 7, 5, 9 becomes
  // 7:05:09.
  const QString text =
      QString::fromUtf8("4.3.2026 7:05:09\r\nvstup\r\nVchod A\r\nEva\r\nPoschodie:3\r\nČíslo bytu:12\r\n");
  for (int i : {1, 2}) {
    EXPECT_EQ(Indexed<QLabel>(&okno, "lblPoslednaUdalost", i)->text(), text);
    EXPECT_TRUE(Indexed(&okno, "FotkaUzivatela", i)->isVisible());
  }
  EXPECT_EQ(Indexed<QLabel>(&okno, "lblPoslednaUdalost", 3)->text(), QString());
  // The photo fills the zone below the event text.
  QWidget* fotka = Indexed(&okno, "FotkaUzivatela", 1);
  EXPECT_EQ(fotka->y(), Indexed(&okno, "lblPoslednaUdalost", 1)->geometry().bottom() + 1);
  EXPECT_EQ(fotka->geometry().bottom(), okno.picZona(1)->height() - 1);

  // With a display time of 5 the photo survives the tick at 4 seconds and is hidden at exactly 5.
  // The slot is called by hand, so the test does not wait in real time.
  hodiny.advanceSecs(4);
  okno.timSkrytieObrazku_Timer();
  EXPECT_TRUE(fotka->isVisible());
  hodiny.advanceSecs(1);
  okno.timSkrytieObrazku_Timer();
  EXPECT_FALSE(fotka->isVisible());

  // A key without a photo hides it; display time 0 keeps a photo until the next event.
  gIniSubor.setIniString(QStringLiteral("MAIN"), QStringLiteral("CAS_ZOBRAZENIA_OBRAZKU_V_ONLINE_SLEDOVANI"),
                         QStringLiteral("0"));
  // The display time was changed while the window was open and must already apply to this event,
  // so it cannot be read just once at construction.
  okno.ZobrazUdalost(7, kedy, QStringLiteral("K1"), 1);
  hodiny.advanceSecs(600);
  okno.timSkrytieObrazku_Timer();
  EXPECT_TRUE(fotka->isVisible());
  okno.ZobrazUdalost(7, kedy, QStringLiteral("K2"), 1);
  EXPECT_FALSE(fotka->isVisible());

  // Another code reaches no zone; the old-records notice follows the polling.
  okno.ZobrazUdalost(7, kedy.addSecs(60), QStringLiteral("K2"), 101);
  // The ignored event carried 7:06:09, a minute later than the others, so finding that time here
  // would give it away. The text of the previous K2 event has to stay.
  EXPECT_TRUE(Indexed<QLabel>(&okno, "lblPoslednaUdalost", 1)->text().contains(QStringLiteral("Juraj")));
  EXPECT_FALSE(Indexed<QLabel>(&okno, "lblPoslednaUdalost", 1)->text().contains(QStringLiteral("7:06:09")));
  // The label follows the flag at a timer tick, so one is made after each change. The flag is
  // global and is reset so that it does not carry over into other tests.
  gNacitavanieStarychZaznamov = true;
  okno.timSkrytieObrazku_Timer();
  EXPECT_TRUE(Child(&okno, "lblPrebiehaNacitanieStarychZaznamov")->isVisible());
  gNacitavanieStarychZaznamov = false;
  okno.timSkrytieObrazku_Timer();
  EXPECT_FALSE(Child(&okno, "lblPrebiehaNacitanieStarychZaznamov")->isVisible());

  // A minimised station comes back when a zone shows an event.
  okno.showMinimized();
  QTest::qWait(20);
  okno.ZobrazUdalost(7, kedy, QStringLiteral("K2"), 2);
  EXPECT_FALSE(okno.isMinimized());
  volania.zostat = true;  // the test's end closes nothing
}

TEST_F(frmOnlineSledovanieTest, HandlesMoveAndResizeOnTheGrid) {
  zone(1, QStringLiteral("A"), {100, 100, 145, 137});
  zone(2, QStringLiteral("B"), {300, 100, 145, 137});
  frmOnlineSledovanie okno(true);
  okno.show();
  auto* chk = Child<QPushButton>(&okno, "chkModifikaciaZon");
  QWidget* posun = Child(&okno, "cmdPosuvanieZony");
  QWidget* zvacsenie = Child(&okno, "cmdZvacsenieZony");
  QWidget* plocha = Child(&okno, "picZony");

  Click(okno.picZona(1));  // editing off: no handles
  EXPECT_FALSE(posun->isVisible());
  chk->click();
  EXPECT_TRUE(Child(&okno, "cmdNovaZona")->isVisible());
  Click(okno.picZona(1));
  EXPECT_TRUE(posun->isVisible());
  // Zone positions are relative to the canvas, while the handles are placed beside the canvas in
  // its parent, so plocha->pos() has to be added.
  EXPECT_EQ(posun->pos(), plocha->pos() + QPoint(100, 100));
  EXPECT_EQ(zvacsenie->geometry().bottomRight(), plocha->pos() + okno.picZona(1)->geometry().bottomRight());
  EXPECT_EQ(Child(&okno, "cmdMenu")->pos(), posun->pos() + QPoint(posun->width(), 0));

  Drag(posun, 37, -23);
  // (100 + 37, 100 - 23) is (137, 77), cut down to the grid of 10 as (130, 70); rounding to the
  // nearest step would give (140, 80).
  EXPECT_EQ(okno.picZona(1)->pos(), QPoint(130, 70));
  EXPECT_TRUE(okno.ZmenaZon());
  EXPECT_EQ(posun->pos(), plocha->pos() + QPoint(130, 70));  // the release puts the handles on the new corner
  Drag(posun, -500, -500);
  EXPECT_EQ(okno.picZona(1)->pos(), QPoint(0, 0));
  Drag(posun, 100000, 100000);
  // The far limit is cut down to the grid too, so a zone may stop up to 9 pixels short of the
  // edge. On a canvas 800 wide, 655 becomes 650 and the zone ends at 795.
  EXPECT_EQ(okno.picZona(1)->geometry().right() + 1, ZarovnajNaMriezku(plocha->width() - 145) + 145);

  // Returns the zone to (0, 0), which leaves room for the resizing that follows.
  Drag(posun, -100000, -100000);
  Drag(zvacsenie, -1000, -1000);
  EXPECT_EQ(okno.picZona(1)->size(), QSize(60, 10));  // the handle's size, down to the grid
  Drag(zvacsenie, 203, 95);
  // 60 + 203 = 263 and 10 + 95 = 105, both cut down to the grid.
  EXPECT_EQ(okno.picZona(1)->size(), QSize(260, 100));

  // Zone B selected through its name label: the handles go to B, the drag still moves A.
  Click(Indexed(&okno, "lblNazovZony", 2));
  EXPECT_EQ(posun->pos(), plocha->pos() + QPoint(300, 100));
  Drag(posun, 20, 20);
  EXPECT_EQ(okno.picZona(2)->pos(), QPoint(300, 100));
  EXPECT_EQ(okno.picZona(1)->pos(), QPoint(20, 20));
  EXPECT_EQ(posun->pos(), plocha->pos() + QPoint(20, 20));

  chk->click();
  EXPECT_FALSE(posun->isVisible());
  EXPECT_FALSE(Child(&okno, "cmdNovaZona")->isVisible());
  okno.close();
  EXPECT_EQ(zony(), QStringList({"1|A|20|20|260|100", "2|B|300|100|145|137"}));
}

TEST_F(frmOnlineSledovanieTest, NewZonePropertiesSaveAtOnceAndRenumber) {
  device(3, QStringLiteral("Vchod A"));
  device(15, QStringLiteral("Garáž"));
  zone(2, QStringLiteral("Druhá"), {0, 0, 145, 137});
  zone(5, QStringLiteral("Piata"), {200, 0, 145, 137});
  watch(5, 1, 3);
  frmOnlineSledovanie okno(true);
  okno.show();
  Child<QPushButton>(&okno, "chkModifikaciaZon")->click();

  testing_support::ModalWindows okna;
  okna.then([&](QWidget* dialog) {
    // The suggested number is one above the highest zone number, 5, and not the count of zones
    // plus one, which would be 3.
    EXPECT_EQ(Child<QLineEdit>(dialog, "txtOznacenieZony")->text(), QString::fromUtf8("Nová zóna 6"));
    auto* vstupy = Child<QListWidget>(dialog, "lstVstupy");
    auto* vystupy = Child<QListWidget>(dialog, "lstVystupy");
    ASSERT_EQ(vstupy->count(), 2);
    EXPECT_EQ(vstupy->item(0)->text(), QStringLiteral("3-Vchod A"));
    vystupy->item(1)->setCheckState(Qt::Checked);
    vstupy->item(0)->setCheckState(Qt::Checked);
    Child<QLineEdit>(dialog, "txtOznacenieZony")->setText(QStringLiteral("  Garáž  "));
    Child<QPushButton>(dialog, "cmdOk")->click();
  });
  Child<QPushButton>(&okno, "cmdNovaZona")->click();
  EXPECT_EQ(okna.shown(), QStringList({"frmOnlineSledovanieModifikaciaParametrovZony"}));
  EXPECT_FALSE(okno.ZmenaZon());
  // Saving closes the gaps in the numbering while keeping the order: 2, 5 and the new 6 become 1,
  // 2 and 3. The definitions must move along, so the watch of old zone 5 is found below as
  // "2|1|3".
  EXPECT_EQ(zony(), QStringList({"1|Druhá|0|0|145|137", "2|Piata|200|0|145|137", "3|Garáž|0|0|145|137"}));
  EXPECT_EQ(column(QStringLiteral("SELECT id_zony, smer_vstupu_kod, sietova_adresa FROM "
                                  "online_sledovanie_udalosti_definicie ORDER BY id_zony, smer_vstupu_kod")),
            QStringList({"2|1|3", "3|1|3", "3|2|15"}));
  // The open zones took the stored numbers: events land where the table says.
  EXPECT_EQ(Indexed<QLabel>(&okno, "lblNazovZony", 3)->text(), QString::fromUtf8("Garáž"));
  EXPECT_EQ(okno.VybranaZona(), 3);
  // Zones 2 and 3 both watch code 1 on device 3 and zone 1 watches nothing. Had the window kept
  // the old numbers, the texts would not land in these zones.
  okno.ZobrazUdalost(3, QDateTime(QDate(2026, 3, 4), QTime(8, 0)), QStringLiteral("X"), 1);
  EXPECT_FALSE(Indexed<QLabel>(&okno, "lblPoslednaUdalost", 2)->text().isEmpty());
  EXPECT_FALSE(Indexed<QLabel>(&okno, "lblPoslednaUdalost", 3)->text().isEmpty());
  EXPECT_TRUE(Indexed<QLabel>(&okno, "lblPoslednaUdalost", 1)->text().isEmpty());

  // An empty name is refused in the dialog; "Naspäť" then leaves the zone as it was.
  boxes.answer(platform::MsgResult::OK);
  // The refused OK leaves the modal dialog open, so the handler must also press cmdCancel, or the
  // call that opened the dialog would not return.
  okna.then([&](QWidget* dialog) {
    Child<QLineEdit>(dialog, "txtOznacenieZony")->setText(QStringLiteral("   "));
    Child<QPushButton>(dialog, "cmdOk")->click();
    EXPECT_TRUE(dialog->isVisible());
    Child<QPushButton>(dialog, "cmdCancel")->click();
  });
  okno.mnuVlastnostiZony_Click();
  EXPECT_EQ(boxes.texts(), QStringList({QString::fromUtf8("Zadajte označenie zóny")}));
  EXPECT_EQ(zony().last(), QString::fromUtf8("3|Garáž|0|0|145|137"));
}

TEST_F(frmOnlineSledovanieTest, DeleteAsksAndReachesTheDatabaseWithTheNextSave) {
  for (int i = 1; i <= 3; ++i) zone(i, QStringLiteral("Z%1").arg(i), {i * 150, 0, 145, 137});
  frmOnlineSledovanie okno(true);
  okno.show();
  Child<QPushButton>(&okno, "chkModifikaciaZon")->click();
  Click(okno.picZona(3));  // zone 3: selected and the drag target
  boxes.answer(platform::MsgResult::No).answer(platform::MsgResult::Yes);
  okno.mnuVymazatZonu_Click();
  ASSERT_TRUE(okno.picZona(3));
  okno.mnuVymazatZonu_Click();
  EXPECT_FALSE(okno.picZona(3));
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[0].text, QString::fromUtf8("Želáte si odstrániť zónu: Z3"));
  EXPECT_EQ(boxes.shown()[0].defaultButton, 1);
  EXPECT_FALSE(Child(&okno, "cmdPosuvanieZony")->isVisible());
  // The deleted zone is no drag target any more.
  Click(Indexed(&okno, "lblNazovZony", 1));
  // The label press selects zone 1 but does not make it the drag target, and the former target is
  // gone, so this drag moves nothing.
  Drag(Child(&okno, "cmdPosuvanieZony"), 50, 50);
  EXPECT_EQ(okno.picZona(1)->pos(), QPoint(150, 0));
  EXPECT_EQ(zony().size(), 3);
  okno.close();
  EXPECT_EQ(zony(), QStringList({"1|Z1|150|0|145|137", "2|Z2|300|0|145|137"}));
}

TEST_F(frmOnlineSledovanieTest, AFailedSaveIsShownAndTheLayoutStaysChanged) {
  zone(1, QStringLiteral("A"), {0, 0, 145, 137});
  frmOnlineSledovanie okno(true);
  okno.show();
  Child<QPushButton>(&okno, "chkModifikaciaZon")->click();
  Click(okno.picZona(1));
  Drag(Child(&okno, "cmdPosuvanieZony"), 40, 0);
  boxes.answer(platform::MsgResult::OK);
  // Failing the second call instead of the first lets part of the save run, so the unchanged row
  // below shows that a half-done save leaves nothing behind.
  jet::Database::FailNthCall(2);
  EXPECT_FALSE(okno.UlozZony());
  EXPECT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].icon, platform::MsgIcon::Critical);
  // The change flag has to survive the failure, because the layout is still unsaved and the second
  // UlozZony() must write it.
  EXPECT_TRUE(okno.ZmenaZon());
  EXPECT_EQ(zony(), QStringList({"1|A|0|0|145|137"}));
  EXPECT_TRUE(okno.UlozZony());
  EXPECT_EQ(zony(), QStringList({"1|A|40|0|145|137"}));
}

TEST_F(frmOnlineSledovanieTest, StandaloneStationIsLeftOnlyWithThePassword) {
  ZapisHesloSpravcu(gIniSubor, QStringLiteral("Vrátnik"));
  // With false the call returns while the window stays open, so the test looks it up among the
  // loaded windows. Opening it also logs "bez administracie".
  UkazOnlineSledovanie(false);
  auto* okno = qobject_cast<frmOnlineSledovanie*>(NacitaneOkno(QLatin1String("frmOnlineSledovanie")));
  ASSERT_TRUE(okno);
  EXPECT_TRUE(JeOnlineSledovanieSamostatne());
  EXPECT_EQ(volania.zaznam, QStringList({"bez administracie"}));

  testing_support::ModalWindows okna;
  // Queues a password for the next modal dialog, so it must run before the action that opens it.
  // Only the pointer is captured: pass strings that live until then, such as literals.
  const auto heslo = [&](const char* text) {
    okna.then([text](QWidget* dialog) {
      dialog->findChild<QLineEdit*>(QStringLiteral("txtHeslo"))->setText(QString::fromUtf8(text));
      dialog->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    });
  };
  // The exit question answered "stay": nothing else is asked.
  volania.zostat = true;
  Child<QPushButton>(okno, "cmdUkoncitAplikaciu")->click();
  EXPECT_TRUE(okno->isVisible());
  // A wrong password keeps the station.
  volania.zostat = false;
  heslo("zlé");
  boxes.answer(platform::MsgResult::OK);
  // Closing the window asks the question and then the password, as the exit button does; a refused
  // password cancels the close.
  okno->close();
  EXPECT_TRUE(okno->isVisible());
  EXPECT_EQ(boxes.texts(), QStringList({"Nekorektné heslo"}));
  // The administrative mode with the wrong, then the right password.
  heslo("zlé");
  boxes.answer(platform::MsgResult::OK);
  Child<QPushButton>(okno, "cmdAdministrativnyMod")->click();
  EXPECT_TRUE(okno->isVisible());
  EXPECT_EQ(journal("Nekorektné heslo pre administratívny mód"), 2);
  // Case and surrounding blanks do not matter: " VRÁTNIK " matches the stored "Vrátnik".
  heslo(" VRÁTNIK ");
  Child<QPushButton>(okno, "cmdAdministrativnyMod")->click();
  EXPECT_EQ(journal("Prepnutie do administratívneho módu"), 1);
  // The exit button asks with mode 1 and close() with mode 0, while the administrative mode skips
  // the question and goes straight to the password.
  EXPECT_EQ(volania.zaznam, QStringList({"bez administracie", "otazka 1", "otazka 0", "administracia"}));
  QTest::qWait(10);
  // The closed window is destroyed by a deferred delete, which must be delivered before it stops
  // counting as loaded. okno dangles from here on and is looked up again below.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(JeOnlineSledovanieNacitane());

  // Leaving the station with the right password goes through the normal shutdown.
  UkazOnlineSledovanie(false);
  okno = qobject_cast<frmOnlineSledovanie*>(NacitaneOkno(QLatin1String("frmOnlineSledovanie")));
  ASSERT_TRUE(okno);
  heslo("vrátnik");
  Child<QPushButton>(okno, "cmdUkoncitAplikaciu")->click();
  // mid(4) skips the four entries logged by the first station.
  EXPECT_EQ(volania.zaznam.mid(4), QStringList({"bez administracie", "otazka 1", "koniec"}));
  QTest::qWait(10);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(JeOnlineSledovanieNacitane());
}

TEST_F(frmOnlineSledovanieTest, Screenshot) {
  sql(QStringLiteral("DELETE FROM zoznam_klucov WHERE typ_systemoveho_kluca = 0"));
  device(1, QString::fromUtf8("Hlavný vchod"));
  device(2, QString::fromUtf8("Garáž"));
  key(QStringLiteral("K1"), QString::fromUtf8("Ľubica Šťastná"), QStringLiteral("3"), QStringLiteral("12"),
      ZlozZaznamFotky({QStringLiteral("png"), testing_support::Picture(120, 160)}));
  zone(1, QString::fromUtf8("Hlavný vchod"), {10, 10, 220, 300});
  zone(2, QString::fromUtf8("Garáž"), {250, 10, 220, 300});
  watch(1, 1, 1);
  watch(2, 2, 2);
  {
    // The enclosing block destroys this window before the zones are deleted, and the standalone
    // one is then built on an empty zone table.
    frmOnlineSledovanie okno(true);
    okno.show();
    okno.ZobrazUdalost(1, QDateTime(QDate(2026, 3, 4), QTime(7, 5, 9)), QStringLiteral("K1"), 1);
    Child<QPushButton>(&okno, "chkModifikaciaZon")->click();
    Click(okno.picZona(2));
    testing_support::UlozSnimku(okno, QStringLiteral("frmOnlineSledovanie"), false);
    frmOnlineSledovanieModifikaciaParametrovZony dialog(QString::fromUtf8("Garáž"), QStringLiteral("11,22,"));
    testing_support::UlozSnimku(dialog, QStringLiteral("frmOnlineSledovanieModifikaciaParametrovZony"));
  }
  sql(QStringLiteral("DELETE FROM online_sledovanie_udalosti_zony"));
  frmOnlineSledovanie samostatne(false);
  samostatne.show();
  gNacitavanieStarychZaznamov = true;
  samostatne.timSkrytieObrazku_Timer();
  gNacitavanieStarychZaznamov = false;
  testing_support::UlozSnimku(samostatne, QStringLiteral("frmOnlineSledovanie_samostatne"), false);
  volania.zostat = true;
}

}  // namespace
}  // namespace monitortest
