// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/lowfile.h"

#include <fcntl.h>
#include <setjmp.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace tarnell {
namespace {

constexpr int64_t kBufferBytes = 64 * 1024;
constexpr int64_t kWindowBytes = 64 << 20;  // a mapped window of a regular file
constexpr int kHeaderAhead = 240;           // bytes asked for ahead of a forward seek: a trace header

struct Handle {
  int fd = -1;
  int64_t pos = 0;       // the handle's file position
  int64_t bufstart = 0;  // file offset of buf[0]
  int64_t buflen = 0;    // valid bytes in buf
  std::vector<unsigned char> buf;
  // A regular file is read through a read-only window mapped on it.
  bool mappable = false;
  int64_t size = 0;                    // the file's size when last asked
  const unsigned char* win = nullptr;  // the window, or null
  int64_t winstart = 0, winlen = 0;
  int64_t nextwin = 128 << 10;
  int64_t lastread = 0;  // where the last read began
  ~Handle() { unmap(); }
  void unmap() {
    if (win) ::munmap(const_cast<unsigned char*>(win), static_cast<size_t>(winlen));
    win = nullptr;
    winlen = 0;
  }
};

// A bus error in a guarded copy (the file shrank under its mapped window)
// ends the copy instead of the program; any other goes where it went before.
thread_local sigjmp_buf* volatile guardjump = nullptr;  // volatile: the handler reads it
struct sigaction previousbus {};

void onbus(int sig, siginfo_t* info, void* context) {
  if (guardjump) siglongjmp(*guardjump, 1);
  if (previousbus.sa_flags & SA_SIGINFO) {
    if (previousbus.sa_sigaction) previousbus.sa_sigaction(sig, info, context);
    return;
  }
  if (previousbus.sa_handler != SIG_DFL && previousbus.sa_handler != SIG_IGN) {
    previousbus.sa_handler(sig);
    return;
  }
  ::sigaction(SIGBUS, &previousbus, nullptr);  // the fault repeats and ends the program as it would have
}

// Copies n bytes from the mapped window; false when the file shrank under it.
bool guardedcopy(unsigned char* out, const unsigned char* from, size_t n) {
  static std::once_flag installed;
  std::call_once(installed, [] {
    struct sigaction sa {};
    sa.sa_sigaction = onbus;
    sa.sa_flags = SA_SIGINFO | SA_NODEFER;  // not blocked while handled: the jump out needs no mask restored
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGBUS, &sa, &previousbus);
  });
  sigjmp_buf here;
  if (sigsetjmp(here, 0)) {
    guardjump = nullptr;
    return false;
  }
  guardjump = &here;
  std::memcpy(out, from, n);
  guardjump = nullptr;
  return true;
}

// A file lopen has opened: its device and inode, and its birth time where
// the file system keeps one (a later file under a reused inode number is
// another file).
struct OpenedFile {
  uint64_t dev = 0, ino = 0;
  int64_t born = 0;
  uint32_t bornns = 0;
  bool hasborn = false;
};

// The identity of the file open on fd (or at path, following links, when
// fd is AT_FDCWD); false when it cannot be told.
bool identify(int fd, const char* path, OpenedFile* out) {
  struct statx sx;
  if (::statx(fd, path, *path ? 0 : AT_EMPTY_PATH, STATX_INO | STATX_BTIME, &sx) != 0) return false;
  out->dev = (static_cast<uint64_t>(sx.stx_dev_major) << 32) | sx.stx_dev_minor;
  out->ino = sx.stx_ino;
  out->hasborn = (sx.stx_mask & STATX_BTIME) != 0;
  out->born = sx.stx_btime.tv_sec;
  out->bornns = sx.stx_btime.tv_nsec;
  return true;
}

}  // namespace

