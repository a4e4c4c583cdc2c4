#pragma once

// Power cuts of one folder, for the crash campaign and the tests: a program
// started with the preloaded library (ShimPath) keeps, beside the folder, what
// a power cut would leave of it; Restore then puts the folder back to that,
// once the program is dead.
//
// What survives a cut is what the program flushed: a file's content as its
// last fsync/fdatasync left it (its content when the program started, if
// never flushed; nothing, if made since and never flushed), under the names
// the folder held when the folder itself was last flushed (or when the
// program started). A rename, a new file or a deletion whose folder was
// never flushed afterwards is undone. Only the files directly in the folder
// are kept; subfolders are left as they are.

#include <string>
#include <vector>

namespace powercut {

// The environment the preloaded library reads: the folder watched, and the
// folder where it keeps what the disk holds (outside the watched one).
constexpr const char* kFolderVariable = "KALVORT_POWERCUT_FOLDER";
constexpr const char* kStateVariable = "KALVORT_POWERCUT_STATE";
// A failing disk, set beside the two above: "files" makes every flush of a
// file in the folder fail, "folder" the flush of the folder itself (EIO,
// and nothing of it counts as on the disk), "folder-unsupported" the same
// with EINVAL, as a file system that offers no flush of a folder says it.
constexpr const char* kFailedSyncVariable = "KALVORT_POWERCUT_FAILED_SYNC";

// Flushes refused from outside while the program runs: at every flush the
// preloaded library looks for this file in the state folder and, while it
// is there, refuses the flushes its text names (as kFailedSyncVariable
// names them), beside those the environment refuses. Restore and Forget
// remove it with the state folder.
constexpr const char* kRefusalFile = "refused";

// From outside a program started with the cut watched under `state`: its
// flushes refused from now on, named as kFailedSyncVariable names them
// (nullptr: none again). False when that cannot be said.
bool RefuseSyncsFromOutside(const std::string& state, const char* which);

// In a program started with the cut watched: the flushes refused from now
// on, named as kFailedSyncVariable names them (nullptr: none). False when
// the preloaded library is not there.
bool RefuseSyncs(const char* which);

// The preloaded library as built.
const char* ShimPath();

// The environment entries (NAME=value) that start a program with the cut
// watched: LD_PRELOAD and the two above.
std::vector<std::string> Environment(const std::string& folder, const std::string& state);

// Puts the folder back to what the disk held at the moment the program died,
// and forgets it: the next start is watched from the folder as it then is.
// False (and why) when that cannot be done; a start that was never watched
// leaves nothing to restore (true).
bool Restore(const std::string& folder, const std::string& state, std::string* error);

// Forgets the record of a start that ended by itself (no power cut): the
// folder stays as it is, and the next start is watched from there.
void Forget(const std::string& state);

}  // namespace powercut
