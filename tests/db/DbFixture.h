#pragma once

// A program folder, scripted boxes and a frozen clock for the storage tests,
// and small helpers that look at a database file from outside the program.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <memory>

#include "DbRiadky.h"
#include "common/GlobalnaDatabaza.h"
#include "db/ModuleDB.h"
#include "platform/jet/Jet.h"
#include "support/Harness.h"

// Readable QString values in the failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace dbtest {

using platform::MsgButtons;
using platform::MsgIcon;
using platform::MsgResult;

inline const QString kCrLf = QStringLiteral("\r\n");

class DbTest : public ::testing::Test {
 protected:
  void TearDown() override {
    jet::Database::FailNthCall(0);
    if (gGlobalnaDatabaza) gGlobalnaDatabaza->Close();
    gGlobalnaDatabaza.reset();
    gCestaGlobalnejDatabazy.clear();
    EXPECT_EQ(boxes.pending(), 0u) << "answers queued for boxes that never came";
  }

  QString dbPath(const QString& name = QStringLiteral("kalvort.mdb")) const { return folder.file(name); }

  // Creates and opens a new database at `name` the way the operator does,
  // answering Yes to the offer to create it; the boxes are then forgotten.
  void createAndOpen(const QString& name = QStringLiteral("kalvort.mdb")) {
    boxes.answer(MsgResult::Yes);
    ASSERT_TRUE(OtvorGlobalnuDatabazu(dbPath(name), nullptr));
    ASSERT_TRUE(gGlobalnaDatabaza);
    boxes.clear();
  }

  // Closes the program's database so that a test can look at the file.
  void closeGlobal() {
    if (gGlobalnaDatabaza) gGlobalnaDatabaza->Close();
    gGlobalnaDatabaza.reset();
  }

  // Opens a file directly, without any of the program's checks.
  std::unique_ptr<jet::Database> raw(const QString& name = QStringLiteral("kalvort.mdb")) {
    jet::Error e;
    auto d = jet::Database::OpenDatabase(dbPath(name), true, &e);
    EXPECT_TRUE(d) << e.description.toStdString();
    return d;
  }

  // Names in the program folder, sorted; the write-ahead log that the open
  // database keeps beside its file while it is open is left out.
  QStringList filesInFolder() const {
    QStringList names = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    if (gGlobalnaDatabaza && gGlobalnaDatabaza->IsOpen())
      names.removeAll(QFileInfo(gGlobalnaDatabaza->Name()).fileName() + "-wal");
    return names;
  }

  int count(jet::Database& d, const QString& sql, const QVariantList& params = {}) {
    return Hodnota(d, sql, params).toInt();
  }

  testing_support::TempProgramFolder folder;
  testing_support::ScriptedDialogs boxes;
  testing_support::TestClock clock{QDateTime(QDate(2026, 3, 9), QTime(14, 5, 7))};
};

}  // namespace dbtest
