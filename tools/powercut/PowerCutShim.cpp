// Preloaded into a program whose folder's power cuts are watched (see
// PowerCut.h): every flush of a file in the folder, or of the folder itself,
// is mirrored into the state folder, which then always holds what a power
// cut would leave. Only flushes are looked at; writes themselves go to the
// disk's cache, which a cut empties.

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "PowerCut.h"

namespace {

struct Watch {
  bool on = false;
  std::string folder, state;
  dev_t dev = 0;
  ino_t ino = 0;
  std::set<std::string> named;                 // files under a name on the disk
  bool failFiles = false, failFolder = false;  // flushes refused as a failing disk refuses them
  int folderError = EIO;                       // what a refused flush of the folder says
  pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
};

Watch& W() {
  static Watch w;
  return w;
}

struct Found {
  std::string id;  // the file itself: its inode and birth, as inodes are used again
  unsigned mode = 0;
  bool regular = false, folder = false;
  dev_t dev = 0;
  ino_t ino = 0;
};

Found Look(int dirfd, const char* path, int flags) {
  Found f;
  struct statx sx {};
  if (::statx(dirfd, path, flags | AT_STATX_SYNC_AS_STAT, STATX_TYPE | STATX_MODE | STATX_INO | STATX_BTIME, &sx) != 0)
    return f;
  f.id = std::to_string(sx.stx_ino);
  if (sx.stx_mask & STATX_BTIME)
    f.id += "-" + std::to_string(sx.stx_btime.tv_sec) + "." + std::to_string(sx.stx_btime.tv_nsec);
  f.mode = sx.stx_mode & 07777;
  f.regular = S_ISREG(sx.stx_mode);
  f.folder = S_ISDIR(sx.stx_mode);
  f.dev = makedev(sx.stx_dev_major, sx.stx_dev_minor);
  f.ino = sx.stx_ino;
  return f;
}

bool Exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

// Replaces a file of the state folder whole (the program may die meanwhile:
// the old one stays until the new one is complete).
void WriteState(const std::string& path, const std::string& bytes) {
  const std::string temp = path + ".new";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return;
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) break;
    done += size_t(n);
  }
  ::close(fd);
  if (done == bytes.size()) ::rename(temp.c_str(), path.c_str());
}

std::string ReadAll(int fd) {
  std::string bytes;
  char buf[65536];
  for (off_t at = 0;;) {
    const ssize_t n = ::pread(fd, buf, sizeof buf, at);
    if (n <= 0) break;
    bytes.append(buf, size_t(n));
    at += n;
  }
  return bytes;
}

// The file's content as its flush made it safe. Read through a fresh
// descriptor: the program's own may be open for writing only.
void KeepContent(int fd, const std::string& id) {
  const int rfd = ::open(("/proc/self/fd/" + std::to_string(fd)).c_str(), O_RDONLY | O_CLOEXEC);
  if (rfd < 0) return;
  WriteState(W().state + "/data/" + id, ReadAll(rfd));
  ::close(rfd);
}

// The folder's flush: its names as they are now are the ones on the disk. A
// file never flushed has nothing on the disk; `copy` (at the start) takes
// every file's content as it is.
void KeepNames(bool copy) {
  Watch& w = W();
  DIR* d = ::opendir(w.folder.c_str());
  if (!d) return;
  std::string names;
  std::set<std::string> named;
  while (const dirent* e = ::readdir(d)) {
    const Found f = Look(::dirfd(d), e->d_name, AT_SYMLINK_NOFOLLOW);
    if (!f.regular || f.id.empty()) continue;
    char mode[16];
    std::snprintf(mode, sizeof mode, "%o", f.mode);
    names += f.id + " " + mode + " " + e->d_name + "\n";
    named.insert(f.id);
    const std::string data = w.state + "/data/" + f.id;
    if (copy) {
      const int fd = ::openat(::dirfd(d), e->d_name, O_RDONLY | O_CLOEXEC);
      if (fd >= 0) {
        WriteState(data, ReadAll(fd));
        ::close(fd);
      }
    } else if (!Exists(data)) {
      WriteState(data, {});
    }
  }
  ::closedir(d);
  WriteState(w.state + "/names", names);
  w.named = std::move(named);
}

bool InFolder(int fd) {
  char path[PATH_MAX];
  const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof path - 1);
  if (n <= 0) return false;
  const std::string p(path, size_t(n));
  const size_t slash = p.rfind('/');
  return slash != std::string::npos && p.compare(0, slash, W().folder) == 0 && slash == W().folder.size();
}

void Flushed(int fd) {
  Watch& w = W();
  if (!w.on) return;
  const int saved = errno;
  pthread_mutex_lock(&w.lock);
  const Found f = Look(fd, "", AT_EMPTY_PATH);
  if (f.folder && f.dev == w.dev && f.ino == w.ino)
    KeepNames(false);
  else if (f.regular && f.dev == w.dev && (w.named.count(f.id) || InFolder(fd)))
    KeepContent(fd, f.id);
  pthread_mutex_unlock(&w.lock);
  errno = saved;
}

