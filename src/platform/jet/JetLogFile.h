#pragma once

// SQLite's file system as the layer's connections use it: the files of the
// system's default one, except that a write-ahead log gathers the frames of
// a commit and writes them with one call. SQLite writes every frame of the
// log as two writes (its header, then its page), each a system call of its
// own; one stored event changes a handful of pages, so its commit cost a
// dozen calls into the kernel.

#include <sqlite3.h>

namespace jet::internal {

// The file system's name for sqlite3_open_v2 (registered on the first call,
// never made the default one).
const char* LogVfsName();

// Ends a commit on the log: what it still holds back goes into the file.
// SQLITE_OK when nothing was held back, the file is not a log of this file
// system, or the write went through; otherwise the write's error, and the
// bytes stay held back (the next access to the log tries them again).
int FinishLogCommit(sqlite3_file* log);

}  // namespace jet::internal
