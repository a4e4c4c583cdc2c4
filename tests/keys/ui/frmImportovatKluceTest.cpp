// The key import window driven through its controls: the file dialog at its
// first showing, the two assignment lists, the checks and a whole import
// with its progress painted as it runs.

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "KeyWindowsFixture.h"
#include "keys/ui/frmImportovatKluce.h"
#include "platform/Cp1250.h"

namespace keystest {
namespace {

using platform::MsgResult;

// Records the text of a progress bar at every painting of it.
class ZaznamKreslenia : public QObject {
 public:
  // Keeps a reference to the caller's list, so the list must be declared before this object and
  // outlive it.
  ZaznamKreslenia(QProgressBar* bar, QStringList& texty) : bar_(bar), texty_(texty) { bar->installEventFilter(this); }
  // The filter sees the paint event before the bar does and notes the text about to be drawn.
  // Returning false passes the event on, so the bar still paints itself.
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o == bar_ && e->type() == QEvent::Paint && bar_->isTextVisible()) texty_ << bar_->text();
    return false;
  }

 private:
  QProgressBar* bar_;
  QStringList& texty_;
};

// Prepares two devices, two groups and a key file on disk, then runs the import window from the
// file dialog to the rows it writes. Answers to dialogs are queued in boxes before the action that
// opens them, because a click returns only when the dialogs it raised are done. Each test selects
// entries in both assignment lists, to show that the hidden list is ignored.
class frmImportovatKluceTest : public KeyWindowsTest {
 public:
  void SetUp() override {
    KeyWindowsTest::SetUp();
    device(3, QStringLiteral("Vchod"));
    device(5, QString::fromUtf8("Garáž"));
    // The names are bound as parameters, so the apostrophe needs no doubling.
    for (const char* g : {"Byt 1", "O'Brien"})
      sql(QStringLiteral("INSERT INTO skupiny_majitelov_klucov (nazov_skupiny) VALUES (?)"), {QString::fromUtf8(g)});
    // The file is in code page 1250. Key 1 has a name and, through 1PO, floor 2; key 2 is an
    // identifier alone, so the import must accept an entry without a name.
    folder.write(QStringLiteral("zamok.zm"),
                 platform::toCp1250(QStringLiteral("[inicializacia]\r\nPocetKlucov=2\r\n1=") + kKlucA +
                                    QString::fromUtf8(" Ján Novák\r\n1PO=2\r\n2=") + kKlucB + QStringLiteral("\r\n")));
  }
  template <typename T>
  T* c(QWidget& w, const char* name) {
    // A function that returns a value cannot use ASSERT_TRUE, so an absent control is reported by
    // name and the caller gets null.
    T* x = w.findChild<T*>(QLatin1String(name));
    EXPECT_TRUE(x) << name;
    return x;
  }
  bool shown(QWidget& w, const char* name) { return !c<QWidget>(w, name)->isHidden(); }
  void select(QWidget& w, const char* list, const QString& text) {
    QListWidgetItem* r = Row(c<QListWidget>(w, list), text);
    // ASSERT leaves this helper only; the test that called it goes on.
    ASSERT_TRUE(r) << text.toStdString();
    r->setSelected(true);
  }
};

