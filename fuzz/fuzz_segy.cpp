// SPDX-License-Identifier: GPL-3.0-or-later
// SEG-Y and SU bytes: opened through File > Open, plotted for a few Next
// commands, searched, and their history (the textual headers) paged
// (fuzz_viewer.h).
//
// Input: byte 0 = the session's choices; byte 1 bit 0 = the file is named
// "data.su" (SU is known by its name) instead of "data.sgy"; the rest = the
// file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_common.h"
#include "fuzz_viewer.h"

using namespace tarnell;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint8_t choices = data[0];
  const bool su = data[1] & 1;
  const std::string path = harness::scratchdir() + (su ? "/data.su" : "/data.sgy");
  if (!harness::putfile(path, data + 2, size - 2)) return 0;
  harness::datasession(path, choices, true);
  return 0;
}
