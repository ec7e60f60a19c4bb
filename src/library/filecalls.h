// SPDX-License-Identifier: GPL-3.0-or-later
// The file system calls behind the file routines and the writer of finished
// files, gathered in one class so that a test can make any of them fail with
// the errno it wants (root ignores file permissions, so a denied open cannot
// be staged with chmod in CI). Each call behaves as its POSIX namesake: -1
// with errno set on failure.
#pragma once

#include <cstddef>
#include <string>

namespace tarnell {

class FileCalls {
 public:
  virtual ~FileCalls() = default;
  virtual int open(const std::string& path, int flags, int perm);
  virtual long read(int fd, void* buf, size_t n);
  virtual long write(int fd, const void* buf, size_t n);
  virtual int fsync(int fd);
  virtual int fchmod(int fd, int perm);
  virtual int close(int fd);
  virtual int rename(const std::string& from, const std::string& to);
  virtual int unlink(const std::string& path);
  // Gives the unnamed file open on fd (O_TMPFILE) the name path; a name that
  // exists is not replaced (EEXIST).
  virtual int linkfd(int fd, const std::string& path);
  // Reserves disk space for the first size bytes of fd without changing its size.
  virtual int reserve(int fd, long long size);
  // Sets the size of the file open on fd (ftruncate).
  virtual int truncate(int fd, long long size);
  // The bytes free for this user on the file system of fd (statvfs).
  virtual long long freespace(int fd);
  // What is at path (following links): 0 = nothing, 1 = a regular file,
  // 2 = a directory, 3 = anything else; -1 with errno when the lookup failed
  // (other than the name or a folder of it missing). perm gets the permission bits.
  virtual int kind(const std::string& path, int* perm = nullptr);
};

// The calls as the system makes them.
FileCalls& posixfilecalls();

}  // namespace tarnell
