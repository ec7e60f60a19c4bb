// The run time's numbered files (modes 1 to 4 of fileopener): file number ->
// an open POSIX file with its own buffer, for text lines and sequential writes.
//
// The system calls go through FileCalls, so that a test can make any of them
// fail with the errno it wants (root ignores file permissions, so a denied
// open cannot be staged with chmod in CI). Each call behaves as its POSIX
// namesake: -1 with errno set on failure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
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
  // What is at path (following links): 0 = nothing, 1 = a regular file,
  // 2 = a directory, 3 = anything else; -1 with errno when the lookup failed
  // (other than the name or a folder of it missing). perm gets the permission bits.
  virtual int kind(const std::string& path, int* perm = nullptr);
};

// The calls as the system makes them.
FileCalls& posixfilecalls();

struct RtFile {
  RtFile() = default;
  RtFile(const RtFile&) = delete;
  RtFile& operator=(const RtFile&) = delete;
  // Closes the file; an unfinished replacement (mode 1) is removed, so the
  // file it was to replace stays as it was.
  ~RtFile();

  FileCalls* calls = nullptr;
  int fd = -1;
  int mode = 0;             // 1 write, 2 read, 3 append, 4 random
  std::string path;         // the name as given
  std::string target;       // mode 1: the file that the finished temp replaces
  std::string temppath;     // mode 1: the temp being written; empty = writing in place
  std::string buffer;       // read-ahead (reading) or pending bytes (writing)
  size_t bufpos = 0;
  bool eof = false;
  int error = 0;            // first POSIX error seen on this file
};

struct RtFileTable {
  static constexpr int16_t kMaxFiles = 255;

  std::map<int16_t, std::unique_ptr<RtFile>> open;
  FileCalls* calls = &posixfilecalls();
  int lasterrno = 0;  // POSIX errno of the last failed open (for the message's description)
  bool lastshown = false;  // the last fileerrors call showed a message

  // The lowest free file number (1 to kMaxFiles), 0 when all are in use.
  int16_t freefile() const {
    for (int16_t n = 1; n <= kMaxFiles; ++n)
      if (!open.count(n)) return n;
    return 0;
  }
};

}  // namespace tarnell
