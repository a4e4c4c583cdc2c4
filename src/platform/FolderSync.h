#pragma once

#include <QString>

namespace platform {

// Flushes the folder that holds `filePath`, so that a rename or a new file
// finished there survives a power cut (the file's own data is flushed by its
// writer before). False, with errno set, when the folder cannot be opened or
// its flush fails: the name may then not be on the disk. A file system that
// has no flush of a folder counts as flushed. Callers that cannot
// do anything about it may leave the answer unread.
bool SyncFolderOf(const QString& filePath);

}  // namespace platform
