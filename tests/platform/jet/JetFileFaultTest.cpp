// The database layer when the disk fails under it: SQLite's file system goes
// through a shim that can refuse writes to the database file itself (not to
// its log), as a full or failing disk would.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFileInfo>
#include <QTemporaryDir>
#include <atomic>

#include "platform/jet/Jet.h"

namespace {

std::atomic<bool> gFailMainWrites{false};  // the database file itself
std::atomic<bool> gFailAllWrites{false};   // its log as well
sqlite3_vfs* gReal = nullptr;

struct ShimFile {
  sqlite3_file base;
  sqlite3_file* real;  // allocated right after this struct
  bool main;
};

sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<ShimFile*>(f)->real; }

int ShimClose(sqlite3_file* f) { return Real(f)->pMethods ? Real(f)->pMethods->xClose(Real(f)) : SQLITE_OK; }
int ShimRead(sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return Real(f)->pMethods->xRead(Real(f), b, n, o); }
int ShimWrite(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
  if (gFailAllWrites || (reinterpret_cast<ShimFile*>(f)->main && gFailMainWrites)) return SQLITE_IOERR_WRITE;
  return Real(f)->pMethods->xWrite(Real(f), b, n, o);
}
int ShimTruncate(sqlite3_file* f, sqlite3_int64 n) { return Real(f)->pMethods->xTruncate(Real(f), n); }
int ShimSync(sqlite3_file* f, int fl) { return Real(f)->pMethods->xSync(Real(f), fl); }
int ShimFileSize(sqlite3_file* f, sqlite3_int64* n) { return Real(f)->pMethods->xFileSize(Real(f), n); }
int ShimLock(sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); }
int ShimUnlock(sqlite3_file* f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); }
int ShimCheckLock(sqlite3_file* f, int* r) { return Real(f)->pMethods->xCheckReservedLock(Real(f), r); }
int ShimFileControl(sqlite3_file* f, int op, void* a) { return Real(f)->pMethods->xFileControl(Real(f), op, a); }
int ShimSectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int ShimDeviceChar(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
int ShimShmMap(sqlite3_file* f, int i, int sz, int ext, void volatile** p) {
  return Real(f)->pMethods->xShmMap(Real(f), i, sz, ext, p);
}
int ShimShmLock(sqlite3_file* f, int o, int n, int fl) { return Real(f)->pMethods->xShmLock(Real(f), o, n, fl); }
void ShimShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
int ShimShmUnmap(sqlite3_file* f, int d) { return Real(f)->pMethods->xShmUnmap(Real(f), d); }

const sqlite3_io_methods kShimIo = {
    2,           ShimClose,      ShimRead,      ShimWrite,       ShimTruncate,   ShimSync,       ShimFileSize,
    ShimLock,    ShimUnlock,     ShimCheckLock, ShimFileControl, ShimSectorSize, ShimDeviceChar, ShimShmMap,
    ShimShmLock, ShimShmBarrier, ShimShmUnmap,  nullptr,         nullptr};

int ShimOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  auto* shim = reinterpret_cast<ShimFile*>(f);
  shim->real = reinterpret_cast<sqlite3_file*>(shim + 1);
  shim->main = (flags & SQLITE_OPEN_MAIN_DB) != 0;
  shim->base.pMethods = nullptr;
  const int rc = gReal->xOpen(gReal, name, shim->real, flags, outFlags);
  if (shim->real->pMethods) shim->base.pMethods = &kShimIo;
  return rc;
}

// Registers the shim as the default file system for the life of the object.
class FailingDisk {
 public:
  FailingDisk() {
    gReal = sqlite3_vfs_find(nullptr);
    vfs_ = *gReal;
    vfs_.zName = "kalvort-failing-disk";
    vfs_.szOsFile = int(sizeof(ShimFile)) + gReal->szOsFile;
    vfs_.xOpen = &ShimOpen;
    vfs_.pNext = nullptr;
    sqlite3_vfs_register(&vfs_, 1);
  }
  ~FailingDisk() {
    gFailMainWrites = false;
    gFailAllWrites = false;
    sqlite3_vfs_register(gReal, 1);
    sqlite3_vfs_unregister(&vfs_);
  }

 private:
  sqlite3_vfs vfs_{};
};

