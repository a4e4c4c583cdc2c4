// The owner group list driven through its controls: the list and its member
// count, selection after a redraw, rename, delete, a new group and a group's
// properties through the properties window, and the report.

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "KeyWindowsFixture.h"
#include "keys/ui/KeyWindows.h"
#include "keys/ui/frmZoznamSkupinMajitelov.h"
#include "support/ui/ModalWindows.h"

namespace keystest {
namespace {

// Exercises the group list with three groups of known sizes: two keys in the first, none in the
// second, one in the third. The grid shows them sorted by name, so row numbers identify groups,
// and the label must follow the current row. Tests change groups through the buttons, the Delete
// key or the properties window, then compare the rows, the selection, the membership table and the
// change flag. Answers to boxes and steps for modal windows are queued before the click that needs
// them.
class frmZoznamSkupinMajitelovTest : public KeyWindowsTest {
 public:
  void SetUp() override {
    KeyWindowsTest::SetUp();
    zonedDevice(3, QStringLiteral("Vchod"));
    // The groups are inserted out of alphabetical order, so a sorted list cannot come from the
    // order of insertion. The names hold accented letters and are therefore decoded as UTF-8.
    for (const char* g : {"Údržba", "Byt O'Brien", "Garáž 2"}) group(QString::fromUtf8(g));
    key(kKlucA, QStringLiteral("Anna"));
    key(kKlucB, QStringLiteral("Boris"));
    member(kKlucA, kByt);
    member(kKlucB, kByt);
    // Key B belongs to two groups, so deleting or renaming one of them must leave its other
    // membership alone.
    member(kKlucB, QStringLiteral("Údržba"));
  }
  void group(const QString& g) {
    sql(QStringLiteral("INSERT INTO skupiny_majitelov_klucov (nazov_skupiny) VALUES (?)"), {g});
  }
  void member(const QString& id, const QString& g) {
    sql(QStringLiteral("INSERT INTO kluce_v_skupinach (identifikator_kluca, nazov_skupiny) VALUES (?, ?)"), {id, g});
  }
  QTableView* grid(QWidget& w) { return w.findChild<QTableView*>(QStringLiteral("grdFlexgrid")); }
  // Reads the first column from top to bottom, so one comparison covers both the names and their
  // order.
  QStringList rows(QWidget& w) {
    QStringList out;
    for (int r = 0; r < grid(w)->model()->rowCount(); ++r) out << grid(w)->model()->index(r, 0).data().toString();
    return out;
  }
  int current(QWidget& w) { return grid(w)->currentIndex().row(); }
  QString count(QWidget& w) { return w.findChild<QLabel*>(QStringLiteral("lblPocetKlucovVSkupine"))->text(); }
  void click(QWidget& w, const char* name) { w.findChild<QPushButton*>(QLatin1String(name))->click(); }

