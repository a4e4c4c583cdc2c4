// The SQL console: the statement under the cursor, running it, the schema
// list and the text kept in sqledit.txt.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include "ShellFixture.h"
#include "platform/Cp1250.h"
#include "shell/SQLKonzola.h"
#include "shell/frmSQLEditor.h"
#include "support/MalyDisk.h"
#include "ui/KlavesaFormulara.h"

namespace {

using shelltest::MsgResult;
using shelltest::U;

// A position is a character offset, and one standing on a line break belongs to the line before
// it. In "abc\r\ndef" the break takes offsets 3 and 4, so 3 still gives "abc" and 5 gives "def".
// Offsets outside the text are moved to its nearer end, and the line found is trimmed.
TEST(SQLKonzola, StatementUnderTheCursorIsItsLine) {
  struct Case {
    const char* text;
    int position;
    const char* statement;
  } cases[] = {
      {"abc\ndef", 3, "abc"},    // end of the first line
      {"abc\ndef", 4, "def"},    // start of the second
      {"abc\ndef", 0, "abc"},    // start of the text
      {"abc\ndef", 7, "def"},    // end of the text
      {"abc\ndef", 99, "def"},   // beyond the end
      {"abc\ndef", -5, "abc"},   // before the start
      {"abc\r\ndef", 5, "def"},  // lines ended by CR LF
      {"abc\r\ndef", 3, "abc"},  //
      {"abc\n\ndef", 4, ""},     // an empty line
      {"abc\n   \ndef", 5, ""},  // blanks only
      {"", 0, ""},               // empty text
      {"  select * from t  \nx", 4, "select * from t"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    SCOPED_TRACE(c.position);
    EXPECT_EQ(PrikazPodKurzorom(c.text, c.position), c.statement);
  }
  // The first word alone decides, in upper or lower case. A query in parentheses does not count as
  // one and is therefore run as a command.
  EXPECT_TRUE(JeDotaz("select x from t"));
  EXPECT_TRUE(JeDotaz("SELECT"));
  EXPECT_FALSE(JeDotaz("selec"));
  EXPECT_FALSE(JeDotaz("(SELECT 1)"));
  EXPECT_FALSE(JeDotaz("DELETE FROM t"));
}

TEST(SQLKonzola, TextFileRoundTrip) {
  testing_support::TempProgramFolder folder;
  // The path is expected inside the program folder, so the temporary folder has to be set up
  // first.
  const QString path = CestaTextuKonzoly();
  EXPECT_EQ(path, folder.file("sqledit.txt"));
  EXPECT_EQ(NacitajTextKonzoly(path), "");  // no file yet

  ASSERT_TRUE(UlozTextKonzoly(path, U("\n\nselect * from zariadenia\n\n-- čítanie\n")));
  // The file is in code page 1250 with CR LF line ends: the two accented letters become the single
  // bytes E8 and ED. The second escape ends at the t, which is no hexadecimal digit.
  EXPECT_EQ(folder.read("sqledit.txt"), QByteArray("\r\n\r\nselect * from zariadenia\r\n\r\n-- \xe8\xedtanie\r\n"));
  // Read back line by line: the empty lines at the start and the last line
  // break are gone, the rest comes back.
  EXPECT_EQ(NacitajTextKonzoly(path), U("select * from zariadenia\n\n-- čítanie"));

  ASSERT_TRUE(UlozTextKonzoly(path, "abc"));
  EXPECT_EQ(folder.read("sqledit.txt"), "abc");
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"sqledit.txt"});  // no temporary file left

  // A lone CR, a lone LF and a CR LF each end one line. That makes four lines, a, b, c and an
  // empty one. Joined by LF they give "a\nb\nc\n", so just the last of the two closing breaks is
  // lost.
  folder.write("sqledit.txt", "a\rb\nc\r\n\r\n");
  EXPECT_EQ(NacitajTextKonzoly(path), "a\nb\nc\n");

