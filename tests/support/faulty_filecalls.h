// SPDX-License-Identifier: GPL-3.0-or-later
// File system calls that fail on request, for the file routines' error paths
// (a test run as root cannot stage a denied open with file permissions).
//
//   FaultyFileCalls calls;
//   calls.fail("open", EACCES);            // every open fails
//   calls.fail("write", ENOSPC, 1);        // the next write fails once
//   calls.fail("open", EIO, -1, "Tarnell") // opens of paths holding "Tarnell"
//   calls.fail("opentmp", EOPNOTSUPP);     // opens of unnamed files (O_TMPFILE) only
//   calls.fail("write", EIO, 1, "", 2);    // the third write fails, once
//   calls.freebytes = 4096;                // the file system has this much room
//   viewer.files.calls = &calls;
#pragma once

#include <fcntl.h>

#include <cerrno>
#include <map>
#include <string>

#include "data/rtfiles.h"

namespace tarnell::test {

class FaultyFileCalls : public FileCalls {
 public:
  // Makes call fail with err, times times (-1 = always), for paths containing pathpart.
  // after: calls that pass first.
  void fail(const std::string& call, int err, int times = -1, const std::string& pathpart = "", int after = 0) {
    faults[call] = Fault{err, times, pathpart, after};
  }
  void clear() { faults.clear(); }
  int calls(const std::string& call) const {
    auto it = counts.find(call);
    return it == counts.end() ? 0 : it->second;
  }

  int open(const std::string& path, int flags, int perm) override {
    if ((flags & O_TMPFILE) == O_TMPFILE && hit("opentmp", path)) return -1;
    return hit("open", path) ? -1 : FileCalls::open(path, flags, perm);
  }
  long read(int fd, void* buf, size_t n) override { return hit("read") ? -1 : FileCalls::read(fd, buf, n); }
  long write(int fd, const void* buf, size_t n) override { return hit("write") ? -1 : FileCalls::write(fd, buf, n); }
  int fsync(int fd) override { return hit("fsync") ? -1 : FileCalls::fsync(fd); }
  int close(int fd) override {
    const bool failed = hit("close");
    FileCalls::close(fd);  // the descriptor is released either way, as on Linux
    return failed ? -1 : 0;
  }
  int rename(const std::string& from, const std::string& to) override {
    return hit("rename", to) ? -1 : FileCalls::rename(from, to);
  }
  int linkfd(int fd, const std::string& path) override {
    return hit("linkfd", path) ? -1 : FileCalls::linkfd(fd, path);
  }
  int reserve(int fd, long long size) override { return hit("reserve") ? -1 : FileCalls::reserve(fd, size); }
  int kind(const std::string& path, int* perm) override { return hit("kind", path) ? -1 : FileCalls::kind(path, perm); }
  int truncate(int fd, long long size) override { return hit("truncate") ? -1 : FileCalls::truncate(fd, size); }
  long long freespace(int fd) override {
    if (hit("freespace")) return -1;
    return freebytes >= 0 ? freebytes : FileCalls::freespace(fd);
  }

  long long freebytes = -1;  // the room freespace tells (-1 = the real one)

 private:
  struct Fault {
    int err = 0;
    int times = -1;
    std::string pathpart;
    int after = 0;
  };
  bool hit(const std::string& call, const std::string& path = "") {
    ++counts[call];
    auto it = faults.find(call);
    if (it == faults.end()) return false;
    Fault& f = it->second;
    if (f.times == 0 || (!f.pathpart.empty() && path.find(f.pathpart) == std::string::npos)) return false;
    if (f.after > 0) {
      --f.after;
      return false;
    }
    if (f.times > 0) --f.times;
    errno = f.err;
    return true;
  }
  std::map<std::string, Fault> faults;
  std::map<std::string, int> counts;
};

}  // namespace tarnell::test