int64_t preadall(int fd, void* buffer, int64_t count, int64_t offset) {
  auto* out = static_cast<unsigned char*>(buffer);
  int64_t done = 0;
  while (done < count) {
    const ssize_t r = ::pread(fd, out + done, static_cast<size_t>(count - done), offset + done);
    if (r < 0) {
      if (errno == EINTR) continue;
      return -1;  // an error, also after some bytes: never a short read
    }
    if (r == 0) break;
    done += r;
  }
  return done;
}

int guardedopen(const std::string& path) {
  // Non-blocking, so that a pipe or a device cannot hold the open up; what it
  // is decides after the open, on the file actually opened.
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  struct stat st;
  int err = 0;
  if (::fstat(fd, &st) != 0) err = errno;
  else if (S_ISDIR(st.st_mode)) err = EISDIR;
  else if (!S_ISREG(st.st_mode)) err = ENOENT;
  if (err == 0) {
    const int fl = ::fcntl(fd, F_GETFL);
    if (fl != -1) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
  }
  if (err != 0) {
    ::close(fd);
    errno = err;
    return -1;
  }
  return fd;
}

namespace {

struct Table {
  std::vector<std::unique_ptr<Handle>> slots;  // handle n lives in slots[n-1]
  std::vector<OpenedFile> opened;              // every file opened since the start, closed or not
  int error = 0;
};

Table& table() {
  static Table t;
  return t;
}

int fail(int err) {
  table().error = err;
  return -1;
}

Handle* find(int32_t handle) {
  auto& slots = table().slots;
  if (handle < 1 || static_cast<size_t>(handle) > slots.size()) return nullptr;
  return slots[handle - 1].get();
}

// preadall, with a failure kept for lasterror().
int64_t readat(int fd, unsigned char* out, int64_t count, int64_t offset) {
  const int64_t r = preadall(fd, out, count, offset);
  return r < 0 ? fail(errno) : r;
}

// lopen, counting the file among those opened when record is set.
int32_t openhandle(const std::string& path, bool record) {
  const int fd = guardedopen(path);
  if (fd < 0) return fail(errno);
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    return fail(err);
  }
  OpenedFile id;
  if (record && identify(fd, "", &id)) {
    auto& opened = table().opened;
    const bool known = std::any_of(opened.begin(), opened.end(), [&](const OpenedFile& o) {
      return o.dev == id.dev && o.ino == id.ino && o.hasborn == id.hasborn && o.born == id.born &&
             o.bornns == id.bornns;
    });
    if (!known) opened.push_back(id);
  }
  auto h = std::make_unique<Handle>();
  h->fd = fd;
  h->buf.resize(kBufferBytes);
  h->mappable = true;
  h->size = st.st_size;
  auto& slots = table().slots;
  for (size_t i = 0; i < slots.size(); ++i) {
    if (!slots[i]) {
      slots[i] = std::move(h);
      return static_cast<int32_t>(i + 1);
    }
  }
  slots.push_back(std::move(h));
  return static_cast<int32_t>(slots.size());
}

}  // namespace

int32_t lopen(const std::string& path, int32_t) { return openhandle(path, true); }

int32_t lclose(int32_t handle) {
  Handle* h = find(handle);
  if (!h) return fail(EBADF);
  const int r = ::close(h->fd);
  const int err = errno;
  table().slots[handle - 1].reset();
  if (r != 0 && err != EINTR) return fail(err);
  return 0;
}

int64_t llseek(int32_t handle, int64_t offset, int origin) {
  Handle* h = find(handle);
  if (!h) return fail(EBADF);
  int64_t base;
  switch (origin) {
    case 0: base = 0; break;
    case 1: base = h->pos; break;
    case 2: {
      struct stat st;
      if (::fstat(h->fd, &st) != 0) return fail(errno);
      base = st.st_size;
      break;
    }
    default: return fail(EINVAL);
  }
  int64_t target;
  if (__builtin_add_overflow(base, offset, &target) || target < 0) return fail(EINVAL);
  if (target < h->pos) h->buflen = 0;  // re-reading asks the file again
  h->pos = target;
  // A forward seek from the last read's start is most likely one step of a
  // scan that skips records of one length: ask the memory for the record
  // after the one sought while the caller reads this one.
  const int64_t ahead = target + (target - h->lastread);
  if (h->win && target > h->lastread && ahead >= h->winstart && ahead + kHeaderAhead <= h->winstart + h->winlen) {
    const unsigned char* p = h->win + (ahead - h->winstart);
    for (int i = 0; i < kHeaderAhead; i += 64) __builtin_prefetch(p + i);
    __builtin_prefetch(p + kHeaderAhead - 1);
  }
  return target;
}

