// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/tracefile.h"

#include <algorithm>
#include <cstring>

#include "library/lowfile.h"
#include "library/proclib.h"

namespace tarnell {
namespace {

// The file position (the handle's own, no system call).
int64_t position(int32_t handle) { return llseek(handle, 0, 1); }

}  // namespace

int32_t readsampleblock(int32_t handle, unsigned char* dest, int64_t count, int unit) {
  const int64_t before = position(handle);
  const int32_t r = hreed(dest, handle, static_cast<int32_t>(count));
  if (r <= 0) {
    // A result of 0 can still have delivered some bytes, so the distance the handle moved tells
    // how many; after an error none count. With 4-byte samples, 10 bytes read keep 8, and zeroing
    // starts at byte 8.
    int64_t got = r < 0 ? 0 : std::clamp<int64_t>(position(handle) - before, 0, count);
    got -= got % unit;
    std::memset(dest + got, 0, static_cast<size_t>(count - got));
  }
  return r;
}

int32_t readtraceheader(TraceBuffers& b, int32_t handle) {
  const int64_t at = position(handle);
  int32_t r = readerof(b.format).readheader(b, handle);
  // Only a negative result is retried; 0, the end of the file, is returned at once. The seek back
  // matters because a failed read may have moved the handle.
  while (r < 0 && b.readagain && b.readagain()) {
    llseek(handle, at, 0);
    r = readerof(b.format).readheader(b, handle);
  }
  return r;
}

void settraceformat(TraceBuffers& b) { readerof(b.format).traceformat(b); }

SampleResult readtracesamples(TraceBuffers& b, int32_t handle) {
  const int64_t at = position(handle);
  SampleResult r = readerof(b.format).readsamples(b, handle);
  while (r.readresult < 0 && b.readagain && b.readagain()) {
    llseek(handle, at, 0);
    r = readerof(b.format).readsamples(b, handle);
  }
  return r;
}

int64_t recordafter(const TraceBuffers& b, int64_t p) {
  // With dataoffset 3600 and tracebytes 4000, p = 0 gives 3600 + 240 + 4000 = 7840.
  p = std::max(p, b.format.dataoffset);  // a position before a SEG-Y file's first trace reads that trace
  const int64_t block = b.tracebytes > 0 ? static_cast<int64_t>(b.tracebytes) : 0;
  return p + kHeaderBytes + block;
}

int64_t skiptrace(const TraceBuffers& b, int32_t handle, int64_t p) { return llseek(handle, recordafter(b, p), 0); }

bool readsampleat(const TraceFormat& f, int32_t handle, int64_t pos, bool floats, int64_t i, float& out) {
  const FormatReader& reader = readerof(f);
  const int64_t size = reader.samplesize(f, floats);
  // The upper limit is the size of the local buffer b below.
  if (i < 0 || size < 1 || size > 8) return false;
  const int64_t here = position(handle);
  const int64_t at = reader.firstsample(f, handle, std::max(pos, f.dataoffset)) + i * size;
  if (here < 0 || llseek(handle, at, 0) < 0) return false;
  unsigned char b[8] = {};
  const bool got = hreed(b, handle, static_cast<int32_t>(size)) == size;
  // Restored before the result is tested, so a failed read also leaves the handle in place.
  llseek(handle, here, 0);
  if (!got) return false;
  out = reader.sample(f, floats, b);
  return true;
}

// For nsamp = 3 this makes 5 elements, 0..4, with samples in 1..3.
void dimtrdata(TraceBuffers& b, int nsamp) { b.trdata.assign(nsamp > 0 ? nsamp + 2 : 2, 0.0f); }

}  // namespace tarnell
