// The read-back windows driven through their controls against a simulated
// device on a real pseudo-terminal: the checks and confirmations of the
// configuration window, a whole read-back through the progress window, and
// its stop button.

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "KeyWindowsFixture.h"
#include "keys/ui/frmNacitanieIdentifikatorovKomunikacia.h"
#include "keys/ui/frmNacitanieIdentifikatorovKonfig.h"

namespace keystest {
namespace {

using platform::MsgResult;

// The two confirmations in the order the window asks them. Both tests that compare box texts use
// these constants, so a changed wording is corrected here once.
const QString kOtazka = QString::fromUtf8("Načítať databázu identifikátorov zo zariadenia?");
const QString kVarovanie = QString::fromUtf8(
    "Pozor!!! Táto funkcia sa má používať pri obnovení stratenej databázy identifikátorov zo zariadení.\r\n"
    "Pokračovať?");

// Puts a simulated device with two stored keys on the bus and lists it, with a second device, in
// the database. The tests follow the order the window keeps: source device, assignment, two
// confirmations, then the reading in a progress window. Results are checked at both ends, as the
// payloads the simulated device received and as the rows written.
class frmNacitanieIdentifikatorovKonfigTest : public KeyWindowsTest {
 public:
  void SetUp() override {
    KeyWindowsTest::SetUp();
    startBus();
    sim->AddDevice(4, 1);
    sim->SetCapacity(4, 1200);
    // The keys occupy positions 0 and 1 of 1200, which is why a read-back asks for K0000 and
    // K0001.
    sim->SetKey(4, 0, kKlucA.toLatin1());
    sim->SetKey(4, 1, kKlucB.toLatin1());
    device(4, QStringLiteral("Vchod"));
    // Device 6 exists in the database only; it can receive an assignment without being present on
    // the simulated bus.
    device(6, QString::fromUtf8("Garáž"));
    sql(QStringLiteral("INSERT INTO skupiny_majitelov_klucov (nazov_skupiny) VALUES ('Byt 1')"));
    // The doubled apostrophe is SQL quoting; the stored name is O'Brien.
    sql(QStringLiteral("INSERT INTO skupiny_majitelov_klucov (nazov_skupiny) VALUES ('O''Brien')"));
  }
  template <typename T>
  T* c(QWidget& w, const char* name) {
    T* x = w.findChild<T*>(QLatin1String(name));
    EXPECT_TRUE(x) << name;
    return x;
  }
  bool shown(QWidget& w, const char* name) { return !c<QWidget>(w, name)->isHidden(); }
  void select(QWidget& w, const char* list, const QString& text) {
    QListWidgetItem* r = Row(c<QListWidget>(w, list), text);
    ASSERT_TRUE(r) << text.toStdString();
    r->setSelected(true);
  }
  // The table name is joined into the SQL text because a name cannot be bound as a parameter; pass
  // fixed names only.
  int count(const QString& table) { return value(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt(); }
};

TEST_F(frmNacitanieIdentifikatorovKonfigTest, ChecksAndConfirmationsComeBeforeAnythingIsSent) {
  frmNacitanieIdentifikatorovKonfig w;
  w.show();
  EXPECT_EQ(w.windowTitle(), QString::fromUtf8("Načítanie identifikátorov"));
  auto* zdroj = c<QComboBox>(w, "cboZdrojoveZariadenie");
  EXPECT_EQ(zdroj->count(), 2);
  // No source is chosen in advance, so the first OK must stop at the device check.
  EXPECT_EQ(zdroj->currentIndex(), -1);
  EXPECT_EQ(zdroj->itemText(1), QString::fromUtf8("6-Garáž"));
  EXPECT_TRUE(Indexed<QRadioButton>(&w, "optPriradenie", 0)->isChecked());
  EXPECT_TRUE(shown(w, "fraPriradenieDoSkupiny"));
  EXPECT_FALSE(shown(w, "fraPriradenieNaZariadenie"));

  boxes.answer(MsgResult::OK);
  c<QPushButton>(w, "cmdOk")->click();
  EXPECT_EQ(boxes.texts().last(), QString::fromUtf8("Zvoľte si zariadenie z ktorého majú byť načítané identifikátory"));
  EXPECT_EQ(w.focusWidget(), zdroj);

  // Entry 0 is device 4, as entry 1 was seen to be device 6. With the source set, the next OK
  // reaches the assignment check.
  zdroj->setCurrentIndex(0);
  boxes.answer(MsgResult::OK);
  c<QPushButton>(w, "cmdOk")->click();
  EXPECT_EQ(boxes.texts().last(),
            QString::fromUtf8("Treba priradiť identifikátor do skupiny alebo priamo na zariadenie"));
  EXPECT_EQ(w.focusWidget(), c<QWidget>(w, "lstSkupiny"));

  // Groups selected, then the device option without a device: the message again.
  select(w, "lstSkupiny", QStringLiteral("Byt 1"));
  Indexed<QRadioButton>(&w, "optPriradenie", 1)->click();
  EXPECT_FALSE(shown(w, "fraPriradenieDoSkupiny"));
  EXPECT_TRUE(shown(w, "fraPriradenieNaZariadenie"));
  boxes.answer(MsgResult::OK);
  c<QPushButton>(w, "cmdOk")->click();
  EXPECT_EQ(boxes.texts().last(),
            QString::fromUtf8("Treba priradiť identifikátor do skupiny alebo priamo na zariadenie"));
  EXPECT_EQ(w.focusWidget(), c<QWidget>(w, "lstZariadenia"));

  // Anything but Yes to either question sends nothing.
  select(w, "lstZariadenia", QStringLiteral("4-Vchod"));
  // Empties the record, so that the indexes below count from the first confirmation.
  boxes.clear();
  // No ends the first click after one box. Yes and then Cancel take the second click to the
  // warning, which makes three boxes in all.
  boxes.answer(MsgResult::No);
  c<QPushButton>(w, "cmdOk")->click();
  boxes.answer(MsgResult::Yes).answer(MsgResult::Cancel);
  c<QPushButton>(w, "cmdOk")->click();
  EXPECT_EQ(boxes.texts(), (QStringList{kOtazka, kOtazka, kVarovanie}));
  EXPECT_EQ(boxes.shown()[0].icon, platform::MsgIcon::Question);
  EXPECT_EQ(boxes.shown()[0].defaultButton, 1);
  EXPECT_EQ(boxes.shown()[2].icon, platform::MsgIcon::Exclamation);
  EXPECT_EQ(boxes.shown()[2].defaultButton, 1);
  // Covers every OK pressed in this test: neither a failed check nor a declined question put a
  // frame on the bus.
  EXPECT_TRUE(sim->Frames().empty());
}

TEST_F(frmNacitanieIdentifikatorovKonfigTest, AReadBackAssignsOnlyToTheListOfTheChosenOption) {
  frmNacitanieIdentifikatorovKonfig w;
  w.show();
  c<QComboBox>(w, "cboZdrojoveZariadenie")->setCurrentIndex(0);
  select(w, "lstSkupiny", QStringLiteral("O'Brien"));  // kept, but the device option is chosen
  Indexed<QRadioButton>(&w, "optPriradenie", 1)->click();
  select(w, "lstZariadenia", QStringLiteral("4-Vchod"));
  select(w, "lstZariadenia", QString::fromUtf8("6-Garáž"));
  boxes.answer(MsgResult::Yes).answer(MsgResult::Yes);
  // The confirmations, the progress window and the writing all happen inside this click, so the
  // results can be checked straight after it.
  c<QPushButton>(w, "cmdOk")->click();

  EXPECT_EQ(boxes.texts(), (QStringList{kOtazka, kVarovanie}));
  QList<QByteArray> sent;
  // Copied into a QList so that it can be compared with a list literal.
  for (const QByteArray& p : sim->Payloads(4)) sent << p;
  // One request for the memory comes first, then one per stored key; the remaining positions of
  // the 1200 are not asked for.
  EXPECT_EQ(sent, (QList<QByteArray>{"M?", "K0000?", "K0001?"}));
  // Each row reads as identifier@address/zones. Two keys on two chosen devices make four rows,
  // with zone code 0 in each.
  EXPECT_EQ(column(QStringLiteral("SELECT identifikator_kluca & '@' & sietova_adresa & '/' & "
                                  "kod_povolenych_casovych_zon FROM kluce_na_zariadeniach_priamo "
                                  "ORDER BY identifikator_kluca, sietova_adresa")),
            (QStringList{kKlucA + QStringLiteral("@4/0"), kKlucA + QStringLiteral("@6/0"),
                         kKlucB + QStringLiteral("@4/0"), kKlucB + QStringLiteral("@6/0")}));
  // The selected group stays unused, because the option and not the selection decides which list
  // counts.
  EXPECT_EQ(count(QStringLiteral("kluce_v_skupinach")), 0);
  EXPECT_EQ(count(QStringLiteral("zoznam_klucov")), 2);
  EXPECT_TRUE(gZmenaPriradeniaKlucov);
  EXPECT_EQ(gPocitadloKomunikacie, 0);
  EXPECT_TRUE(w.isVisible());  // ready for another read-back
}

TEST_F(frmNacitanieIdentifikatorovKonfigTest, TheStopButtonEndsTheReadingWithNothingWritten) {
  // As long as the reply's 0.3 s deadline allows, so that the stop comes
  // before the first reply even when a loaded machine runs the watching
  // timer late.
  sim->SetReplyDelayMs(250);
  frmNacitanieIdentifikatorovKonfig w;
  w.show();
  c<QComboBox>(w, "cboZdrojoveZariadenie")->setCurrentIndex(0);
  select(w, "lstSkupiny", QStringLiteral("Byt 1"));
  // Two answers for the confirmations and a third for the question raised by the stop button.
  boxes.answer(MsgResult::Yes).answer(MsgResult::Yes).answer(MsgResult::Yes);
  QString popis;
  // Starts as true, so the check for false below also fails if the timer never found the window.
  bool zatvorene = true;
  // Once the window works (its progress line shows), try to close it, then stop it.
  QTimer hladaj;
  // The click on OK returns only after the progress window has ended, so the window has to be
  // reached from a timer that runs meanwhile.
  hladaj.setInterval(5);
  QObject::connect(&hladaj, &QTimer::timeout, [&] {
    for (QWidget* okno : QApplication::topLevelWidgets()) {
      // The top-level list also holds the configuration window and perhaps a progress window that
      // has not begun, so name, visibility and a filled log line are all required.
      if (okno->objectName() != QLatin1String("frmNacitanieIdentifikatorovKomunikacia") || !okno->isVisible() ||
          okno->findChild<QLabel*>(QStringLiteral("lblLog"))->text().isEmpty())
        continue;
      // Stopped before the button is pressed, since the question opens inside that click and a
      // further timeout could press the button again.
      hladaj.stop();
      popis = okno->windowTitle();
      // Closing must have no effect while the reading runs; isVisible() is read at once, before
      // the stop button can end the window.
      static_cast<QDialog*>(okno)->reject();
      zatvorene = !okno->isVisible();
      okno->findChild<QPushButton*>(QStringLiteral("cmdPrerusit"))->click();
    }
  });
  hladaj.start();
  c<QPushButton>(w, "cmdOk")->click();

  EXPECT_EQ(popis, QString::fromUtf8("Načítanie identifikátorov - komunikácia"));
  EXPECT_FALSE(zatvorene);
  // ASSERT, because the lines below index the third box.
  ASSERT_EQ(boxes.shown().size(), 3u);
  EXPECT_EQ(boxes.shown()[2].text, QString::fromUtf8("Prerušiť načítanie identifikátorov?"));
  EXPECT_EQ(boxes.shown()[2].icon, platform::MsgIcon::None);
  EXPECT_EQ(boxes.shown()[2].defaultButton, 1);
  EXPECT_EQ(sim->Payloads(4).size(), 1u);  // "M?" only
  // The keys are still unwritten when the stop arrives, so neither a key row nor the change flag
  // may remain.
  EXPECT_EQ(count(QStringLiteral("zoznam_klucov")), 0);
  EXPECT_FALSE(gZmenaPriradeniaKlucov);
  EXPECT_EQ(gPocitadloKomunikacie, 0);
}

}  // namespace
}  // namespace keystest
