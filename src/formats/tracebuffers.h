// SPDX-License-Identifier: GPL-3.0-or-later
// The current trace as the readers hold it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "formats/traceformat.h"

namespace tarnell {

// Header word numbers the viewer reads (1-based, as trhead indexes them).
namespace word {
inline constexpr int kDataType = 1;
inline constexpr int kTraceCount = 2;
inline constexpr int kKey1Word = 3;  // data type 3: header word of the gather key
inline constexpr int kKey2Word = 4;  // data type 3: header word of the trace number
inline constexpr int kFieldFile = 6;
inline constexpr int kRawTrace = 8;
inline constexpr int kCdp = 12;
inline constexpr int kCdpTrace = 14;
inline constexpr int kTraceId = 15;    // traceid:: codes
inline constexpr int kFirstTime = 55;  // ms of the first sample
inline constexpr int kSamples = 58;
inline constexpr int kInterval = 59;  // microseconds
inline constexpr int kEncoding = 60;  // 21930 = float samples
inline constexpr int kEndOfGather = 88;
inline constexpr int kSsn = 92;
inline constexpr int kHistLength = 93;
}  // namespace word

// The data types of word 1.
namespace datatype {
inline constexpr int16_t kRaw = 0;           // raw field data: shot records
inline constexpr int16_t kCdpGathers = 1;    // CDP gathers
inline constexpr int16_t kStacked = 2;       // a stacked section
inline constexpr int16_t kSpecial = 3;       // special ordering: the key words are in words 3 and 4
inline constexpr int16_t kVelocityScan = 4;  // velocity scan panels
inline constexpr int16_t kLast = kVelocityScan;
}  // namespace datatype

// The trace identification codes of word 15 the viewer acts on.
namespace traceid {
inline constexpr int16_t kDead = 2;         // painted flat, an "x" above it
inline constexpr int16_t kPanelMarker = 9;  // a velocity panel's marker trace, labelled "V"
}  // namespace traceid

inline constexpr int16_t kFloatMarker = 21930;  // 0x55AA
inline constexpr int kHeaderBytes = 240;
inline constexpr int kHistNameOffset = 186;

// Result of reading one sample block.
struct SampleResult {
  int32_t readresult = 0;  // > 0 read, 0 end of file (missing samples are zeroed), -1 read error or bad handle
  bool cut = false;        // the trace has more samples than trdata holds: cut to fit
};

struct TraceBuffers {
  // trhead[1..120] = header words; element 0 is never written and stays 0.
  std::array<int16_t, 121> trhead{};
  // trdata[1..n] = samples as floats; sized 0..nsamp+1 at open.
  std::vector<float> trdata = std::vector<float>(2, 0.0f);
  // intdata[1..n] = raw 16-bit samples of the current trace.
  std::vector<int16_t> intdata = std::vector<int16_t>(1, 0);
  float tracebytes = 0;      // byte length of the current sample block
  bool float32flag = false;  // current trace has float samples
  // The open file's format (native by default) and the current trace's 240
  // header bytes as the file holds them.
  TraceFormat format;
  std::array<unsigned char, kHeaderBytes> rawheader{};
  int32_t samples = 0;                   // SEG-Y, SU: the current trace's whole sample count
  std::vector<unsigned char> diskbytes;  // SEG-Y, SU: the current sample block as read
  // Asked after a read of the trace failed (a read error or a bad handle):
  // true to read it again (from where that read began); none gives up at once.
  std::function<bool()> readagain;
};

}  // namespace tarnell
