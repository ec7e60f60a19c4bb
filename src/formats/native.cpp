// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/native.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#include "formats/byteorder.h"
#include "formats/tracefile.h"
#include "library/numtext.h"
#include "library/proclib.h"

namespace tarnell {

namespace {

// Reads and drops count bytes (the part of a trace that does not fit).
int32_t dropbytes(int32_t handle, int64_t count) {
  // Reads through a small buffer, so the size of the excess does not matter: 10000 bytes go as
  // 4096, 4096 and 1808.
  unsigned char scratch[4096];
  // Starts as a success, so that dropping nothing does not look like an end of file.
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
  // Any negative result becomes -1: worse(0, -3) is -1, worse(8, 0) is 0 and worse(8, 4) is 8.
  if (a < 0 || b < 0) return -1;
  return (a == 0 || b == 0) ? 0 : a;
}

// Keeps no data, so one constant instance serves every file. readheader has to run before
// traceformat and readsamples, which take the sample count and encoding from trhead.
class NativeReader final : public FormatReader {
 public:
  // Accepts anything without looking at it, so it must be asked after the other readers.
  Claim recognise(const FileStart&, TraceFormat& f, std::string&) const override {
    f = TraceFormat{};
    return Claim::yes;
  }

  int32_t readheader(TraceBuffers& b, int32_t handle) const override {
    // Read into a local first, so a failed read leaves the previous header in b intact.
    unsigned char raw[kHeaderBytes];
    const int32_t r = hreed(raw, handle, kHeaderBytes);
    if (r <= 0) return r;
    std::memcpy(b.rawheader.data(), raw, kHeaderBytes);
    // Word 58, for example, comes from offset 114. trhead[0] is not part of the file's header and
    // is left alone.
    for (int k = 1; k <= 120; ++k) b.trhead[k] = leword(raw + 2 * (k - 1));
    return r;
  }

  void traceformat(TraceBuffers& b) const override {
    // Widened to 32 bits before multiplying: 32767 float samples take 131068 bytes, too many for a
    // 16-bit word.
    const int32_t n = b.trhead[word::kSamples];
    b.float32flag = b.trhead[word::kEncoding] == kFloatMarker;
    b.tracebytes = static_cast<float>(n * (b.float32flag ? 4 : 2));
  }

  SampleResult readsamples(TraceBuffers& b, int32_t handle) const override {
    SampleResult res;
    const int64_t n = b.trhead[word::kSamples];
    // A zero or negative count reads nothing, leaves trdata as it was and gives the result 0.
    if (n <= 0) return res;
    // Makes room at least 1; with an empty trdata it would be -1 and the fill at the end would run
    // backwards.
    if (b.trdata.size() < 2) b.trdata.resize(2, 0.0f);
    const int64_t room = static_cast<int64_t>(b.trdata.size()) - 1;  // trdata[1..size-1]
    // With 1002 elements in trdata, room is 1001; a trace of 1500 samples keeps 1001 and loses
    // 499.
    const int64_t keep = std::min(n, room);
    res.cut = n > room;
    // Taken after the resize above, which may move the storage.
    float* out = b.trdata.data() + 1;

    if (b.float32flag) {
      res.readresult = readsampleblock(handle, reinterpret_cast<unsigned char*>(out), keep * 4, 4);
      tohost(reinterpret_cast<unsigned char*>(out), keep, 4, ByteOrder::little);
      // The samples that did not fit are still read, so the handle ends at the next trace's
      // header.
      if (res.cut && res.readresult > 0) res.readresult = worse(res.readresult, dropbytes(handle, (n - keep) * 4));
    } else {
      // Holds the whole trace even when it is cut, so this branch has no excess left to drop.
      b.intdata.resize(static_cast<size_t>(n) + 1);
      int16_t* in = b.intdata.data() + 1;
      res.readresult = readsampleblock(handle, reinterpret_cast<unsigned char*>(in), n * 2, 2);
      tohost(reinterpret_cast<unsigned char*>(in), n, 2, ByteOrder::little);
      for (int64_t k = 0; k < keep; ++k) out[k] = static_cast<float>(in[k]);
    }
    // Clears what a longer trace before this one left behind the last sample.
    std::fill(out + keep, out + room, 0.0f);
    return res;
  }

  int samplesize(const TraceFormat&, bool floats) const override { return floats ? 4 : 2; }

  float sample(const TraceFormat&, bool floats, unsigned char* bytes) const override {
    return floats ? std::bit_cast<float>(uint32at(bytes, ByteOrder::little)) : leword(bytes);
  }

  bool readsinwindows(const TraceBuffers&) const override { return false; }
  bool widetimes() const override { return false; }

  int64_t wordvalue(const TraceFormat&, const unsigned char*, const int16_t* trhead, int k) const override {
    return trhead[k];
  }
  int64_t fieldmin(const TraceFormat&, int) const override { return std::numeric_limits<int16_t>::min(); }
  int64_t fieldmax(const TraceFormat&, int) const override { return std::numeric_limits<int16_t>::max(); }

  // Both limits are excluded, and range is filled in whether or not the value is accepted.
  bool searchable(const TraceFormat&, int, double value, std::string& range) const override {
    range = "0<x<32768";
    return value > 0 && value < 32768;
  }

  // Records of 16 bits: 0 to 32767.
  double batchrecord(const TraceFormat&, int, double value, bool) const override {
    return value < 0 ? 0 : static_cast<float>(std::min(value, 32767.0));
  }
  std::string recordtext(double record) const override { return singletext(static_cast<float>(record)); }
  int16_t gatherkeyword(int16_t, int16_t tablekeyword) const override { return tablekeyword; }
  bool tablesfields() const override { return false; }
  std::string name(const TraceFormat&) const override { return {}; }
};

}  // namespace

const FormatReader& nativereader() {
  static const NativeReader reader;
  return reader;
}

}  // namespace tarnell
