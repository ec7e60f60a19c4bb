#include "library/lowfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

namespace tarnell {
namespace {

constexpr int64_t kBufferBytes = 64 * 1024;

struct Handle {
  int fd = -1;
  int64_t pos = 0;        // the handle's file position
  int64_t bufstart = 0;   // file offset of buf[0]
  int64_t buflen = 0;     // valid bytes in buf
  std::vector<unsigned char> buf;
};

struct Table {
  std::vector<std::unique_ptr<Handle>> slots;  // handle n lives in slots[n-1]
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

// pread until count bytes, the end of the file or an error; bytes read or -1.
int64_t readat(int fd, unsigned char* out, int64_t count, int64_t offset) {
  int64_t done = 0;
  while (done < count) {
    const ssize_t r = ::pread(fd, out + done, static_cast<size_t>(count - done), offset + done);
    if (r < 0) {
      if (errno == EINTR) continue;
      if (done > 0) break;
      return fail(errno);
    }
    if (r == 0) break;
    done += r;
  }
  return done;
}

}  // namespace

int32_t lopen(const std::string& path, int32_t) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return fail(errno);
  struct stat st;
  int err = 0;
  if (::fstat(fd, &st) != 0) err = errno;
  else if (S_ISDIR(st.st_mode)) err = EISDIR;
  if (err != 0) {
    ::close(fd);
    return fail(err);
  }
  auto h = std::make_unique<Handle>();
  h->fd = fd;
  h->buf.resize(kBufferBytes);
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
  return target;
}

int64_t lread(int32_t handle, void* buffer, int64_t count) {
  Handle* h = find(handle);
  if (!h) return fail(EBADF);
  if (count < 0) return fail(EINVAL);
  auto* out = static_cast<unsigned char*>(buffer);
  int64_t done = 0;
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
      if (r < 0) return done > 0 ? done : -1;
      done += r;
      h->pos += r;
      break;
    }
    const int64_t r = readat(h->fd, h->buf.data(), kBufferBytes, at);
    if (r < 0) {
      h->buflen = 0;
      return done > 0 ? done : -1;
    }
    h->bufstart = at;
    h->buflen = r;
    if (r == 0) break;  // the end of the file
  }
  return done;
}

int lasterror() { return table().error; }

}  // namespace tarnell
