#pragma once

// SQLite's file system with writes that can be refused as a full or failing
// disk refuses them: registered as the default file system for the life of
// the object, so it serves the connections opened meanwhile.

#include <sqlite3.h>

#include <atomic>
#include <functional>

namespace testing_support {

class FailingDisk {
 public:
  FailingDisk();
  ~FailingDisk();
  FailingDisk(const FailingDisk&) = delete;
  FailingDisk& operator=(const FailingDisk&) = delete;

  // Writes to database files themselves (not to their logs) fail.
  void failDatabaseFiles(bool on) { failMain_ = on; }
  // Writes to every file of SQLite fail.
  void failAllFiles(bool on) { failAll_ = on; }
  // Flushes to disk fail (SQLITE_IOERR_FSYNC).
  void failSyncs(bool on) { failSync_ = on; }
  // What a refused write reports: SQLITE_IOERR_WRITE (a failing disk, the
  // default) or SQLITE_FULL (a full one).
  void setError(int code) { error_ = code; }
  // Reads of every file of SQLite fail (SQLITE_IOERR_READ).
  void failReads(bool on) { failRead_ = on; }

  // One refusal at an exact step: the n-th write, flush or read (of any file
  // of SQLite) from now is refused, once; the rest go through. 0: none.
  enum class Op { Write, Sync, Read };
  void refuseNth(Op op, int n) { countdown_[int(op)] = n; }
  // Whether such a refusal is still to come.
  bool refusalPending(Op op) const { return countdown_[int(op)] > 0; }

  // Flushes to disk (of any file of SQLite) since the object was made.
  static int syncs() { return syncs_; }
  // Runs at the start of every flush (before it is refused or made), on the
  // thread that flushes: a test cuts the power there when the flush comes
  // too late. Nothing: none.
  void beforeSync(std::function<void()> f) { beforeSync_ = std::move(f); }
  static void runBeforeSync() {
    if (beforeSync_) beforeSync_();
  }

  // Power cuts. From keepDurableContent() on, what each file of SQLite held
  // at its last flush (or when it was first opened, taken as on the disk) is
  // kept aside; a file's deletion reaches the disk at once. cutPower() is
  // the moment the power goes: nothing written or flushed after it counts.
  // restoreAfterCut() then puts every file back to what the disk held at the
  // cut, as the next start finds it: every write since its last flush gone.
  void keepDurableContent();
  void cutPower();
  void restoreAfterCut();

  static bool refuses(bool mainFile) { return failAll_ || (mainFile && failMain_) || takeCountdown(Op::Write); }
  static bool refusesRead() { return failRead_ || takeCountdown(Op::Read); }
  static int error() { return error_; }
  static void countSync() { ++syncs_; }
  static bool refusesSync() { return failSync_ || takeCountdown(Op::Sync); }

 private:
  static inline std::atomic<bool> failMain_{false};
  static inline std::atomic<bool> failAll_{false};
  static inline std::atomic<bool> failSync_{false};
  static inline std::atomic<bool> failRead_{false};
  static inline std::atomic<int> countdown_[3] = {0, 0, 0};
  // Counts one operation of the kind down: true when it is the one refused.
  static bool takeCountdown(Op op) {
    std::atomic<int>& c = countdown_[int(op)];
    for (int v = c.load(); v > 0;)
      if (c.compare_exchange_weak(v, v - 1)) return v == 1;
    return false;
  }
  static inline std::atomic<int> error_{SQLITE_IOERR_WRITE};
  static inline std::atomic<int> syncs_{0};
  static inline std::function<void()> beforeSync_;
  sqlite3_vfs vfs_{};
};

}  // namespace testing_support
