// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/filecalls.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>

namespace tarnell {

// Passes each request straight to the system call of the same purpose and keeps no state, so
// descriptors and errno stay with the caller. Opening, reserving and truncating repeat after
// EINTR; reads, writes, fsync and close hand it back.
int FileCalls::open(const std::string& path, int flags, int perm) {
  int fd;
  do fd = ::open(path.c_str(), flags, static_cast<mode_t>(perm));
  while (fd < 0 && errno == EINTR);
  return fd;
}
long FileCalls::read(int fd, void* buf, size_t n) { return ::read(fd, buf, n); }
long FileCalls::write(int fd, const void* buf, size_t n) { return ::write(fd, buf, n); }
int FileCalls::fsync(int fd) { return ::fsync(fd); }
int FileCalls::fchmod(int fd, int perm) { return ::fchmod(fd, static_cast<mode_t>(perm)); }
// Not repeated on EINTR: Linux has already released the number, and a second close could hit a
// descriptor opened since.
int FileCalls::close(int fd) { return ::close(fd); }
int FileCalls::rename(const std::string& from, const std::string& to) { return ::rename(from.c_str(), to.c_str()); }
int FileCalls::unlink(const std::string& path) { return ::unlink(path.c_str()); }
int FileCalls::linkfd(int fd, const std::string& path) {
  // linkat with AT_EMPTY_PATH needs a privilege; the descriptor's entry in
  // /proc links the same file for anyone.
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  // Without AT_SYMLINK_FOLLOW the link would be made to the /proc entry itself, not to the open
  // file.
  return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW);
}
int FileCalls::reserve(int fd, long long size) {
  // fallocate refuses a length of 0 with EINVAL, so nothing to reserve counts as success.
  if (size <= 0) return 0;
  int r;
  do r = ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size));
  while (r != 0 && errno == EINTR);
  return r;
}
int FileCalls::truncate(int fd, long long size) {
  int r;
  do r = ::ftruncate(fd, static_cast<off_t>(size));
  while (r != 0 && errno == EINTR);
  return r;
}
long long FileCalls::freespace(int fd) {
  struct statvfs fs;
  if (::fstatvfs(fd, &fs) != 0) return -1;
  // Blocks times fragment size, widened first: 1000 blocks of 4096 give 4096000.
  return static_cast<long long>(fs.f_bavail) * static_cast<long long>(fs.f_frsize);
}
int FileCalls::kind(const std::string& path, int* perm) {
  struct stat st;
  // ENOTDIR, a regular file used as a folder in the path, also counts as nothing there; perm then
  // stays unwritten.
  if (::stat(path.c_str(), &st) != 0) return errno == ENOENT || errno == ENOTDIR ? 0 : -1;
  if (perm) *perm = static_cast<int>(st.st_mode & 07777);
  if (S_ISREG(st.st_mode)) return 1;
  return S_ISDIR(st.st_mode) ? 2 : 3;
}

FileCalls& posixfilecalls() {
  static FileCalls calls;
  return calls;
}

}  // namespace tarnell
