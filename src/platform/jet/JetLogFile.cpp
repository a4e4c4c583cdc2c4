#include "platform/jet/JetLogFile.h"

#include <cstring>
#include <new>
#include <vector>

namespace jet::internal {
namespace {

// Bytes a log holds back at most: a larger transaction goes out in runs of
// this size. The default file system writes at most 128 KiB at once (SQLite
// itself never writes more than a page): a longer write it cuts short and
// reports as a full disk.
constexpr size_t kHeldBackMax = 124 * 1024;
// Bytes of the header SQLite writes before each page of the log.
constexpr int kFrameHeader = 24;

// The bytes of a log written by SQLite but not yet handed to the system:
// one run, contiguous in the file from `start`.
struct HeldBack {
  std::vector<unsigned char> bytes;
  sqlite3_int64 start = 0;
  // The last try to write them failed: every later access to the log tries
  // again first, and fails the same way while it fails.
  bool failed = false;
  // They belong to a commit SQLite has published (see FinishLogCommit):
  // never given up, or the log would get a hole before later commits.
  bool published = false;
  // The offset of the page that follows the header of a commit's last
  // frame, while that page is the next write; -1 otherwise.
  sqlite3_int64 commitPageAt = -1;
  // After a commit's frames went out, SQLite may still rewrite headers of
  // that commit's frames (their checksums, when the transaction rewrote a
  // page it had already put in the log) before it publishes the commit.
  // Writes below this offset then go out as they come; -1 otherwise.
  sqlite3_int64 directBelow = -1;

