// The run time's numbered files (modes 1 to 4 of fileopener): file number ->
// an open POSIX file with its own buffer, for text lines and sequential writes.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace tarnell {

struct RtFile {
  int fd = -1;
  int mode = 0;             // 1 write, 2 read, 3 append, 4 random
  std::string path;
  std::string buffer;       // read-ahead (reading) or pending bytes (writing)
  size_t bufpos = 0;
  bool eof = false;
  int error = 0;            // first POSIX error seen on this file
};

struct RtFileTable {
  std::map<int16_t, std::unique_ptr<RtFile>> open;
  // The lowest free file number (1 or more).
  int16_t freefile() const {
    int16_t n = 1;
    while (open.count(n)) ++n;
    return n;
  }
};

}  // namespace tarnell