// What the refusal file of the state folder names ("" when it is not there).
std::string RefusedFromOutside() {
  const int fd = ::open((W().state + "/" + powercut::kRefusalFile).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  char text[64];
  const ssize_t n = ::read(fd, text, sizeof text);
  ::close(fd);
  return n > 0 ? std::string(text, size_t(n)) : std::string();
}

// The error a refused flush of `fd` gives (a failing disk), or 0.
int Refused(int fd) {
  Watch& w = W();
  if (!w.on) return 0;
  const int saved = errno;
  pthread_mutex_lock(&w.lock);
  int refused = 0;
  const std::string outside = RefusedFromOutside();
  const bool failFiles = w.failFiles || outside == "files";
  const bool failFolder = w.failFolder || outside == "folder" || outside == "folder-unsupported";
  const int folderError = outside == "folder-unsupported" ? EINVAL : w.folderError;
  if (failFiles || failFolder) {
    const Found f = Look(fd, "", AT_EMPTY_PATH);
    if (failFolder && f.folder && f.dev == w.dev && f.ino == w.ino)
      refused = folderError;
    else if (failFiles && f.regular && f.dev == w.dev && (w.named.count(f.id) || InFolder(fd)))
      refused = EIO;
  }
  pthread_mutex_unlock(&w.lock);
  errno = saved;
  return refused;
}

// Everything on the disk: each file's content, then the names.
void FlushedAll() {
  Watch& w = W();
  if (!w.on) return;
  const int saved = errno;
  pthread_mutex_lock(&w.lock);
  KeepNames(true);
  pthread_mutex_unlock(&w.lock);
  errno = saved;
}

// The flushes refused from now on, as kFailedSyncVariable names them
// (nothing: none).
void RefuseSyncs(const char* which) {
  Watch& w = W();
  const std::string failed = which ? which : "";
  pthread_mutex_lock(&w.lock);
  w.failFiles = failed == "files";
  w.failFolder = failed == "folder" || failed == "folder-unsupported";
  w.folderError = failed == "folder-unsupported" ? EINVAL : EIO;
  pthread_mutex_unlock(&w.lock);
}

template <typename F>
F Next(const char* name) {
  return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

__attribute__((constructor)) void Start() {
  const char* folder = std::getenv(powercut::kFolderVariable);
  const char* state = std::getenv(powercut::kStateVariable);
  if (!folder || !state) return;
  char real[PATH_MAX];
  struct stat st;
  if (!::realpath(folder, real) || ::stat(real, &st) != 0) return;
  Watch& w = W();
  w.folder = real;
  w.state = state;
  w.dev = st.st_dev;
  w.ino = st.st_ino;
  ::mkdir(state, 0700);
  ::mkdir((w.state + "/data").c_str(), 0700);
  // The folder as this start finds it is what the disk holds, unless an
  // earlier start of the same watch left its record.
  if (Exists(w.state + "/names")) {
    if (FILE* f = std::fopen((w.state + "/names").c_str(), "r")) {
      char line[PATH_MAX + 64];
      while (std::fgets(line, sizeof line, f)) {
        std::string l = line;
        w.named.insert(l.substr(0, l.find(' ')));
      }
      std::fclose(f);
    }
  } else {
    KeepNames(true);
  }
  RefuseSyncs(std::getenv(powercut::kFailedSyncVariable));
  w.on = true;
  // What the program starts in turn is not watched.
  ::unsetenv("LD_PRELOAD");
  ::unsetenv(powercut::kFolderVariable);
  ::unsetenv(powercut::kStateVariable);
  ::unsetenv(powercut::kFailedSyncVariable);
}

}  // namespace

extern "C" {

void kalvort_powercut_refuse_syncs(const char* which) { RefuseSyncs(which); }

int fsync(int fd) {
  static const auto real = Next<int (*)(int)>("fsync");
  if (const int refused = Refused(fd)) {
    errno = refused;
    return -1;
  }
  const int r = real(fd);
  if (r == 0) Flushed(fd);
  return r;
}

int fdatasync(int fd) {
  static const auto real = Next<int (*)(int)>("fdatasync");
  if (const int refused = Refused(fd)) {
    errno = refused;
    return -1;
  }
  const int r = real(fd);
  if (r == 0) Flushed(fd);
  return r;
}

int syncfs(int fd) {
  static const auto real = Next<int (*)(int)>("syncfs");
  const int r = real(fd);
  if (r == 0) FlushedAll();
  return r;
}

void sync() {
  static const auto real = Next<void (*)()>("sync");
  real();
  FlushedAll();
}

}  // extern "C"