  sqlite3_int64 end() const { return start + sqlite3_int64(bytes.size()); }
};

struct File {
  sqlite3_file base;
  sqlite3_file* real;  // the default file system's file
  HeldBack* log;       // null for every file but a write-ahead log
};

// The file system underneath: the default one at the time, so that a file
// system put in as the default (a test's failing disk) still serves ours.
sqlite3_vfs* Inner() { return sqlite3_vfs_find(nullptr); }

File* Of(sqlite3_file* f) { return reinterpret_cast<File*>(f); }
sqlite3_file* Real(sqlite3_file* f) { return Of(f)->real; }

int WriteOut(File& f) {
  HeldBack& h = *f.log;
  if (h.bytes.empty()) return SQLITE_OK;
  const int rc = f.real->pMethods->xWrite(f.real, h.bytes.data(), int(h.bytes.size()), h.start);
  if (rc != SQLITE_OK) {
    h.failed = true;
    return rc;
  }
  h.bytes.clear();
  h.failed = false;
  h.published = false;
  return SQLITE_OK;
}

// Before an access to the log that must see the bytes held back, or any
// access at all once writing them has failed.
int WriteOutFirst(File& f, bool needed) {
  if (!f.log || f.log->bytes.empty() || !(needed || f.log->failed)) return SQLITE_OK;
  return WriteOut(f);
}

// A frame write SQLite is told failed makes it give up the transaction
// being written (the pager rolls it back whole) and write the next one from
// the end of the last commit: the bytes held back belong to the transaction
// given up and are given up with it, as a write that failed would have left
// them out. What a published commit holds is kept.
int FrameRefused(HeldBack& h, int rc) {
  if (!h.published) {
    h.bytes.clear();
    h.failed = false;
  }
  return rc;
}

bool IsCommitHeader(const void* data, int n) {
  if (n != kFrameHeader) return false;
  const auto* b = static_cast<const unsigned char*>(data);
  return (b[4] | b[5] | b[6] | b[7]) != 0;  // the file's length after a commit; 0 in every other frame
}

// A write that continues the bytes held back joins them; any other sends
// them out first, so that the file gets every byte in the order written.
int LogWrite(File& f, const void* data, int n, sqlite3_int64 offset) {
  HeldBack& h = *f.log;
  const sqlite3_int64 commitPage = h.commitPageAt;
  h.commitPageAt = -1;
  // A new log starts at 0, the next commit's frames at or past the end of
  // the last one: neither is a rewrite of the commit just written.
  if (h.directBelow >= 0 && (offset == 0 || offset >= h.directBelow)) h.directBelow = -1;
  if (!h.bytes.empty() &&
      (h.failed || offset != h.end() || h.directBelow >= 0 || h.bytes.size() + size_t(n) > kHeldBackMax)) {
    if (const int rc = WriteOut(f); rc != SQLITE_OK) return FrameRefused(h, rc);
  }
  if (h.directBelow >= 0 || size_t(n) > kHeldBackMax) return f.real->pMethods->xWrite(f.real, data, n, offset);
  if (h.bytes.empty()) {
    h.start = offset;
    if (h.bytes.capacity() == 0) h.bytes.reserve(64 * 1024);
  }
  const auto* b = static_cast<const unsigned char*>(data);
  h.bytes.insert(h.bytes.end(), b, b + n);
  if (IsCommitHeader(data, n)) h.commitPageAt = offset + n;
  if (offset == commitPage) {
    // The commit's last page: its frames go into the file before SQLite
    // publishes the commit, so a commit reported done is in the file, and
    // one that cannot be written fails as it did frame by frame.
    if (const int rc = WriteOut(f); rc != SQLITE_OK) return FrameRefused(h, rc);
    h.directBelow = offset + n;
  }
  return SQLITE_OK;
}

int Close(sqlite3_file* file) {
  File& f = *Of(file);
  int rc = SQLITE_OK;
  if (f.log) {
    rc = WriteOut(f);
    delete f.log;
    f.log = nullptr;
  }
  if (f.real) {
    const int closed = f.real->pMethods ? f.real->pMethods->xClose(f.real) : SQLITE_OK;
    if (rc == SQLITE_OK) rc = closed;
    sqlite3_free(f.real);
    f.real = nullptr;
  }
  return rc;
}

int Read(sqlite3_file* file, void* data, int n, sqlite3_int64 offset) {
  File& f = *Of(file);
  const bool overlaps = f.log && offset < f.log->end() && offset + n > f.log->start;
  if (const int rc = WriteOutFirst(f, overlaps); rc != SQLITE_OK) return rc;
  return f.real->pMethods->xRead(f.real, data, n, offset);
}

int Write(sqlite3_file* file, const void* data, int n, sqlite3_int64 offset) {
  File& f = *Of(file);
  if (f.log) return LogWrite(f, data, n, offset);
  return f.real->pMethods->xWrite(f.real, data, n, offset);
}

int Truncate(sqlite3_file* file, sqlite3_int64 size) {
  if (const int rc = WriteOutFirst(*Of(file), true); rc != SQLITE_OK) return rc;
  return Real(file)->pMethods->xTruncate(Real(file), size);
}

// A flush of the log is refused when the bytes held back cannot be written:
// whoever records how far the log is safe must not go past them.
int Sync(sqlite3_file* file, int flags) {
  if (const int rc = WriteOutFirst(*Of(file), true); rc != SQLITE_OK) return rc;
  return Real(file)->pMethods->xSync(Real(file), flags);
}

int FileSize(sqlite3_file* file, sqlite3_int64* size) {
  if (const int rc = WriteOutFirst(*Of(file), true); rc != SQLITE_OK) return rc;
  return Real(file)->pMethods->xFileSize(Real(file), size);
}

int Lock(sqlite3_file* file, int level) { return Real(file)->pMethods->xLock(Real(file), level); }
int Unlock(sqlite3_file* file, int level) { return Real(file)->pMethods->xUnlock(Real(file), level); }
int CheckReservedLock(sqlite3_file* file, int* out) {
  return Real(file)->pMethods->xCheckReservedLock(Real(file), out);
}

// A file control may look at the file's bytes or length.
int FileControl(sqlite3_file* file, int op, void* arg) {
  if (const int rc = WriteOutFirst(*Of(file), true); rc != SQLITE_OK) return rc;
  return Real(file)->pMethods->xFileControl(Real(file), op, arg);
}

int SectorSize(sqlite3_file* file) { return Real(file)->pMethods->xSectorSize(Real(file)); }
int DeviceCharacteristics(sqlite3_file* file) { return Real(file)->pMethods->xDeviceCharacteristics(Real(file)); }
int ShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** out) {
  return Real(file)->pMethods->xShmMap(Real(file), region, size, extend, out);
}
int ShmLock(sqlite3_file* file, int offset, int n, int flags) {
  return Real(file)->pMethods->xShmLock(Real(file), offset, n, flags);
}
void ShmBarrier(sqlite3_file* file) { Real(file)->pMethods->xShmBarrier(Real(file)); }
int ShmUnmap(sqlite3_file* file, int deleteFlag) { return Real(file)->pMethods->xShmUnmap(Real(file), deleteFlag); }

// Version 2: no memory-mapped reads, which the engine does not ask for.
const sqlite3_io_methods kMethods = {2,
                                     &Close,
                                     &Read,
                                     &Write,
                                     &Truncate,
                                     &Sync,
                                     &FileSize,
                                     &Lock,
                                     &Unlock,
                                     &CheckReservedLock,
                                     &FileControl,
                                     &SectorSize,
                                     &DeviceCharacteristics,
                                     &ShmMap,
                                     &ShmLock,
                                     &ShmBarrier,
                                     &ShmUnmap,
                                     nullptr,
                                     nullptr};

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  File& f = *Of(file);
  f.base.pMethods = nullptr;
  f.log = nullptr;
  sqlite3_vfs* inner = Inner();
  f.real = static_cast<sqlite3_file*>(sqlite3_malloc(inner->szOsFile));
  if (!f.real) return SQLITE_NOMEM;
  std::memset(f.real, 0, size_t(inner->szOsFile));
  const int rc = inner->xOpen(inner, name, f.real, flags, outFlags);
  if (!f.real->pMethods) {
    sqlite3_free(f.real);
    f.real = nullptr;
    return rc == SQLITE_OK ? SQLITE_CANTOPEN : rc;
  }
  // Without room for what it holds back the log is written as it comes.
  if (rc == SQLITE_OK && (flags & SQLITE_OPEN_WAL)) f.log = new (std::nothrow) HeldBack;
  f.base.pMethods = &kMethods;
  return rc;
}

