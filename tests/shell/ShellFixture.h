#pragma once

// A program folder with its INI file and a new database of the full schema,
// scripted boxes and a watcher for the program's own modal windows, for the
// tests of the shell's windows and helpers.

#include <gtest/gtest.h>

#include <QString>
#include <memory>

#include "common/CVexIni.h"
#include "common/GlobalnaDatabaza.h"
#include "db/ModuleDB.h"
#include "platform/jet/Jet.h"
#include "support/Harness.h"
#include "support/UlozenyStav.h"

// Readable QString values in the failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace shelltest {

using platform::MsgButtons;
using platform::MsgIcon;
using platform::MsgResult;

inline QString U(const char* utf8) { return QString::fromUtf8(utf8); }

class ShellDbTest : public ::testing::Test {
 protected:
  testing_support::UlozenyStav<std::unique_ptr<jet::Database>, CVexIni> stav{gGlobalnaDatabaza, gIniSubor};
  testing_support::TempProgramFolder folder;
  testing_support::ScriptedDialogs dialogs;

  void SetUp() override {
    gIniSubor.setFileName(folder.file("kalvort.ini"));
    dialogs.answer(MsgResult::Yes);  // create the database
    ASSERT_TRUE(OtvorGlobalnuDatabazu(folder.file("kalvort.mdb"), nullptr));
    dialogs.clear();
  }
  void TearDown() override {
    if (gGlobalnaDatabaza) gGlobalnaDatabaza->Close();
    EXPECT_EQ(dialogs.pending(), 0u) << "answers queued for boxes that never came";
  }
  void sql(const QString& s, const QVariantList& params = {}) {
    ASSERT_TRUE(gGlobalnaDatabaza->Execute(s, params)) << gGlobalnaDatabaza->lastError().description.toStdString();
  }
  int count(const QString& from) {
    auto rs = gGlobalnaDatabaza->OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM ") + from);
    return rs ? rs->Fields(0).toInt() : -1;
  }
  // Saves a window's picture under its object name when KALVORT_SCREENSHOT_DIR
  // names a folder (scripts/screenshot); otherwise only draws it.
  static void screenshot(QWidget* w);
};

}  // namespace shelltest