  const QString kByt = QStringLiteral("Byt O'Brien");
};

TEST_F(frmZoznamSkupinMajitelovTest, ListSelectionAndMemberCount) {
  frmZoznamSkupinMajitelov w;
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Skupiny majiteľov kľúčov"));
  EXPECT_EQ(grid(w)->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Názov skupiny"));
  EXPECT_EQ(rows(w), (QStringList{kByt, QStringLiteral("Garáž 2"), QStringLiteral("Údržba")}));
  // Opening the list selects the first row, and the count is filled in without a click.
  EXPECT_EQ(current(w), 0);
  EXPECT_EQ(count(w), QStringLiteral("Počet kľúčov v skupine: 2"));
  EXPECT_EQ(w.findChild<QPushButton*>(QStringLiteral("cmdPremenovatSkupinu"))->toolTip(),
            QStringLiteral("Stlačte toto tlačítko, ak si želáte premenovať skupinu"));

  grid(w)->setCurrentIndex(grid(w)->model()->index(2, 0));
  EXPECT_EQ(count(w), QStringLiteral("Počet kľúčov v skupine: 1"));
  // The name is compared exactly: another letter case selects no listed group.
  w.PrekresliZoznamSkupin(QStringLiteral("Garáž 2"));
  EXPECT_EQ(current(w), 1);
  EXPECT_EQ(count(w), QStringLiteral("Počet kľúčov v skupine: 0"));
  w.PrekresliZoznamSkupin(QStringLiteral("GARÁŽ 2"));
  // When the wanted name is not found, the selection falls back to the first row and is not left
  // empty.
  EXPECT_EQ(current(w), 0);
  EXPECT_EQ(grid(w)->selectionModel()->selectedRows().size(), 1);

  // Shown, it is maximised and the first row is selected after the fitting.
  w.show();
  EXPECT_TRUE(WaitUntil([&] { return w.isMaximized(); }));
  EXPECT_EQ(current(w), 0);
}

TEST_F(frmZoznamSkupinMajitelovTest, NoGroupsLeaveTheHeaderAlone) {
  sql(QStringLiteral("DELETE FROM skupiny_majitelov_klucov"));
  frmZoznamSkupinMajitelov w;
  EXPECT_EQ(grid(w)->model()->rowCount(), 0);
  EXPECT_EQ(grid(w)->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Názov skupiny"));
  // With no current group the label is blank; a group without keys shows the count 0 instead.
  EXPECT_EQ(count(w), QString());
  testing_support::ModalWindows okna;
  // None of these has a group to act on. The recorder stands ready, so a window opened by mistake
  // would be listed in okna.
  for (const char* b : {"cmdVlastnostiSkupiny", "cmdVymazatSkupinu", "cmdPremenovatSkupinu"}) click(w, b);
  QTest::keyClick(grid(w), Qt::Key_Delete);
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_TRUE(okna.shown().isEmpty());
}

TEST_F(frmZoznamSkupinMajitelovTest, RenameSelectsTheNewName) {
  frmZoznamSkupinMajitelov w;
  // The first name is already taken, so the refusal is acknowledged and the name is asked for
  // again; the second one is accepted. Its apostrophes would break a statement that quoted the
  // name itself.
  boxes.answerInput(QStringLiteral("Údržba")).answer(platform::MsgResult::OK).answerInput(QStringLiteral("Byt 'A'"));
  click(w, "cmdPremenovatSkupinu");
  EXPECT_EQ(boxes.texts(), (QStringList{QStringLiteral("Zadajte nový názov skupiny"),
                                        QStringLiteral("Už existuje skupina s názvom:Údržba"),
                                        QStringLiteral("Zadajte nový názov skupiny")}));
  EXPECT_EQ(rows(w), (QStringList{QStringLiteral("Byt 'A'"), QStringLiteral("Garáž 2"), QStringLiteral("Údržba")}));
  // The renamed group still sorts before the others, so it stays in row 0. Its count of 2 shows
  // that the members moved with the name.
  EXPECT_EQ(current(w), 0);
  EXPECT_EQ(count(w), QStringLiteral("Počet kľúčov v skupine: 2"));
  // The old name must be gone from the memberships, and the other group must be untouched.
  EXPECT_EQ(column(QStringLiteral("SELECT DISTINCT nazov_skupiny FROM kluce_v_skupinach ORDER BY 1")),
            (QStringList{QStringLiteral("Byt 'A'"), QStringLiteral("Údržba")}));
  // A rename does not change which keys belong together, so the change flag stays down.
  EXPECT_FALSE(gZmenaPriradeniaKlucov);
}

TEST_F(frmZoznamSkupinMajitelovTest, DeleteKeyAsksTheSameQuestion) {
  frmZoznamSkupinMajitelov w;
  grid(w)->setCurrentIndex(grid(w)->model()->index(2, 0));
  // The first question is refused, which must leave the group in the list and selected; otherwise
  // the button could not ask about the same group again.
  boxes.answer(platform::MsgResult::No);
  QTest::keyClick(grid(w), Qt::Key_Delete);
  boxes.answer(platform::MsgResult::Yes);
  click(w, "cmdVymazatSkupinu");
  EXPECT_EQ(boxes.texts(), (QStringList{QStringLiteral("Želáte si vymazať skupinu?\r\nNázov skupiny: Údržba"),
                                        QStringLiteral("Želáte si vymazať skupinu?\r\nNázov skupiny: Údržba")}));
  EXPECT_EQ(rows(w), (QStringList{kByt, QStringLiteral("Garáž 2")}));
  // The membership row of the deleted group goes with it, while key B stays in the other group.
  EXPECT_EQ(column(QStringLiteral("SELECT DISTINCT nazov_skupiny FROM kluce_v_skupinach")), QStringList{kByt});
  EXPECT_TRUE(gZmenaPriradeniaKlucov);
}

TEST_F(frmZoznamSkupinMajitelovTest, ANewGroupSavedIsSelected) {
  frmZoznamSkupinMajitelov w;
  testing_support::ModalWindows okna;
  okna.then([&](QWidget* vlastnosti) {
    auto* nazov = vlastnosti->findChild<QLineEdit*>(QStringLiteral("txtNazovSkupiny"));
    EXPECT_FALSE(nazov->isReadOnly());
    nazov->setText(QStringLiteral("Pivnica"));
    auto* zariadenia = vlastnosti->findChild<QListWidget*>(QStringLiteral("lstZariadenia"));
    Row(zariadenia, QStringLiteral("3-Vchod"))->setCheckState(Qt::Checked);
    // A successful save closes this window by itself, so no cmdNaspat click follows.
    vlastnosti->findChild<QPushButton*>(QStringLiteral("cmdOk"))->click();
  });
  click(w, "cmdNovaSkupina");
  EXPECT_EQ(okna.shown(), QStringList{QStringLiteral("frmVlastnostiSkupinyMajitelov")});
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_EQ(rows(w).size(), 4);
  // Compared by name: the new group sorts into the middle of the list, between the second and
  // third of the old ones.
  EXPECT_EQ(grid(w)->currentIndex().data().toString(), QStringLiteral("Pivnica"));
  EXPECT_EQ(count(w), QStringLiteral("Počet kľúčov v skupine: 0"));
  EXPECT_TRUE(gZmenaPriradeniaKlucov);
}

TEST_F(frmZoznamSkupinMajitelovTest, PropertiesOfTheSelectedGroup) {
  frmZoznamSkupinMajitelov w;
  grid(w)->setCurrentIndex(grid(w)->model()->index(2, 0));
  testing_support::ModalWindows okna;
  // Declared outside the step, because the window and its edit field may be gone by the time the
  // name is checked.
  QString nazov;
  okna.then([&](QWidget* vlastnosti) {
    nazov = vlastnosti->findChild<QLineEdit*>(QStringLiteral("txtNazovSkupiny"))->text();
    vlastnosti->findChild<QPushButton*>(QStringLiteral("cmdNaspat"))->click();
  });
  // The signal is emitted directly, so the test needs no shown window and no mouse position.
  emit grid(w)->doubleClicked(grid(w)->currentIndex());
  EXPECT_EQ(okna.shown(), QStringList{QStringLiteral("frmVlastnostiSkupinyMajitelov")});
  EXPECT_EQ(nazov, QStringLiteral("Údržba"));
  EXPECT_EQ(current(w), 2);  // nothing saved, nothing redrawn
  EXPECT_FALSE(gZmenaPriradeniaKlucov);
}

TEST_F(frmZoznamSkupinMajitelovTest, ReportOpensInTheEditor) {
  testing_support::RecordingDesktop desktop;
  // The clock is fixed because the file name carries the time, two digits each for year, month,
  // day, hour, minute and second; 10:15:30 gives the closing 101530.
  testing_support::TestClock hodiny(QDateTime(QDate(2026, 12, 13), QTime(10, 15, 30)));
  frmZoznamSkupinMajitelov w;
  boxes.answer(platform::MsgResult::OK);
  click(w, "cmdExportovatZoznamSkupin");
  // A fatal check, since the next line reads the first entry and an empty list would have none.
  ASSERT_EQ(desktop.files.size(), 1);
  EXPECT_TRUE(desktop.files[0].endsWith(QStringLiteral("/EXPORT/skupiny.261213101530.txt")));
  // The report is written in a single-byte Central European encoding, where E8 and ED are the two
  // accented letters. The literal is split after E8 because the following "e" is a hex digit and
  // would be read as part of the escape.
  EXPECT_TRUE(folder.read("EXPORT/skupiny.261213101530.txt")
                  .contains("Po\xE8"
                            "et skup\xEDn: 3\r\n"));
  EXPECT_EQ(boxes.shown().size(), 1u);
  // A busy cursor set during the export must have been taken off again by the time it ends.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(frmZoznamSkupinMajitelovTest, TheMainWindowsEntryOpensIt) {
  // Created before the call so that it is there to record the window that the free function opens.
  testing_support::ModalWindows okna;
  UkazZoznamSkupinMajitelov();
  EXPECT_EQ(okna.shown(), QStringList{QStringLiteral("frmZoznamSkupinMajitelov")});
}

}  // namespace
}  // namespace keystest