int Delete(sqlite3_vfs*, const char* name, int syncDir) { return Inner()->xDelete(Inner(), name, syncDir); }
int Access(sqlite3_vfs*, const char* name, int flags, int* out) { return Inner()->xAccess(Inner(), name, flags, out); }
int FullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
  return Inner()->xFullPathname(Inner(), name, n, out);
}
void* DlOpen(sqlite3_vfs*, const char* name) { return Inner()->xDlOpen(Inner(), name); }
void DlError(sqlite3_vfs*, int n, char* out) { Inner()->xDlError(Inner(), n, out); }
void (*DlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) { return Inner()->xDlSym(Inner(), handle, symbol); }
void DlClose(sqlite3_vfs*, void* handle) { Inner()->xDlClose(Inner(), handle); }
int Randomness(sqlite3_vfs*, int n, char* out) { return Inner()->xRandomness(Inner(), n, out); }
int Sleep(sqlite3_vfs*, int us) { return Inner()->xSleep(Inner(), us); }
int CurrentTime(sqlite3_vfs*, double* out) { return Inner()->xCurrentTime(Inner(), out); }
int GetLastError(sqlite3_vfs*, int n, char* out) { return Inner()->xGetLastError(Inner(), n, out); }
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
  sqlite3_vfs* inner = Inner();
  if (inner->iVersion >= 2 && inner->xCurrentTimeInt64) return inner->xCurrentTimeInt64(inner, out);
  double days = 0;
  const int rc = inner->xCurrentTime(inner, &days);
  *out = sqlite3_int64(days * 86400000.0);
  return rc;
}

sqlite3_vfs* Registered() {
  static sqlite3_vfs vfs = [] {
    sqlite3_vfs v{};
    v.iVersion = 2;
    v.szOsFile = int(sizeof(File));
    v.mxPathname = Inner()->mxPathname;
    v.zName = "kalvort-log";
    v.xOpen = &Open;
    v.xDelete = &Delete;
    v.xAccess = &Access;
    v.xFullPathname = &FullPathname;
    v.xDlOpen = &DlOpen;
    v.xDlError = &DlError;
    v.xDlSym = &DlSym;
    v.xDlClose = &DlClose;
    v.xRandomness = &Randomness;
    v.xSleep = &Sleep;
    v.xCurrentTime = &CurrentTime;
    v.xGetLastError = &GetLastError;
    v.xCurrentTimeInt64 = &CurrentTimeInt64;
    return v;
  }();
  static const bool registered = sqlite3_vfs_register(&vfs, 0) == SQLITE_OK;
  (void)registered;
  return &vfs;
}

}  // namespace

const char* LogVfsName() { return Registered()->zName; }

// Runs once SQLite has published a commit. Its frames normally went out
// with its last page; what is still held back here is part of it all the
// same, so it is never given up, only tried again.
int FinishLogCommit(sqlite3_file* log) {
  if (!log || log->pMethods != &kMethods || !Of(log)->log) return SQLITE_OK;
  HeldBack& h = *Of(log)->log;
  h.commitPageAt = -1;
  h.directBelow = -1;
  if (h.bytes.empty()) return SQLITE_OK;
  h.published = true;
  return WriteOut(*Of(log));
}

}  // namespace jet::internal
