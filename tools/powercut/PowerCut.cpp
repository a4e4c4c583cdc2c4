/*
 * Starts a program under the preloaded library, tells that library which flushes to refuse, and
 * later rebuilds the watched folder from its record. The record lies in the state folder: "names"
 * holds one line per file (id, octal mode, name), and "data" holds each content under its id. The
 * library writes there as long as the program runs, so Restore and Forget belong after its end.
 */
#include "PowerCut.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace powercut {

const char* ShimPath() { return KALVORT_POWERCUT_SHIM; }

bool RefuseSyncs(const char* which) {
  using Refuse = void (*)(const char*);
  // Looked up at run time, so the caller links without the library; a null result means it was not
  // preloaded.
  const auto refuse = reinterpret_cast<Refuse>(::dlsym(RTLD_DEFAULT, "kalvort_powercut_refuse_syncs"));
  if (!refuse) return false;
  refuse(which);
  return true;
}

bool RefuseSyncsFromOutside(const std::string& state, const char* which) {
  const std::string path = state + "/" + kRefusalFile;
  // A file already absent counts as success: nothing is refused from outside then.
  if (!which) return ::unlink(path.c_str()) == 0 || errno == ENOENT;
  // Written whole under another name first: a flush never reads half of it.
  const std::string temp = path + ".new";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const size_t n = std::strlen(which);
  const bool written = ::write(fd, which, n) == ssize_t(n);
  ::close(fd);
  return written && ::rename(temp.c_str(), path.c_str()) == 0;
}

std::vector<std::string> Environment(const std::string& folder, const std::string& state) {
  return {std::string("LD_PRELOAD=") + ShimPath(), std::string(kFolderVariable) + "=" + folder,
          std::string(kStateVariable) + "=" + state};
}

namespace {

bool Fail(std::string* error, const std::string& what) {
  if (error) *error = what + ": " + std::strerror(errno);
  return false;
}

void RemoveTree(const std::string& path) {
  if (DIR* d = ::opendir(path.c_str())) {
    while (const dirent* e = ::readdir(d)) {
      const std::string name = e->d_name;
      if (name == "." || name == "..") continue;
      const std::string child = path + "/" + name;
      struct stat st;
      // lstat does not follow links, so a link to a folder is unlinked and its target stays
      // untouched.
      if (::lstat(child.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        RemoveTree(child);
      else
        ::unlink(child.c_str());
    }
    ::closedir(d);
  }
  ::rmdir(path.c_str());
}

}  // namespace

bool Restore(const std::string& folder, const std::string& state, std::string* error) {
  std::ifstream names(state + "/names");
  // Without a record the folder must stay as it is, so this returns before anything is deleted.
  if (!names) return true;
  struct Entry {
    std::string id, name;
    unsigned mode;
  };
  std::vector<Entry> entries;
  for (std::string line; std::getline(names, line);) {
    std::istringstream in(line);
    Entry e;
    in >> e.id >> std::oct >> e.mode;
    // Takes just the one space after the mode; the rest of the line is the name, its own spaces
    // included.
    in.get();
    std::getline(in, e.name);
    if (!e.id.empty() && !e.name.empty()) entries.push_back(e);
  }
  // The folder as the program left it goes; what the disk held comes back.
  if (DIR* d = ::opendir(folder.c_str())) {
    while (const dirent* e = ::readdir(d)) {
      const std::string path = folder + "/" + e->d_name;
      struct stat st;
      if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(path.c_str()) != 0) {
        ::closedir(d);
        return Fail(error, "cannot remove " + path);
      }
    }
    ::closedir(d);
  }
  for (const Entry& e : entries) {
    std::ifstream data(state + "/data/" + e.id, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(data)), std::istreambuf_iterator<char>());
    const std::string path = folder + "/" + e.name;
    // The umask cuts this mode (0666 under 022 gives 0644), hence the fchmod after writing.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, e.mode & 07777);
    if (fd < 0) return Fail(error, "cannot write " + path);
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (n <= 0) {
        ::close(fd);
        return Fail(error, "cannot write " + path);
      }
      done += size_t(n);
    }
    ::fchmod(fd, e.mode & 07777);
    ::close(fd);
  }
  // Last, so that a failure above leaves the record for another try.
  RemoveTree(state);
  return true;
}

void Forget(const std::string& state) { RemoveTree(state); }

}  // namespace powercut