  // A text that cannot be written leaves the last one in place.
  EXPECT_FALSE(UlozTextKonzoly(folder.file("missing/sqledit.txt"), "x"));
  EXPECT_EQ(folder.read("sqledit.txt"), "a\rb\nc\r\n\r\n");
}

// Skipped where the small disk cannot be mounted.
TEST(SQLKonzola, AFullDiskLeavesTheLastTextAsItWas) {
  // The new text cannot reach the disk: the file keeps the last text whole,
  // no temporary file stays beside it, and the save says it failed.
  testing_support::TempProgramFolder folder;
  testing_support::MalyDisk disk;
  if (!disk.Pripoj(folder.file("maly"), 64)) GTEST_SKIP() << "cannot mount a small file system here (needs root)";
  const QString path = disk.cesta() + "/sqledit.txt";
  ASSERT_TRUE(UlozTextKonzoly(path, "select * from zariadenia\nselect * from kluce"));
  disk.Zapln();
  EXPECT_FALSE(UlozTextKonzoly(path, "delete from zurnal"));
  // Read directly and not through NacitajTextKonzoly, so that the bytes on the disk are compared,
  // with their CR LF.
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("select * from zariadenia\r\nselect * from kluce"));
  // Hidden files are listed as well, because a temporary file could have a name that begins with a
  // dot. The ballast file belongs to the filled disk.
  EXPECT_EQ(QDir(disk.cesta()).entryList(QDir::Files | QDir::Hidden), QStringList({"ballast", "sqledit.txt"}));
  // With room again the same path takes a new text, so the failed save left nothing behind that
  // blocks the next.
  disk.Uvolni();
  EXPECT_TRUE(UlozTextKonzoly(path, "delete from zurnal"));
  EXPECT_EQ(NacitajTextKonzoly(path), "delete from zurnal");
}

