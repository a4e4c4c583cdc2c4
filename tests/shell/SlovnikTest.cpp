/*
 * Checks how texts are translated through a dictionary database, one by one with PrelozV and for a
 * whole window with PrelozFormular. Each test gets a new slovnik.db in a temporary folder, and the
 * translation calls open it when they need it. The open dictionary outlives a single call and
 * keeps the file to itself, so ZatvorSlovnik has to run before the test reads the table through
 * its own connection. Besides the translations, the tests check which unknown texts are added to
 * the table and what happens while the file is in use elsewhere.
 */
#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "platform/jet/Jet.h"
#include "shell/Preloz.h"
#include "support/Harness.h"

namespace {

// A dictionary as a translator supplies it: the table slovnik in slovnik.db.
class SlovnikTest : public ::testing::Test {
 protected:
  testing_support::TempProgramFolder folder;

  void SetUp() override {
    // Drops a dictionary that an earlier test may have left open, so that the next request opens
    // the file created here.
    ZatvorSlovnik();
    auto db = jet::Database::CreateDatabase(folder.file("slovnik.db"));
    ASSERT_TRUE(db);
    jet::TableDef t{
        "slovnik",
        {{"slovensky", jet::FieldType::Text, 255, false, true}, {"cudzi", jet::FieldType::Text, 255, false, true}},
        {}};
    ASSERT_TRUE(db->CreateTableDef(t));
    // Keys and translations hold backticks where the program's texts have apostrophes. In the
    // second pair ~!1 stands for the first argument and ~!c for a line break, so "a.txt" gives
    // "File a.txt", CR LF, "exists".
    for (auto [sk, cudzi] : {std::pair{"Zariadenia", "Devices"},
                             {"Súbor ~!1~!cexistuje", "File ~!1~!cexists"},
                             {"lblStav", "State"},
                             {"Kľúč `A`", "Key `A`"}})
      ASSERT_TRUE(db->Execute("INSERT INTO slovnik (slovensky, cudzi) VALUES (?, ?)",
                              {QString::fromUtf8(sk), QString::fromUtf8(cudzi)}));
    // A row without a translation: the text must come back as it is, and no second row may be
    // added for it.
    ASSERT_TRUE(db->Execute("INSERT INTO slovnik (slovensky) VALUES ('Netranslated')"));
  }
  // Runs before the folder member is destroyed, so the file is no longer held when the folder
  // goes.
  void TearDown() override { ZatvorSlovnik(); }

  // Returns -1 if the query fails, which cannot be mistaken for an expected count of 0 or 1. The
  // next translation request has to open the dictionary again.
  int rows(const QString& key) {
    ZatvorSlovnik();  // the dictionary is held exclusively while open
    auto db = jet::Database::OpenDatabase(folder.file("slovnik.db"));
    EXPECT_TRUE(db);
    auto rs = db->OpenRecordset("SELECT COUNT(*) FROM slovnik WHERE slovensky = ?", {key});
    return rs ? rs->Fields(0).toInt() : -1;
  }
};

TEST_F(SlovnikTest, TranslatesRecordsNewTextsOnceAndFillsPlaceholders) {
  struct Case {
    const char* text;
    QVariantList args;
    const char* shown;
  } cases[] = {
      {"zariadenia", {}, "Devices"},  // the lookup ignores letter case
      {"  Zariadenia ", {}, "Devices"},
      {"Súbor ~!1~!cexistuje", {"a.txt"}, "File a.txt\r\nexists"},
      {"lblStav", {}, "State"},
      {"Kľúč 'A'", {}, "Key 'A'"},
      {"Netranslated", {}, "Netranslated"},
      {"Nový text 'x'", {}, "Nový text 'x'"},
      {"", {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(PrelozV(QString::fromUtf8(c.text), c.args), QString::fromUtf8(c.shown));
  }
  // The second request for the same text meets the row that the first one added, so the count
  // below must stay at 1.
  EXPECT_EQ(PrelozV(QString::fromUtf8("Nový text 'x'"), {}), QString::fromUtf8("Nový text 'x'"));
  EXPECT_EQ(rows(QString::fromUtf8("Nový text `x`")), 1);  // appended once, in key form
  EXPECT_EQ(rows("Netranslated"), 1);
  EXPECT_EQ(rows(""), 0);
}

// Captions beginning with lbl, cmd, fra or txt, in any letter case, are not added when unknown.
// They can still be translated if the table has them, as lblStav shows in the other tests.
TEST_F(SlovnikTest, PlaceholderCaptionsAreNeverRecorded) {
  for (const char* text : {"lblNieco", "LBLx", "cmdOk", "Fra1", "txtMeno"}) EXPECT_EQ(PrelozV(text, {}), text);
  for (const char* text : {"lblNieco", "LBLx", "cmdOk", "Fra1", "txtMeno"}) EXPECT_EQ(rows(text), 0) << text;
}

// An edit field keeps its text, which is content and not a caption, while its tooltip is
// translated. The option button keeps its caption although the dictionary has that very word.
TEST_F(SlovnikTest, PrelozFormularTranslatesCaptionsButNotOptionButtons) {
  QDialog window;
  window.setWindowTitle("Zariadenia");
  auto* label = new QLabel("lblStav", &window);
  auto* button = new QPushButton("Zariadenia", &window);
  button->setToolTip("Zariadenia");
  auto* option = new QRadioButton("Zariadenia", &window);
  auto* edit = new QLineEdit("Zariadenia", &window);
  edit->setToolTip("Zariadenia");
  PrelozFormular(&window);
  EXPECT_EQ(window.windowTitle(), "Devices");
  EXPECT_EQ(label->text(), "State");
  EXPECT_EQ(button->text(), "Devices");
  EXPECT_EQ(button->toolTip(), "Devices");
  EXPECT_EQ(option->text(), "Zariadenia");
  EXPECT_EQ(edit->text(), "Zariadenia");
  EXPECT_EQ(edit->toolTip(), "Devices");
}

// The holder must open the file before the first translation request, as the dictionary would
// otherwise take it first. The failed opening is not remembered: once the holder is released, the
// same call finds the translation.
TEST_F(SlovnikTest, DictionaryHeldByAnotherProgramLeavesTextsUntranslated) {
  auto holder = jet::Database::OpenDatabase(folder.file("slovnik.db"));
  ASSERT_TRUE(holder);
  EXPECT_EQ(PrelozV("Zariadenia", {}), "Zariadenia");
  EXPECT_FALSE(OtvorSlovnik());
  holder.reset();
  EXPECT_EQ(PrelozV("Zariadenia", {}), "Devices");  // found at the next request
}

}  // namespace
