// The key list driven through its controls: columns, marks and colours, the
// count, the photo of the selected row, the owner search, deletion, pick
// mode, and the redraw after a save.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "KeyWindowsFixture.h"
#include "keys/OznamyKlucov.h"
#include "keys/ui/frmZoznamKlucov.h"
#include "support/ui/ModalWindows.h"
#include "ui/ctlFotkaUzivatela.h"

namespace keystest {
namespace {

// Drives the key list over four keys whose marks, photo and owner names differ, so that each row
// can be recognised by its position. Rows are ordered by owner and then number: Adam, Chrapko,
// Zuzana 1, Zuzana 2, which are keys C, D, B and A in rows 0 to 3. The tests rely on these
// positions throughout. Redraws come from a direct call, from the change signal or from a save in
// the properties window. Modal windows block their caller, so the steps to run inside them are
// queued before they open.
class frmZoznamKlucovTest : public KeyWindowsTest {
 public:
  void SetUp() override {
    KeyWindowsTest::SetUp();
    // Key A gets the photo and the flag shown in column A, key B the flag shown in column H. With
    // the voice prompts below, row 3 carries two marks at once, row 1 one mark, and row 0 none.
    key(kKlucA, QStringLiteral("Zuzana"), 2, true, false, ZlozZaznamFotky({QStringLiteral("png"), Picture(100, 50)}));
    key(kKlucB, QStringLiteral("Zuzana"), 1, false, true);
    key(kKlucC, QStringLiteral("Adam"));
    key(kKlucD, QStringLiteral("Chrapko"));
    voicePrompt(kKlucD, 1);
    voicePrompt(kKlucA, 2);
  }
  QTableView* grid(QWidget& w) { return w.findChild<QTableView*>(QStringLiteral("grdFlexgrid")); }
  QString cell(QWidget& w, int r, int c, int role = Qt::DisplayRole) {
    return grid(w)->model()->index(r, c).data(role).toString();
  }
  // The brush is read from column 0 and stands for the row. An uncoloured row has no brush in the
  // model, so its absence is tested with isValid() and not through this helper.
  QColor colour(QWidget& w, int r) {
    return grid(w)->model()->index(r, 0).data(Qt::BackgroundRole).value<QBrush>().color();
  }
  int current(QWidget& w) { return grid(w)->currentIndex().row(); }
  ctlFotkaUzivatela* photo(QWidget& w) { return w.findChild<ctlFotkaUzivatela*>(QStringLiteral("ctlFotkaUzivatela1")); }
};

TEST_F(frmZoznamKlucovTest, ColumnsMarksColoursAndCount) {
  frmZoznamKlucov w;
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Zoznam kľúčov"));
  // This pointer is used again after the redraw below, so the redraw has to refill the same model
  // and not replace it.
  auto* m = grid(w)->model();
  ASSERT_EQ(m->rowCount(), 4);
  ASSERT_EQ(m->columnCount(), 7);
  QStringList hlavicky;
  for (int c = 0; c < 7; ++c) hlavicky << m->headerData(c, Qt::Horizontal).toString();
  EXPECT_EQ(hlavicky, (QStringList{QStringLiteral("Identifikátor kľúča"), QStringLiteral("Meno majiteľa"), "P", "B",
                                   QStringLiteral("Poznámka"), "A", "V"}));
  // Name and number are joined with a space even when there is no number, which leaves the
  // trailing space.
  EXPECT_EQ(cell(w, 0, 1), QStringLiteral("Adam "));
  EXPECT_EQ(cell(w, 1, 0), kKlucD);
  EXPECT_EQ(cell(w, 1, 6), QStringLiteral("V"));
  EXPECT_EQ(colour(w, 1), QColor(0, 255, 0));
  EXPECT_EQ(cell(w, 3, 1), QStringLiteral("Zuzana 2"));
  EXPECT_EQ(cell(w, 3, 5), QStringLiteral("A"));
  EXPECT_EQ(cell(w, 3, 6), QStringLiteral("V"));
  // The row has both the A and the V mark; red for A takes precedence over the green that V alone
  // gives in row 1.
  EXPECT_EQ(colour(w, 3), QColor(255, 0, 0));
  EXPECT_FALSE(m->index(0, 0).data(Qt::BackgroundRole).isValid());
  EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("lblCelkovyPocetKlucovVSysteme"))->text(),
            QStringLiteral("Celkový počet kľúčov: 4"));
  EXPECT_TRUE(w.findChild<QPushButton*>(QStringLiteral("cmdVolba"))->isHidden());

  // With a voting application on, the voting column and its yellow rows.
  gIniSubor.setIniBool(QStringLiteral("POVOLENE_FUNKCIE"), QStringLiteral("HLASOVACI_SYSTEM"), true);
  // The setting has no effect on a list already drawn; the redraw is what adds the eighth column.
  w.PrekresliZoznamKlucov(QString());
  ASSERT_EQ(m->columnCount(), 8);
  EXPECT_EQ(m->headerData(7, Qt::Horizontal).toString(), QStringLiteral("H"));
  EXPECT_EQ(cell(w, 2, 7), QStringLiteral("H"));
  EXPECT_EQ(colour(w, 2), QColor(255, 255, 0));
}