// Adds two journal rows to the new database, with the addresses 255 and 7, which the tests count
// and filter by.
class SQLEditorTest : public shelltest::ShellDbTest {
 protected:
  void SetUp() override {
    ShellDbTest::SetUp();
    sql("INSERT INTO zurnal (datumcas, udalost, sietova_adresa) VALUES (#2026-1-1 10:0:0#, 'prvy', 255)");
    sql("INSERT INTO zurnal (datumcas, udalost, sietova_adresa) VALUES (#2026-1-2 10:0:0#, 'druhy', 7)");
  }
  // The window is made at the first call, so a test can write sqledit.txt before the window reads
  // it. After w is reset, the next call makes a new window.
  frmSQLEditor& window() {
    if (!w) {
      w = std::make_unique<frmSQLEditor>();
      w->resize(900, 600);
      w->show();
    }
    return *w;
  }
  template <typename T>
  T* child(const char* name) {
    // A wrong name is reported here, but the null pointer still goes back to the caller.
    T* c = window().findChild<T*>(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  QPlainTextEdit* editor() { return child<QPlainTextEdit>("txtSQLEditor"); }
  QTableView* grid() { return child<QTableView>("grdFlexgrid"); }
  // Puts the text into the editor, the cursor on the given line, and presses F9.
  void run(const QString& text, int line) {
    // Setting the text puts the cursor back at the start, so the cursor has to be placed
    // afterwards. Lines count from 0.
    editor()->setPlainText(text);
    QTextCursor c(editor()->document()->findBlockByNumber(line));
    editor()->setTextCursor(c);
    QTest::keyClick(editor(), Qt::Key_F9);
  }
  QStringList titles() {
    QStringList out;
    for (int i = 0; i < grid()->model()->columnCount(); ++i)
      out << grid()->model()->headerData(i, Qt::Horizontal).toString();
    return out;
  }
  // Still alive while the base's TearDown closes the database; destroyed with this fixture, before
  // the members of the base.
  std::unique_ptr<frmSQLEditor> w;
};

TEST_F(SQLEditorTest, LoadReadsTheTextAndListsTheSchema) {
  // Written before the first use of editor(), which creates the window and loads the file. The
  // empty first line is dropped in loading.
  folder.write("sqledit.txt", "\r\nselect * from zurnal\r\ndelete from alarmy");
  EXPECT_EQ(editor()->toPlainText(), "select * from zurnal\ndelete from alarmy");
  const QString schema = child<QPlainTextEdit>("txtDb")->toPlainText();
  // Each table's name stands at the start of a line with its fields indented by two blanks below
  // it. The engine's own __jet tables are left out and the list closes with an empty line.
  EXPECT_TRUE(schema.contains("\nzurnal\n  datumcas\n")) << schema.toStdString();
  EXPECT_TRUE(schema.contains("  sietova_adresa\n"));
  EXPECT_FALSE(schema.contains("__jet"));
  EXPECT_TRUE(schema.endsWith("\n\n"));
  EXPECT_EQ(window().windowTitle(), "SQLEditor");
  EXPECT_TRUE(child<QLabel>("lblSQLQuery")->text().isEmpty());
  EXPECT_FALSE(grid()->isVisible());
}

// The cases share one database and depend on their order: the delete for address 7 leaves one
// journal row of two, so the case after it expects 1 as well.
TEST_F(SQLEditorTest, StatementsRunFromTheLineUnderTheCursor) {
  struct Case {
    const char* name;
    const char* text;
    int line;
    bool gridShown;
    int rows;
    QStringList titles;
    const char* error;  // beginning of the engine's text, or nullptr
    int journalAfter;
  } cases[] = {
      {"select in lower case",
       "delete from zurnal\nselect udalost, sietova_adresa from zurnal",
       1,
       true,
       2,
       {"udalost", "sietova_adresa"},
       nullptr,
       2},
      {"query without rows",
       "select datumcas from zurnal where sietova_adresa = 1",
       0,
       true,
       0,
       {"datumcas"},
       nullptr,
       2},
      {"blank line hides the grid", "select * from zurnal\n   ", 1, false, 0, {}, nullptr, 2},
      {"syntax error", "select from where", 0, false, 0, {}, "", 2},
      {"missing table", "delete from nikde", 0, false, 0, {}, "", 2},
      {"query in parentheses is executed", "(select 1)", 0, false, 0, {}, "", 2},
      {"delete runs silently",
       "select * from zurnal\ndelete from zurnal where sietova_adresa = 7",
       1,
       false,
       0,
       {},
       nullptr,
       1},
      {"empty editor", "", 0, false, 0, {}, nullptr, 1},
  };
  // Each case starts with the rows of a query on show.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    run("select * from zurnal", 0);
    ASSERT_TRUE(grid()->isVisible());
    dialogs.clear();
    // An answer is queued just for the cases that expect a box; the fixture's TearDown reports
    // answers nobody used.
    if (c.error) dialogs.answer(MsgResult::OK);
    run(c.text, c.line);
    EXPECT_EQ(grid()->isVisible(), c.gridShown);
    if (c.gridShown) {
      EXPECT_EQ(grid()->model()->rowCount(), c.rows);
      EXPECT_EQ(titles(), c.titles);
    }
    const QString line = editor()->document()->findBlockByNumber(c.line).text().trimmed();
    // The label shows the trimmed line that was run even when the engine refused it, and is empty
    // for a blank line.
    EXPECT_EQ(child<QLabel>("lblSQLQuery")->text(), line);
    if (c.error) {
      ASSERT_EQ(dialogs.shown().size(), 1u);
      EXPECT_FALSE(dialogs.shown()[0].text.isEmpty());
      EXPECT_EQ(dialogs.shown()[0].icon, platform::MsgIcon::Exclamation);
      EXPECT_EQ(dialogs.shown()[0].title, "kalvort");
      // A refused statement leaves the editor's text alone, so it can be corrected and run again.
      EXPECT_EQ(editor()->toPlainText(), c.text);
    } else {
      EXPECT_TRUE(dialogs.shown().empty());
    }
    EXPECT_EQ(count("zurnal"), c.journalAfter);
  }
}

TEST_F(SQLEditorTest, SyntaxErrorShowsTheEnginesText) {
  dialogs.answer(MsgResult::OK);
  run("select * fro zurnal", 0);
  ASSERT_EQ(dialogs.shown().size(), 1u);
  // The same statement is given to the engine directly to obtain its message, so the test does not
  // fix the wording.
  gGlobalnaDatabaza->OpenRecordset("select * fro zurnal");
  EXPECT_EQ(dialogs.shown()[0].text, gGlobalnaDatabaza->lastError().description);
}

// A table dropped by mistake can be made again from the console, its fields
// and indexes changed, and the program's catalog sees each at once; a
// statement the engine refuses shows the engine's text and changes nothing.
TEST_F(SQLEditorTest, SchemaStatementsRunAndARefusedOneShowsTheEnginesText) {
  // Reads the catalog anew at each call. A missing table gives an empty list, as does one without
  // fields.
  const auto fields = [] {
    QStringList out;
    if (const auto def = gGlobalnaDatabaza->GetTableDef("alarmy"))
      for (const jet::FieldDef& f : def->fields) out << f.name;
    return out;
  };
  const auto indexes = [] {
    QStringList out;
    if (const auto def = gGlobalnaDatabaza->GetTableDef("alarmy"))
      for (const jet::IndexDef& x : def->indexes) out << x.name;
    return out;
  };
  run("DROP TABLE alarmy", 0);
  EXPECT_FALSE(gGlobalnaDatabaza->TableExists("alarmy"));
  // The text has two lines but F9 runs the first alone, which is why four fields are expected
  // before the second line adds sietova_adresa.
  run("CREATE TABLE alarmy (datumcas_zaradenia DATETIME NOT NULL, stav_alarmu BYTE NOT NULL, "
      "text_alarmu TEXT(100), schvalenie_ukonci BIT)\nALTER TABLE alarmy ADD COLUMN sietova_adresa BYTE",
      0);
  EXPECT_EQ(fields(), (QStringList{"datumcas_zaradenia", "stav_alarmu", "text_alarmu", "schvalenie_ukonci"}));
  run(editor()->toPlainText(), 1);
  EXPECT_EQ(fields().last(), "sietova_adresa");
  run("CREATE INDEX idxStav ON alarmy (stav_alarmu)", 0);
  EXPECT_EQ(indexes(), QStringList{"idxStav"});
  // A row goes in through the rebuilt table, so the last check can show that a refused change
  // keeps the data.
  sql("INSERT INTO alarmy (datumcas_zaradenia, stav_alarmu, text_alarmu) VALUES (#2026-1-1 10:0:0#, 1, 'x')");
  run("DROP INDEX idxStav ON alarmy", 0);
  EXPECT_TRUE(indexes().isEmpty());
  EXPECT_TRUE(dialogs.shown().empty());
  EXPECT_FALSE(grid()->isVisible());

  dialogs.answer(MsgResult::OK);
  run("ALTER TABLE alarmy ADD COLUMN id COUNTER", 0);
  ASSERT_EQ(dialogs.shown().size(), 1u);
  EXPECT_EQ(dialogs.shown()[0].icon, platform::MsgIcon::Exclamation);
  // Run again directly for the engine's message; the table is checked after both attempts. Five
  // fields are the four created and the one added.
  gGlobalnaDatabaza->Execute("ALTER TABLE alarmy ADD COLUMN id COUNTER");
  EXPECT_EQ(dialogs.shown()[0].text, gGlobalnaDatabaza->lastError().description);
  EXPECT_EQ(fields().size(), 5);
  EXPECT_EQ(count("alarmy"), 1);
}

TEST_F(SQLEditorTest, DateAndTimeGoBeforeTheCursorOrSelection) {
  // The fixed time has one-digit parts, which shows that the inserted text carries no leading
  // zeros.
  testing_support::TestClock clock(QDateTime(QDate(2004, 3, 5), QTime(7, 8, 9)));
  auto* insert = child<QPushButton>("cmdVlozitAktualnyDatumCas");
  editor()->setPlainText("x");
  editor()->moveCursor(QTextCursor::Start);
  insert->click();
  EXPECT_EQ(editor()->toPlainText(), "#2004-3-5 7:8:9#x");

  editor()->setPlainText("abcdef");
  QTextCursor c = editor()->textCursor();
  c.setPosition(2);
  // Selects "cd" between offsets 2 and 4. The text goes in at offset 2 and the selection is not
  // replaced, so "cd" survives behind it.
  c.setPosition(4, QTextCursor::KeepAnchor);
  editor()->setTextCursor(c);
  insert->click();
  EXPECT_EQ(editor()->toPlainText(), "ab#2004-3-5 7:8:9#cdef");
}

// The text of each round names its road, so a file left by the round before cannot satisfy the
// check.
TEST_F(SQLEditorTest, ClosingByEachRoadSavesTheText) {
  for (const char* road : {"Esc", "cmdCancel", "close box"}) {
    SCOPED_TRACE(road);
    window();
    editor()->setPlainText(QString("select 1\n") + road);
    run(editor()->toPlainText(), 0);
    if (QString(road) == "Esc")
      QTest::keyClick(editor(), Qt::Key_Escape);
    else if (QString(road) == "cmdCancel")
      child<QPushButton>("cmdCancel")->click();
    else
      window().close();
    EXPECT_FALSE(window().isVisible());
    EXPECT_EQ(platform::fromCp1250(folder.read("sqledit.txt")), QString("select 1\r\n") + road);
    // Makes the next round start with a new window.
    w.reset();
  }
}

TEST_F(SQLEditorTest, ResizeSplitsTheEditorsAndGivesTheGridTheRest) {
  run("select * from zurnal", 0);
  window().resize(1000, 700);
  // Lets the events of the resize arrive before the positions are read.
  QApplication::processEvents();
  EXPECT_EQ(editor()->geometry().left(), 0);
  EXPECT_EQ(editor()->width(), 500);
  EXPECT_EQ(child<QPlainTextEdit>("txtDb")->geometry().left(), 500);
  EXPECT_EQ(grid()->geometry().left(), 0);
  EXPECT_EQ(grid()->width(), 1000);
  // The bottom edge is the top plus the height less one, so a grid that reaches the end of a
  // window 700 high ends at 699.
  EXPECT_EQ(grid()->geometry().bottom(), 699);
  int widths = 0;
  for (int i = 0; i < grid()->model()->columnCount(); ++i) widths += grid()->columnWidth(i);
  // The columns together fill most of the grid's 1000 pixels without reaching its full width.
  EXPECT_GT(widths, 900);
  EXPECT_LT(widths, 1000);
}

int gHandled = 0;
// Counts its calls and leaves both arguments unchanged.
void Count(int&, int&) { ++gHandled; }

TEST_F(SQLEditorTest, KeysAreNotPassedToTheSharedHandler) {
  // The handler is shared by the whole program, so the previous one is kept and put back at the
  // end.
  const SpracovatelKlaves previous = AktualnySpracovatelKlaves();
  NastavSpracovatelaKlaves(&Count);
  gHandled = 0;
  QTest::keyClick(editor(), Qt::Key_Q, Qt::ControlModifier);
  QTest::keyClick(editor(), Qt::Key_F2);
  EXPECT_EQ(gHandled, 0);
  NastavSpracovatelaKlaves(previous);
}

}  // namespace
