/*
 * Puts a thin layer between SQLite and the system's files that can refuse an operation and
 * remember what was flushed. The constructor copies the default sqlite3_vfs, replaces opening and
 * deletion, and registers the copy as the default. Files opened through it carry kShimIo, whose
 * read, write and flush functions ask the static switches of FailingDisk before passing the call
 * on. gDurable holds the flushed content by file name for the power cuts. Connections have to be
 * closed before the object goes, and one object may live at a time, since a second would take the
 * first for the real file system.
 */
#include "support/FailingDisk.h"

#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <string>

namespace testing_support {
namespace {

sqlite3_vfs* gReal = nullptr;

// SQLite allocates szOsFile bytes and passes them as sqlite3_file*, so base has to stay the first
// member for the casts to work.
struct ShimFile {
  sqlite3_file base;
  sqlite3_file* real;  // allocated right after this struct
  bool main;
  const char* name;  // valid until the file is closed; null for a temporary file
};

// What the disk holds of each file, by name, while power cuts are watched.
struct Durable {
  std::mutex lock;
  bool watching = false;
  bool cut = false;
  std::map<std::string, std::string> content;
};
Durable gDurable;

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The file's content as its flush leaves it on the disk.
void KeepFlushed(ShimFile* f) {
  // Goes to the real file's methods directly, so the copy neither counts as a read nor is refused.
  // When the size or the content cannot be read, the content of the last flush stays.
  std::lock_guard<std::mutex> g(gDurable.lock);
  if (!gDurable.watching || gDurable.cut || !f->name) return;
  sqlite3_int64 size = 0;
  if (f->real->pMethods->xFileSize(f->real, &size) != SQLITE_OK) return;
  std::string bytes(static_cast<size_t>(size), '\0');
  if (size > 0 && f->real->pMethods->xRead(f->real, bytes.data(), int(size), 0) != SQLITE_OK) return;
  gDurable.content[f->name] = std::move(bytes);
}

sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<ShimFile*>(f)->real; }

int ShimClose(sqlite3_file* f) { return Real(f)->pMethods ? Real(f)->pMethods->xClose(Real(f)) : SQLITE_OK; }
int ShimRead(sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
  if (FailingDisk::refusesRead()) return SQLITE_IOERR_READ;
  return Real(f)->pMethods->xRead(Real(f), b, n, o);
}
int ShimWrite(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
  if (FailingDisk::refuses(reinterpret_cast<ShimFile*>(f)->main)) return FailingDisk::error();
  return Real(f)->pMethods->xWrite(Real(f), b, n, o);
}
int ShimTruncate(sqlite3_file* f, sqlite3_int64 n) { return Real(f)->pMethods->xTruncate(Real(f), n); }
int ShimSync(sqlite3_file* f, int fl) {
  // Counting and the hook come before the refusal: a power cut made in the hook already keeps this
  // flush from counting. The content is kept only after the real flush has succeeded.
  FailingDisk::countSync();
  FailingDisk::runBeforeSync();
  if (FailingDisk::refusesSync()) return SQLITE_IOERR_FSYNC;
  const int rc = Real(f)->pMethods->xSync(Real(f), fl);
  if (rc == SQLITE_OK) KeepFlushed(reinterpret_cast<ShimFile*>(f));
  return rc;
}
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

// Version 2 ends with the shared-memory functions. The memory-mapping ones stay null, so SQLite
// reads pages through ShimRead, where they can be refused.
const sqlite3_io_methods kShimIo = {
    2,           ShimClose,      ShimRead,      ShimWrite,       ShimTruncate,   ShimSync,       ShimFileSize,
    ShimLock,    ShimUnlock,     ShimCheckLock, ShimFileControl, ShimSectorSize, ShimDeviceChar, ShimShmMap,
    ShimShmLock, ShimShmBarrier, ShimShmUnmap,  nullptr,         nullptr};

int ShimOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  auto* shim = reinterpret_cast<ShimFile*>(f);
  shim->real = reinterpret_cast<sqlite3_file*>(shim + 1);
  shim->main = (flags & SQLITE_OPEN_MAIN_DB) != 0;
  shim->name = name;
  shim->base.pMethods = nullptr;
  if (name) {
    std::lock_guard<std::mutex> g(gDurable.lock);
    // Only the first opening takes the content from the file; a later one would take over writes
    // that were never flushed.
    if (gDurable.watching && !gDurable.cut && !gDurable.content.count(name))
      gDurable.content[name] = ReadWhole(name);  // a new file holds nothing yet
  }
  const int rc = gReal->xOpen(gReal, name, shim->real, flags, outFlags);
  // SQLite closes a file whose pMethods is set even when opening it failed, so they are set just
  // when the real file has some.
  if (shim->real->pMethods) shim->base.pMethods = &kShimIo;
  return rc;
}

int ShimDelete(sqlite3_vfs*, const char* name, int syncDir) {
  {
    std::lock_guard<std::mutex> g(gDurable.lock);
    if (gDurable.watching && !gDurable.cut && name) gDurable.content.erase(name);
  }
  return gReal->xDelete(gReal, name, syncDir);
}

}  // namespace

void FailingDisk::keepDurableContent() {
  std::lock_guard<std::mutex> g(gDurable.lock);
  gDurable.watching = true;
  gDurable.cut = false;
  gDurable.content.clear();
}

void FailingDisk::cutPower() {
  std::lock_guard<std::mutex> g(gDurable.lock);
  gDurable.cut = true;
}

void FailingDisk::restoreAfterCut() {
  std::lock_guard<std::mutex> g(gDurable.lock);
  for (const auto& [name, bytes] : gDurable.content) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
  }
  gDurable.watching = false;
  gDurable.cut = false;
  gDurable.content.clear();
}

FailingDisk::FailingDisk() {
  syncs_ = 0;
  gReal = sqlite3_vfs_find(nullptr);
  vfs_ = *gReal;
  vfs_.zName = "kalvort-failing-disk";
  // Room for the real file's own structure right behind ShimFile, where ShimOpen points real.
  vfs_.szOsFile = int(sizeof(ShimFile)) + gReal->szOsFile;
  vfs_.xOpen = &ShimOpen;
  vfs_.xDelete = &ShimDelete;
  vfs_.pNext = nullptr;
  sqlite3_vfs_register(&vfs_, 1);
}

FailingDisk::~FailingDisk() {
  {
    std::lock_guard<std::mutex> g(gDurable.lock);
    gDurable.watching = false;
    gDurable.cut = false;
    gDurable.content.clear();
  }
  // The switches are static and would otherwise act on the next object. syncs_ is left for the
  // constructor, so the count can still be read after this.
  failMain_ = false;
  failAll_ = false;
  failSync_ = false;
  failRead_ = false;
  for (auto& c : countdown_) c = 0;
  error_ = SQLITE_IOERR_WRITE;
  beforeSync_ = nullptr;
  sqlite3_vfs_register(gReal, 1);
  sqlite3_vfs_unregister(&vfs_);
}

}  // namespace testing_support
