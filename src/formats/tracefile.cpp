// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/tracefile.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "library/lowfile.h"
#include "formats/segy.h"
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
    int64_t got = r < 0 ? 0 : std::clamp<int64_t>(position(handle) - before, 0, count);
    got -= got % unit;
    std::memset(dest + got, 0, static_cast<size_t>(count - got));
  }
  return r;
}

namespace {

// Reads and drops count bytes (the part of a trace that does not fit).
int32_t dropbytes(int32_t handle, int64_t count) {
  unsigned char scratch[4096];
  int32_t r = 1;
  while (count > 0 && r > 0) {
    const int64_t n = std::min<int64_t>(count, sizeof scratch);
    r = hreed(scratch, handle, static_cast<int32_t>(n));
    count -= n;
  }
  return r;
}

// The worse of two read results: an error before an end of file before data.
int32_t worse(int32_t a, int32_t b) {
  if (a < 0 || b < 0) return -1;
  return (a == 0 || b == 0) ? 0 : a;
}

}  // namespace

int32_t readtraceheader(TraceBuffers& b, int32_t handle) {
  if (b.format.format != DataFormat::native) return segyreadheader(b, handle);
  unsigned char raw[kHeaderBytes];
  const int32_t r = hreed(raw, handle, kHeaderBytes);
  if (r <= 0) return r;
  std::memcpy(b.rawheader.data(), raw, kHeaderBytes);
  for (int k = 1; k <= 120; ++k) b.trhead[k] = leword(raw + 2 * (k - 1));
  return r;
}

void settraceformat(TraceBuffers& b) {
  if (b.format.format != DataFormat::native) return segytraceformat(b);
  const int32_t n = b.trhead[word::kSamples];
  b.float32flag = b.trhead[word::kEncoding] == kFloatMarker;
  b.tracebytes = static_cast<float>(n * (b.float32flag ? 4 : 2));
}

SampleResult readtracesamples(TraceBuffers& b, int32_t handle) {
  if (b.format.format != DataFormat::native) return segyreadsamples(b, handle);
  SampleResult res;
  const int64_t n = b.trhead[word::kSamples];
  if (n <= 0) return res;
  if (b.trdata.size() < 2) b.trdata.resize(2, 0.0f);
  const int64_t room = static_cast<int64_t>(b.trdata.size()) - 1;  // trdata[1..size-1]
  const int64_t keep = std::min(n, room);
  res.cut = n > room;
  float* out = b.trdata.data() + 1;

  if (b.float32flag) {
    res.readresult = readsampleblock(handle, reinterpret_cast<unsigned char*>(out), keep * 4, 4);
    tohost(reinterpret_cast<unsigned char*>(out), keep, 4, ByteOrder::little);
    if (res.cut && res.readresult > 0) res.readresult = worse(res.readresult, dropbytes(handle, (n - keep) * 4));
  } else {
    b.intdata.resize(static_cast<size_t>(n) + 1);
    int16_t* in = b.intdata.data() + 1;
    res.readresult = readsampleblock(handle, reinterpret_cast<unsigned char*>(in), n * 2, 2);
    tohost(reinterpret_cast<unsigned char*>(in), n, 2, ByteOrder::little);
    for (int64_t k = 0; k < keep; ++k) out[k] = static_cast<float>(in[k]);
  }
  std::fill(out + keep, out + room, 0.0f);
  return res;
}

int64_t recordafter(const TraceBuffers& b, int64_t p) {
  p = std::max(p, b.format.dataoffset);  // a position before a SEG-Y file's first trace reads that trace
  const int64_t block = b.tracebytes > 0 ? static_cast<int64_t>(b.tracebytes) : 0;
  return p + kHeaderBytes + block;
}

int64_t skiptrace(const TraceBuffers& b, int32_t handle, int64_t p) { return llseek(handle, recordafter(b, p), 0); }

bool readsampleat(const TraceFormat& f, int32_t handle, int64_t pos, bool floats, int64_t i, float& out) {
  const bool native = f.format == DataFormat::native;
  const int64_t size = native ? (floats ? 4 : 2) : f.samplebytes;
  if (i < 0 || size < 1 || size > 8) return false;
  const int64_t here = position(handle);
  const int64_t at = std::max(pos, f.dataoffset) + kHeaderBytes + i * size;
  if (here < 0 || llseek(handle, at, 0) < 0) return false;
  unsigned char b[8] = {};
  const bool got = hreed(b, handle, static_cast<int32_t>(size)) == size;
  llseek(handle, here, 0);
  if (!got) return false;
  if (!native) {
    segyfloats(f, b, 1, &out);
  } else if (floats) {
    out = std::bit_cast<float>(uint32at(b, ByteOrder::little));
  } else {
    out = leword(b);
  }
  return true;
}

void dimtrdata(TraceBuffers& b, int nsamp) { b.trdata.assign(nsamp > 0 ? nsamp + 2 : 2, 0.0f); }

}  // namespace tarnell
