// SPDX-License-Identifier: GPL-3.0-or-later
// The reading half of the processing library.
//
// hreed      reads count bytes from the handle's current position into the
//            buffer, unchanged (file order). All read: the result is count.
//            Fewer could be read: the bytes it got are stored, the position
//            stands at the end of the file, and the result is 0, so a record
//            cut short by the end of the file counts as the end of the file
//            and is never handed on as data. A bad handle or a read error: -1.
// bufmoverf  copies the header words as the bytes they are in the file (each
//            word low byte first, whatever the host), count bytes of them.
// maxfinder  the peak amplitude of a trace: the largest absolute value of
//            its finite samples, 0 when there is none. NaN and infinities are
//            ignored, so the result is always a finite number >= 0 that a
//            caller can divide by (0 means "no amplitude"; the open command
//            turns it into 1).
#include <algorithm>
#include <cmath>
#include <limits>

#include "library/lowfile.h"
#include "library/proclib.h"

namespace tarnell {

int32_t hreed(void* buffer, int32_t handle, int32_t count) {
  if (count <= 0) return count == 0 ? 0 : -1;
  const int64_t got = lread(handle, buffer, count);
  if (got < 0) return -1;
  return got == count ? count : 0;
}

int16_t bufmoverf(const int16_t* source, char* dest, float count) {
  if (!(count > 0)) return 0;  // also NaN
  const auto n = static_cast<int64_t>(std::min(count, 2147483647.0f));
  for (int64_t i = 0; i < n; ++i) {
    const auto w = static_cast<uint16_t>(source[i / 2]);
    dest[i] = static_cast<char>((i % 2 == 0) ? (w & 0xFF) : (w >> 8));
  }
  return 0;
}

float maxfinder(const float* samples, int32_t n) {
  float peak = 0.0f;
  for (int32_t i = 0; i < n; ++i) {
    const float a = std::fabs(samples[i]);
    if (a > peak && a <= std::numeric_limits<float>::max()) peak = a;  // NaN and inf fail
  }
  return peak;
}

}  // namespace tarnell
