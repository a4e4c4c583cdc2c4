/*
 * Gives each test a new database in a folder of its own and puts it into the global
 * gGlobalnaDatabaza, with gIniSubor pointed at the same folder. A test fills the tables through
 * sql, queues answers in dialogs before it runs code that opens boxes, and then checks what was
 * shown. TearDown closes the database and fails the test if an answer was left unused. A derived
 * SetUp must call this one before it touches the database.
 */
#pragma once

// A program folder with its INI file and a small database of the few tables
// the window helpers' tests read, scripted boxes, and readable texts.

#include <gtest/gtest.h>

#include <QString>
#include <memory>

#include "common/CVexIni.h"
#include "common/GlobalnaDatabaza.h"
#include "platform/jet/Jet.h"
#include "support/Harness.h"
#include "support/UlozenyStav.h"

// Readable QString values in the failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace uitest {

using platform::MsgButtons;
using platform::MsgIcon;
using platform::MsgResult;

inline QString U(const char* utf8) { return QString::fromUtf8(utf8); }

class UiDbTest : public ::testing::Test {
 protected:
  // Declared first, so it is destroyed last, after folder and dialogs.
  testing_support::UlozenyStav<std::unique_ptr<jet::Database>, CVexIni> stav{gGlobalnaDatabaza, gIniSubor};
  testing_support::TempProgramFolder folder;
  testing_support::ScriptedDialogs dialogs;

  void SetUp() override {
    gIniSubor.setFileName(folder.file("kalvort.ini"));
    jet::Error e;
    // The reason comes back through e, as there is no database object to ask for lastError() when
    // creation fails.
    gGlobalnaDatabaza = jet::Database::CreateDatabase(folder.file("kalvort.mdb"), jet::kLocaleGeneral, &e);
    ASSERT_TRUE(gGlobalnaDatabaza) << e.description.toStdString();
    using jet::FieldType;
    ASSERT_TRUE(gGlobalnaDatabaza->CreateTableDef(
        {"zurnal",
         {{"datumcas", FieldType::Date}, {"udalost", FieldType::Text, 100}, {"sietova_adresa", FieldType::Long}},
         {}}));
    ASSERT_TRUE(gGlobalnaDatabaza->CreateTableDef({"zoznam_klucov",
                                                   {{"identifikator_kluca", FieldType::Text, 16, true},
                                                    {"meno_majitela", FieldType::Text, 50, false, true},
                                                    {"typ_systemoveho_kluca", FieldType::Byte},
                                                    {"fotka_subor", FieldType::Memo, 0, false, true}},
                                                   {}}));
  }
  void TearDown() override {
    // Closed while the folder still exists, since members are destroyed after TearDown. The
    // pointer is null when SetUp failed to create the database.
    if (gGlobalnaDatabaza) gGlobalnaDatabaza->Close();
    EXPECT_EQ(dialogs.pending(), 0u) << "answers queued for boxes that never came";
  }
  void sql(const QString& s, const QVariantList& params = {}) {
    // A failing ASSERT_TRUE leaves this helper, not the calling test: the test is marked as failed
    // but runs on.
    ASSERT_TRUE(gGlobalnaDatabaza->Execute(s, params)) << gGlobalnaDatabaza->lastError().description.toStdString();
  }
};

}  // namespace uitest