namespace {

// Asks the file its size again (it may have grown or shrunk).
void resize(Handle& h) {
  struct stat st;
  if (::fstat(h.fd, &st) == 0) h.size = st.st_size;
}

// Maps the window that holds position at; false when no map can be made.
bool mapwindow(Handle& h, int64_t at) {
  h.unmap();
  // Windows grow while the reading goes on (a plot reads a little, a search
  // all): from 256 KiB, each twice the last, up to 64 MiB.
  h.nextwin = std::min(kWindowBytes, h.nextwin * 2);
  const int64_t start = at - at % 65536;
  const int64_t len = std::min(h.nextwin, h.size - start);
  if (len <= 0) return false;
  void* p = ::mmap(nullptr, static_cast<size_t>(len), PROT_READ, MAP_SHARED, h.fd, start);
  if (p == MAP_FAILED) return false;
  h.win = static_cast<const unsigned char*>(p);
  h.winstart = start;
  h.winlen = len;
  return true;
}

// lread through the mapped window: bytes read, or -1 on a read error. When
// the file cannot be mapped (or no more), viabuffer is set and the bytes read
// so far are returned: the caller reads the rest through the buffer.
int64_t mappedread(Handle& h, unsigned char* out, int64_t count, bool& viabuffer) {
  int64_t done = 0;
  while (done < count) {
    const int64_t at = h.pos;
    if (at >= h.size) {
      resize(h);
      if (h.size == 0) {  // no size to map by (as in /proc): read it
        viabuffer = true;
        return done;
      }
      if (at >= h.size) break;  // the end of the file
    }
    if (!(h.win && at >= h.winstart && at < h.winstart + h.winlen) && !mapwindow(h, at)) {
      viabuffer = true;
      return done;
    }
    const int64_t n = std::min({count - done, h.winstart + h.winlen - at, h.size - at});
    if (!guardedcopy(out + done, h.win + (at - h.winstart), static_cast<size_t>(n))) {
      // A page the window could not give: the file shrank (what is gone reads
      // as the end of the file), or, when it is as long as before, the disk
      // could not read it (an I/O error, never the end of the file).
      h.unmap();
      const int64_t before = h.size;
      resize(h);
      if (h.size >= before) return fail(EIO);
      h.size = std::min(h.size, at);
      break;
    }
    done += n;
    h.pos += n;
  }
  return done;
}

}  // namespace

int64_t lread(int32_t handle, void* buffer, int64_t count) {
  Handle* h = find(handle);
  if (!h) return fail(EBADF);
  if (count < 0) return fail(EINVAL);
  auto* out = static_cast<unsigned char*>(buffer);
  const int64_t start = h->pos;
  h->lastread = start;
  int64_t done = 0;
  // A failed read leaves the position where it began, so that the same read
  // can be tried again.
  auto failed = [&] {
    h->pos = start;
    return int64_t{-1};
  };
  if (h->mappable) {
    bool viabuffer = false;
    done = mappedread(*h, out, count, viabuffer);
    if (done < 0) return failed();
    if (!viabuffer) return done;
    h->mappable = false;
  }
  while (done < count) {
    const int64_t at = h->pos;
    if (at >= h->bufstart && at < h->bufstart + h->buflen) {
      const int64_t n = std::min(count - done, h->bufstart + h->buflen - at);
      std::memcpy(out + done, h->buf.data() + (at - h->bufstart), static_cast<size_t>(n));
      done += n;
      h->pos += n;
      continue;
    }
    const int64_t want = count - done;
    if (want >= kBufferBytes) {
      // A large block goes straight to the caller; the buffer keeps nothing.
      const int64_t r = readat(h->fd, out + done, want, at);
      if (r < 0) return failed();
      done += r;
      h->pos += r;
      break;
    }
    const int64_t r = readat(h->fd, h->buf.data(), kBufferBytes, at);
    if (r < 0) {
      // The buffer's read ahead may reach what cannot be read: the bytes
      // asked for alone may still read.
      h->buflen = 0;
      const int64_t alone = readat(h->fd, out + done, want, at);
      if (alone < 0) return failed();
      done += alone;
      h->pos += alone;
      break;
    }
    h->bufstart = at;
    h->buflen = r;
    if (r == 0) break;  // the end of the file
  }
  return done;
}