TEST(JetFileFault, CloseReportsALogNotWrittenBack) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("novy.mdb"));
  const QString log = path + QStringLiteral("-wal");
  {
    FailingDisk disk;
    auto db = jet::Database::CreateDatabase(path);
    ASSERT_TRUE(db);
    ASSERT_TRUE(
        db->CreateTableDef(jet::TableDef{QStringLiteral("t"), {{QStringLiteral("a"), jet::FieldType::Long}}, {}}));
    ASSERT_TRUE(db->Execute(QStringLiteral("INSERT INTO t (a) VALUES (7)")));
    ASSERT_TRUE(QFileInfo::exists(log));  // the committed table is in the log so far
    gFailMainWrites = true;
    EXPECT_FALSE(db->Close());
    EXPECT_EQ(db->lastError().number, jet::kErrCannotOpen);
    EXPECT_TRUE(db->lastError().description.contains(log)) << db->lastError().description.toStdString();
    EXPECT_FALSE(db->IsOpen());
    EXPECT_TRUE(db->Close());  // closed already: nothing more to report
  }
  // The log that stayed is read in by the next open, and a sound close then
  // folds it back and removes it.
  ASSERT_TRUE(QFileInfo::exists(log));
  jet::Error err;
  auto db = jet::Database::OpenDatabase(path, true, &err);
  ASSERT_TRUE(db) << err.description.toStdString();
  auto rs = db->OpenRecordset(QStringLiteral("SELECT a FROM t"));
  ASSERT_TRUE(rs);
  EXPECT_EQ(rs->Fields(0).toInt(), 7);
  rs.reset();
  EXPECT_TRUE(db->Close()) << db->lastError().description.toStdString();
  EXPECT_EQ(db->lastError().number, 0);
  EXPECT_FALSE(QFileInfo::exists(log));
}

TEST(JetFileFault, CompactionFailsWhenTheCopyCannotBeWritten) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("db.mdb"));
  const QString copy = dir.filePath(QStringLiteral("kopia.tmp"));
  FailingDisk disk;
  auto db = jet::Database::CreateDatabase(path);
  ASSERT_TRUE(db);
  ASSERT_TRUE(
      db->CreateTableDef(jet::TableDef{QStringLiteral("t"), {{QStringLiteral("a"), jet::FieldType::Long}}, {}}));
  gFailMainWrites = true;
  EXPECT_FALSE(db->CompactTo(copy));
  EXPECT_NE(db->lastError().number, 0);
  EXPECT_FALSE(QFileInfo::exists(copy));
  gFailMainWrites = false;
  EXPECT_TRUE(db->CompactTo(copy)) << db->lastError().description.toStdString();
  EXPECT_TRUE(db->Close());
}

TEST(JetFileFault, AFailedCommitLeavesNoTransactionBehind) {
  QTemporaryDir dir;
  FailingDisk disk;
  auto db = jet::Database::CreateDatabase(dir.filePath(QStringLiteral("db.mdb")));
  ASSERT_TRUE(db);
  ASSERT_TRUE(
      db->CreateTableDef(jet::TableDef{QStringLiteral("t"), {{QStringLiteral("a"), jet::FieldType::Long}}, {}}));
  auto count = [&] {
    auto rs = db->OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM t"));
    return rs ? rs->Fields(0).toInt() : -1;
  };
  // Callers that go on after a failed commit without a Rollback, and those
  // that roll back as they should, both find no transaction open afterwards.
  for (const bool rollBack : {false, true}) {
    ASSERT_TRUE(db->BeginTrans());
    ASSERT_TRUE(db->Execute(QStringLiteral("INSERT INTO t (a) VALUES (1)")));
    gFailAllWrites = true;
    EXPECT_FALSE(db->CommitTrans()) << rollBack;
    EXPECT_NE(db->lastError().number, 0);
    gFailAllWrites = false;
    EXPECT_EQ(db->TransactionLevel(), 0) << rollBack;
    if (rollBack) {
      EXPECT_TRUE(db->Rollback());
    }
    EXPECT_EQ(count(), 0) << rollBack;
    // the next transaction is a real one and commits
    ASSERT_TRUE(db->BeginTrans());
    EXPECT_EQ(db->TransactionLevel(), 1);
    ASSERT_TRUE(db->Execute(QStringLiteral("INSERT INTO t (a) VALUES (2)")));
    ASSERT_TRUE(db->CommitTrans()) << db->lastError().description.toStdString();
    EXPECT_EQ(db->TransactionLevel(), 0);
    EXPECT_FALSE(db->CommitTrans());
    EXPECT_EQ(db->lastError().number, jet::kErrNoTransaction);
    ASSERT_TRUE(db->Execute(QStringLiteral("DELETE FROM t")));
  }
  EXPECT_TRUE(db->CompactTo(dir.filePath(QStringLiteral("kopia.tmp")))) << db->lastError().description.toStdString();
}

}  // namespace
