// SPDX-License-Identifier: GPL-3.0-or-later
// A data file given as bytes: opened through File > Open, plotted for a few
// Next commands and searched (fuzz_viewer.h).
//
// Input: byte 0 = the session's choices, the rest = the data file.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_common.h"
#include "fuzz_viewer.h"

using namespace tarnell;

namespace {

int datafd() {
  static int fd = ::memfd_create("tarnell-fuzz-data", 0);
  if (fd < 0) harness::finding("memfd_create failed");
  return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t choices = data[0];
  ++data;
  --size;
  int fd = datafd();
  if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) return 0;
  harness::datasession("/proc/self/fd/" + std::to_string(fd), choices, false);
  return 0;
}