int lasterror() { return table().error; }

bool lhasopened(const std::string& path) {
  OpenedFile id;
  if (path.empty() || !identify(AT_FDCWD, path.c_str(), &id)) return false;
  for (const OpenedFile& o : table().opened) {
    if (o.dev != id.dev || o.ino != id.ino) continue;
    // Without a birth time on either side the inode alone decides.
    if (!o.hasborn || !id.hasborn || (o.born == id.born && o.bornns == id.bornns)) return true;
  }
  return false;
}

std::string resolvepath(const std::string& path) {
  std::string absolute = path;
  if (path.empty() || path[0] != '/') {
    std::string here(4096, '\0');
    while (!::getcwd(here.data(), here.size())) {
      if (errno != ERANGE || here.size() >= (1u << 20)) return path;
      here.resize(here.size() * 2);
    }
    here.resize(std::strlen(here.c_str()));
    absolute = here == "/" ? "/" + path : here + "/" + path;
  }
  // Without a ".." the text alone says where it leads ("." and doubled
  // slashes dropped); the folders keep the names the user went through.
  std::string tidy;
  bool up = false;
  for (size_t at = 0; at <= absolute.size();) {
    size_t end = absolute.find('/', at);
    if (end == std::string::npos) end = absolute.size();
    const std::string part = absolute.substr(at, end - at);
    if (part == "..") up = true;
    if (!part.empty() && part != ".") tidy += "/" + part;
    at = end + 1;
  }
  if (tidy.empty()) tidy.assign(1, '/');  // not = "/", which gcc 12 takes for an overlapping copy
  if (!up) return tidy;
  const size_t slash = absolute.find_last_of('/');
  std::string folder = absolute.substr(0, slash), name = absolute.substr(slash + 1);
  if (name == "." || name == ".." || name.empty()) {
    folder = absolute;
    name.clear();
  }
  char* real = ::realpath(folder.empty() ? "/" : folder.c_str(), nullptr);
  if (!real) return absolute;
  std::string out = real;
  std::free(real);
  if (name.empty()) return out;
  return out == "/" ? "/" + name : out + "/" + name;
}

int lreadall(const std::string& path, int64_t most, std::string& out) {
  out.clear();
  const int32_t h = openhandle(path, false);
  if (h < 0) return lasterror();
  constexpr int64_t kPiece = 64 * 1024;
  int err = 0;
  while (static_cast<int64_t>(out.size()) <= most) {
    const size_t old = out.size();
    const int64_t want = std::min(kPiece, most + 1 - static_cast<int64_t>(old));
    out.resize(old + static_cast<size_t>(want));
    const int64_t got = lread(h, out.data() + old, want);
    if (got < 0) err = lasterror();
    out.resize(old + static_cast<size_t>(std::max<int64_t>(got, 0)));
    if (got <= 0) break;
  }
  lclose(h);
  if (err == 0 && static_cast<int64_t>(out.size()) > most) err = EFBIG;
  return err;
}

}  // namespace tarnell
