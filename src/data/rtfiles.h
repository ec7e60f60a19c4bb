// SPDX-License-Identifier: GPL-3.0-or-later
// The run time's numbered files (modes 1 to 4 of fileopener): file number ->
// an open POSIX file with its own buffer, for text lines and sequential writes.
//
// The system calls go through FileCalls (library/filecalls.h), so that a test
// can make any of them fail; mode 1 writes through the replace-when-complete
// writer (library/replacefile.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "library/filecalls.h"
#include "library/replacefile.h"

namespace tarnell {

struct RtFile {
  RtFile() = default;
  RtFile(const RtFile&) = delete;
  RtFile& operator=(const RtFile&) = delete;
  // Closes the file; an unfinished replacement (mode 1) is dropped, so the
  // file it was to replace stays as it was.
  ~RtFile();

  FileCalls* calls = nullptr;
  int fd = -1;
  int mode = 0;                            // 1 write, 2 read, 3 append, 4 random
  std::string path;                        // the name as given
  std::unique_ptr<ReplaceFile> replacing;  // mode 1: the new content until rtclose
  std::string buffer;                      // read-ahead (reading) or pending bytes (writing)
  size_t bufpos = 0;
  bool eof = false;
  int error = 0;  // first POSIX error seen on this file
};

struct RtFileTable {
  static constexpr int16_t kMaxFiles = 255;

  std::map<int16_t, std::unique_ptr<RtFile>> open;
  FileCalls* calls = &posixfilecalls();
  int lasterrno = 0;       // POSIX errno of the last failed open (for the message's description)
  bool lastshown = false;  // the last fileerrors call showed a message
  std::string lastreason;  // why the last replacement (mode 1) failed, in the writer's words

  // The lowest free file number (1 to kMaxFiles), 0 when all are in use.
  int16_t freefile() const {
    for (int16_t n = 1; n <= kMaxFiles; ++n)
      if (!open.count(n)) return n;
    return 0;
  }
};

}  // namespace tarnell