TEST_F(frmImportovatKluceTest, AsksForTheFileAtOnceAndImportsIntoTheSelectedGroups) {
  // Queued before the window exists, since showing it opens the file dialog without a click.
  boxes.answerFile(folder.file(QStringLiteral("zamok.zm")));
  frmImportovatKluce w;
  EXPECT_EQ(w.windowTitle(), QString::fromUtf8("Importovať kľúče"));
  EXPECT_TRUE(Indexed<QRadioButton>(&w, "optPriradenie", 0)->isChecked());
  EXPECT_TRUE(shown(w, "fraPriradenieDoSkupiny"));
  EXPECT_FALSE(shown(w, "fraPriradenieNaZariadenie"));
  EXPECT_EQ(c<QListWidget>(w, "lstZariadenia")->count(), 2);
  EXPECT_EQ(c<QListWidget>(w, "lstZariadenia")->item(1)->text(), QString::fromUtf8("5-Garáž"));
  EXPECT_EQ(c<QListWidget>(w, "lstSkupiny")->count(), 2);
  EXPECT_TRUE(c<QLabel>(w, "lblLog")->text().isEmpty());

  w.show();
  // The dialog opens some time after show(), so the test waits for the path to appear in the box.
  ASSERT_TRUE(WaitUntil([&] { return !c<QLineEdit>(w, "txtNazovSuboru")->text().isEmpty(); }));
  EXPECT_EQ(c<QLineEdit>(w, "txtNazovSuboru")->text(), folder.file(QStringLiteral("zamok.zm")));
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].kind, testing_support::ShownBox::Kind::File);
  EXPECT_FALSE(boxes.shown()[0].save);
  EXPECT_EQ(boxes.shown()[0].filter, QString::fromUtf8("Súbory zámkov (*.zm *.az);;Všetky súbory (*)"));

  // Each click toggles one entry.
  auto* skupiny = c<QListWidget>(w, "lstSkupiny");
  const QRect riadok = skupiny->visualItemRect(skupiny->item(1));
  // The clicks go to the viewport, whose coordinates visualItemRect() uses. Entry 1 is switched
  // on, entry 0 on, then entry 1 off, which leaves entry 0, "Byt 1", as the one selected group.
  QTest::mouseClick(skupiny->viewport(), Qt::LeftButton, {}, riadok.center());
  QTest::mouseClick(skupiny->viewport(), Qt::LeftButton, {}, skupiny->visualItemRect(skupiny->item(0)).center());
  EXPECT_EQ(skupiny->selectedItems().size(), 2);
  QTest::mouseClick(skupiny->viewport(), Qt::LeftButton, {}, riadok.center());
  EXPECT_EQ(skupiny->selectedItems().size(), 1);
  select(w, "lstZariadenia", QStringLiteral("3-Vchod"));  // hidden: not used

  // What the bar shows each time it is painted while the import runs.
  QStringList nakreslene;
  auto* bar = c<QProgressBar>(w, "prgPriebeh");
  // The recorder skips a bar without visible text, so paintings before the import leave the list
  // empty.
  EXPECT_FALSE(bar->isTextVisible());
  ZaznamKreslenia zaznam(bar, nakreslene);
  // Answers the closing message. The whole import runs inside the click below, so this cannot be
  // queued later.
  boxes.answer(MsgResult::OK);
  c<QPushButton>(w, "cmdOk")->click();
  nakreslene.removeDuplicates();  // a repaint may paint the bar more than once
  EXPECT_EQ(nakreslene, (QStringList{QStringLiteral("1/2"), QStringLiteral("2/2")}));
  EXPECT_EQ(boxes.texts().last(), QString::fromUtf8("Kľúče boli importované\r\nPočet nových kľúčov: 2"));
  EXPECT_EQ(w.result(), QDialog::Accepted);
  EXPECT_FALSE(w.isVisible());
  // Joins identifier and group into one string per row; two keys and one selected group give two
  // rows.
  EXPECT_EQ(column(QStringLiteral("SELECT identifikator_kluca & '>' & nazov_skupiny FROM kluce_v_skupinach "
                                  "ORDER BY identifikator_kluca")),
            (QStringList{kKlucA + QStringLiteral(">Byt 1"), kKlucB + QStringLiteral(">Byt 1")}));
  // Stays 0 although "3-Vchod" is selected, because the group option is the chosen one.
  EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM kluce_na_zariadeniach_priamo")).toInt(), 0);
  EXPECT_EQ(value(QStringLiteral("SELECT poschodie FROM zoznam_klucov WHERE identifikator_kluca = ?"), {kKlucA}),
            QVariant(QStringLiteral("2")));
  EXPECT_TRUE(gZmenaPriradeniaKlucov);
}

TEST_F(frmImportovatKluceTest, AFailedCheckKeepsTheWindowOpenOnTheOffendingControl) {
  boxes.answerFile(QString());  // the dialog at the first showing is cancelled
  frmImportovatKluce w;
  w.show();
  // A cancelled dialog leaves the box empty as it was, so the used-up answer is the sign that the
  // dialog has come and gone.
  ASSERT_TRUE(WaitUntil([&] { return boxes.pending() == 0; }));
  EXPECT_TRUE(c<QLineEdit>(w, "txtNazovSuboru")->text().isEmpty());

  boxes.answer(MsgResult::OK);
  c<QPushButton>(w, "cmdOk")->click();
  EXPECT_EQ(boxes.texts().last(), QString::fromUtf8("Treba si zvoliť existujúci súbor obsahujúci kľúče"));
  // focusWidget() names the window's focus target even when the window is not active, which
  // hasFocus() would require.
  EXPECT_EQ(w.focusWidget(), c<QWidget>(w, "txtNazovSuboru"));

  // The button opens the dialog again; the direct option shows the device list.
  boxes.answerFile(folder.file(QStringLiteral("zamok.zm")));
  c<QPushButton>(w, "cmdNazovSuboru")->click();
  EXPECT_EQ(c<QLineEdit>(w, "txtNazovSuboru")->text(), folder.file(QStringLiteral("zamok.zm")));
  Indexed<QRadioButton>(&w, "optPriradenie", 1)->click();
  EXPECT_FALSE(shown(w, "fraPriradenieDoSkupiny"));
  EXPECT_TRUE(shown(w, "fraPriradenieNaZariadenie"));
  select(w, "lstSkupiny", QStringLiteral("Byt 1"));  // hidden now: not enough
  boxes.answer(MsgResult::OK);
  c<QPushButton>(w, "cmdOk")->click();
  EXPECT_EQ(boxes.texts().last(), QString::fromUtf8("Treba priradiť kľúč do skupiny alebo priamo na zariadenie"));
  EXPECT_EQ(w.focusWidget(), c<QWidget>(w, "lstZariadenia"));
  EXPECT_TRUE(w.isVisible());

  // The same window goes on after two refused attempts; this selection supplies what the last
  // check asked for.
  select(w, "lstZariadenia", QString::fromUtf8("5-Garáž"));
  boxes.answer(MsgResult::OK);
  c<QPushButton>(w, "cmdOk")->click();
  EXPECT_FALSE(w.isVisible());
  // One row for each of the two keys, both on device 5. The group selected earlier gets none, as
  // the next check shows.
  EXPECT_EQ(column(QStringLiteral("SELECT sietova_adresa FROM kluce_na_zariadeniach_priamo")),
            (QStringList{QStringLiteral("5"), QStringLiteral("5")}));
  EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM kluce_v_skupinach")).toInt(), 0);
}

}  // namespace
}  // namespace keystest