TEST_F(frmZoznamKlucovTest, PhotoFollowsTheSelectedRow) {
  frmZoznamKlucov w;
  w.show();
  ASSERT_TRUE(WaitUntil([&] { return w.isMaximized() || w.isVisible(); }));
  // Passing an identifier makes the redraw select that key: A is in the last row, and its photo
  // appears with it.
  w.PrekresliZoznamKlucov(kKlucA);
  EXPECT_EQ(current(w), 3);
  EXPECT_FALSE(photo(w)->isHidden());
  EXPECT_EQ(photo(w)->Fotka(), (FotkaMajitela{QStringLiteral("png"), Picture(100, 50)}));
  // Adam's key has no photo, so the control is hidden and does not keep showing the previous
  // picture.
  grid(w)->setCurrentIndex(grid(w)->model()->index(0, 0));
  EXPECT_TRUE(photo(w)->isHidden());
  // A key stored in capitals is not reselected: the wanted identifier is lower-cased.
  sql(QStringLiteral("UPDATE zoznam_klucov SET identifikator_kluca = ? WHERE identifikator_kluca = ?"),
      {kKlucC.toUpper(), kKlucC});
  // The result is checked right after the emit, so the list must redraw within the signal call.
  // With no match nothing is selected, not even the first row.
  emit OznamyKlucovSystemu().zoznamKlucovZmeneny(kKlucC.toUpper());
  EXPECT_FALSE(grid(w)->selectionModel()->hasSelection());
  emit OznamyKlucovSystemu().zoznamKlucovZmeneny(kKlucB);
  EXPECT_EQ(current(w), 2);
}

TEST_F(frmZoznamKlucovTest, OwnerSearch) {
  frmZoznamKlucov w;
  auto* hladanie = w.findChild<QLineEdit*>(QStringLiteral("txtHladanieMajitelaKluca"));
  EXPECT_EQ(hladanie->toolTip(), QStringLiteral("Zadajte niekoľko začiatočných písmen mena majiteľa"));
  // Both Zuzana rows match and the first is taken. The search finds the first owner sorting at or
  // after the text, not just names that begin with it.
  QTest::keyClicks(hladanie, QStringLiteral("zu"));
  EXPECT_EQ(current(w), 2);
  // In Slovak order "ch" is a letter of its own after "h", so the first owner not before "h" is
  // Chrapko in row 1. Plain character order would put Chrapko before "h" and give row 2. The
  // change comes through setText, so the search must also react to text that was not typed.
  hladanie->setText(QStringLiteral("h"));  // ch comes after h
  EXPECT_EQ(current(w), 1);
  hladanie->setText(QStringLiteral("zz"));  // after every owner: no change
  EXPECT_EQ(current(w), 1);
  // An empty text sorts before all owners, so the first row is selected.
  hladanie->setText(QString());
  EXPECT_EQ(current(w), 0);
  EXPECT_EQ(grid(w)->selectionModel()->selectedRows().size(), 1);
}

TEST_F(frmZoznamKlucovTest, DeleteKeyOfTheGridDeletesTheSelectedKeys) {
  frmZoznamKlucov w;
  auto* g = grid(w);
  // Rows 3 and 2 selected from the bottom up.
  g->setCurrentIndex(g->model()->index(3, 0));
  // The range spans columns 0 to 6, so both rows are selected in full. ClearAndSelect drops the
  // selection that setCurrentIndex made.
  g->selectionModel()->select(QItemSelection(g->model()->index(2, 0), g->model()->index(3, 6)),
                              QItemSelectionModel::ClearAndSelect);
  boxes.answer(platform::MsgResult::Yes);
  QTest::keyClick(g, Qt::Key_Delete);
  // One question covers both keys; no further box follows the deletion.
  EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Želáte si vymazať označené kľúče?")});
  EXPECT_EQ(column(QStringLiteral("SELECT identifikator_kluca FROM zoznam_klucov ORDER BY identifikator_kluca")),
            (QStringList{kKlucD, kKlucC}));
  EXPECT_EQ(g->model()->rowCount(), 2);
  EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("lblCelkovyPocetKlucovVSysteme"))->text(),
            QStringLiteral("Celkový počet kľúčov: 2"));
  EXPECT_TRUE(gZmenaPriradeniaKlucov);
}

