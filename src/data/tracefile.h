// Reading a data file trace by trace.
//
// A data file is a run of trace records: a 240-byte header of 120 little-endian
// 16-bit words, then the sample block that header sizes (word 58 samples,
// float when word 60 = 21930, else 16-bit). Every header word is decoded
// little-endian whatever the host. On a failed or short read the buffers hold
// what was read and the caller treats the result 0 as the end of the file.
#pragma once

#include <cstdint>

#include "data/tracebuffers.h"

namespace tarnell {

// The signed 16-bit little-endian word at p.
inline int16_t leword(const unsigned char* p) {
  return static_cast<int16_t>(static_cast<uint16_t>(p[0]) | (static_cast<uint16_t>(p[1]) << 8));
}

// Reads the next 240-byte header into trhead[1..120]. Returns the read result:
// > 0 read, 0 end of file (also a header cut short).
int32_t readtraceheader(TraceBuffers& b, int32_t handle);

// Sets float32flag and tracebytes from the header in trhead (words 60 and 58).
void settraceformat(TraceBuffers& b);

// Result of reading one sample block.
struct SampleResult {
  int32_t readresult = 0;  // > 0 read, 0 end of file (missing samples are zeroed)
  bool cut = false;        // the trace has more samples than trdata holds: cut to fit
};

// Reads the sample block of the header in hand into trdata[1..] (16-bit
// samples through intdata). Never writes past trdata.
SampleResult readtracesamples(TraceBuffers& b, int32_t handle);

// Sizes trdata to 0..nsamp+1 (done at open).
void dimtrdata(TraceBuffers& b, int nsamp);

}  // namespace tarnell
