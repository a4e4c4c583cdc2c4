#pragma once

#include <QString>

namespace platform {

// Flushes the folder that holds `filePath`, so that a rename or a new file
// finished there survives a power cut (the file's own data is flushed by its
// writer before). A folder that cannot be opened or flushed is left as it is.
void SyncFolderOf(const QString& filePath);

}  // namespace platform