TEST_F(frmZoznamKlucovTest, NewKeySavedInThePropertiesWindowIsSelectedInTheList) {
  sql(QStringLiteral("INSERT INTO skupiny_majitelov_klucov (nazov_skupiny) VALUES ('Byt 1')"));
  const QString novy = QStringLiteral("021CB801000000A2");
  frmZoznamKlucov w;
  testing_support::ModalWindows okna;
  // The step is queued before the click, because the click returns only when the properties window
  // has closed. That window stays open after a successful save, so the step ends with cmdNaspat.
  okna.then([&](QWidget* vlastnosti) {
    vlastnosti->findChild<QLineEdit*>(QStringLiteral("txtIdentifikatorKluca"))->setText(novy);
    vlastnosti->findChild<QLineEdit*>(QStringLiteral("txtMenoMajitela"))->setText(QStringLiteral("Mária"));
    // The answers are used in the order the boxes appear: first the question about the missing
    // group, then the notice of the save.
    boxes.answer(platform::MsgResult::Yes).answer(platform::MsgResult::OK);  // no group; saved
    vlastnosti->findChild<QPushButton*>(QStringLiteral("cmdOk"))->click();
    vlastnosti->findChild<QPushButton*>(QStringLiteral("cmdNaspat"))->click();
  });
  w.findChild<QPushButton*>(QStringLiteral("cmdNovyKluc"))->click();
  EXPECT_EQ(okna.shown(), QStringList{QStringLiteral("frmVlastnostiKluca")});
  EXPECT_EQ(boxes.texts(), (QStringList{QStringLiteral("Kľúč nie je zaradený do žiadnej skupiny. Pokračovať?"),
                                        QStringLiteral("Nový kľúč bol vložený do databázy")}));
  EXPECT_EQ(grid(w)->model()->rowCount(), 5);
  // The identifier was entered with capitals but is stored in lower case, and the list must still
  // find and select it.
  EXPECT_EQ(cell(w, current(w), 0), novy.toLower());
  EXPECT_EQ(cell(w, current(w), 1), QStringLiteral("Mária "));
  EXPECT_EQ(gPocitadloKomunikacie, 0);
}

TEST_F(frmZoznamKlucovTest, EmptyRegister) {
  sql(QStringLiteral("DELETE FROM zoznam_klucov"));
  frmZoznamKlucov w;
  EXPECT_EQ(grid(w)->model()->rowCount(), 0);
  EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("lblCelkovyPocetKlucovVSysteme"))->text(),
            QStringLiteral("Celkový počet kľúčov: 0"));
  EXPECT_TRUE(photo(w)->isHidden());
  // The handlers are called directly, with no row to act on; they must return without a message
  // box.
  w.cmdVymazatKluc_Click();
  w.cmdVlastnostiKluca_Click();
  w.cmdUdalostiSKlucom_Click();
  EXPECT_TRUE(boxes.shown().empty());
}

// Each way of leaving the picker is tried in turn. A double click on row 1 returns key D, the
// button with row 0 current returns key C, and closing or going back returns an empty string.
TEST_F(frmZoznamKlucovTest, PickMode) {
  struct Case {
    const char* how;
    QString expected;
  } cases[] = {{"double click", kKlucD}, {"Volba", kKlucC}, {"close box", QString()}, {"Naspat", QString()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    // Turned into a QString so that the comparisons below look at the text; two char pointers
    // would be compared by address.
    const QString how = QString::fromLatin1(c.how);
    // VolbaKlucaZoZoznamu blocks until the window closes, so the steps are posted first and run in
    // its event loop. Capturing by reference works because the call ends after the steps have run,
    // within the same pass of the loop.
    QTimer::singleShot(0, [&] {
      auto* w = qobject_cast<frmZoznamKlucov*>(QApplication::activeModalWidget());
      ASSERT_TRUE(w);
      for (const char* b : {"cmdExportovatKluce", "cmdHladanieKluca", "cmdImportovatKluce", "cmdNovyKluc",
                            "cmdUdalostiSKlucom", "cmdVlastnostiKluca", "cmdVymazatKluc"})
        EXPECT_TRUE(w->findChild<QPushButton*>(QLatin1String(b))->isHidden()) << b;
      EXPECT_FALSE(w->findChild<QPushButton*>(QStringLiteral("cmdVolba"))->isHidden());
      EXPECT_FALSE(w->findChild<QPushButton*>(QStringLiteral("cmdNaspat"))->isHidden());
      auto* g = w->findChild<QTableView*>(QStringLiteral("grdFlexgrid"));
      if (how == "double click") {
        g->setCurrentIndex(g->model()->index(1, 0));
        emit g->doubleClicked(g->model()->index(1, 0));
      } else if (how == "Volba") {
        g->setCurrentIndex(g->model()->index(0, 0));
        w->findChild<QPushButton*>(QStringLiteral("cmdVolba"))->click();
      } else if (how == "close box") {
        w->close();
      } else {
        w->findChild<QPushButton*>(QStringLiteral("cmdNaspat"))->click();
      }
    });
    EXPECT_EQ(frmZoznamKlucov::VolbaKlucaZoZoznamu(), c.expected);
  }
  // The next normal opening shows the buttons as designed.
  frmZoznamKlucov w;
  EXPECT_FALSE(w.findChild<QPushButton*>(QStringLiteral("cmdNovyKluc"))->isHidden());
  EXPECT_TRUE(w.findChild<QPushButton*>(QStringLiteral("cmdVolba"))->isHidden());
}

}  // namespace
}  // namespace keystest
