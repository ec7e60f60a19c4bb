// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a data file trace by trace, whatever its format.
//
// Each step asks the open file's reader (formats/reader.h, kept in
// TraceBuffers::format), which hands every trace on as the native record it
// stands for (formats/native.h): 120 header words in trhead, then the sample
// block that header sizes (word 58 samples, float when word 60 = 21930, else
// 16-bit).
//
// One trace, as every reader does it:
//   if (readtraceheader(b, h) <= 0) -> end of the file
//   settraceformat(b); if (b.tracebytes < 2) -> end of the pass (file stands after the header)
//   readtracesamples(b, h)           -> samples in trdata[1..word 58]
//   b.trhead[88] == 1                -> the trace ends its gather
// Skipping the samples instead: skiptrace(b, h, p) with p the position before the header.
// Rewinding: llseek(h, 0, 0).
//
// A record cut short by the end of the file is never decoded from stale
// bytes: a header cut short leaves trhead as it was and reads as the end of
// the file; a sample block cut short keeps the samples it got, has the
// missing ones zeroed, and reads as the end of the file (result 0).
#pragma once

#include <cstdint>

#include "formats/byteorder.h"
#include "formats/reader.h"
#include "formats/tracebuffers.h"

namespace tarnell {

// Reads the next 240-byte header into trhead[1..120]. Returns the read result:
// > 0 read, 0 end of file (also a header cut short, which leaves trhead as it
// was), -1 a bad handle.
int32_t readtraceheader(TraceBuffers& b, int32_t handle);

// Sets float32flag and tracebytes from the header in trhead (words 60 and 58).
// A word 58 of 0 or less gives tracebytes < 2: the samples are not to be read.
void settraceformat(TraceBuffers& b);

// Reads the sample block of the header in hand (call it only when tracebytes
// >= 2) into trdata[1..word 58]; 16-bit samples go through intdata, resized to
// 0..word 58 keeping its contents. Never writes past trdata: a longer trace
// is read whole and only what fits (trdata[1..size-1]) is kept, with cut set.
// A trace shorter than trdata leaves zeros after its last sample, never the
// samples of an earlier trace.
SampleResult readtracesamples(TraceBuffers& b, int32_t handle);

// Skips the samples of the header just read at position p (the position
// before the header): seeks to p + 240 + tracebytes. The new position, or -1.
// (In a SEG-Y file a p before the first trace stands for the first trace.)
int64_t skiptrace(const TraceBuffers& b, int32_t handle, int64_t p);
// Where the record after the header just read at position p begins.
int64_t recordafter(const TraceBuffers& b, int64_t p);

// Reads count bytes of samples of `unit` bytes each into dest; on a short
// read every sample not read whole is zeroed. Returns the hreed result.
int32_t readsampleblock(int32_t handle, unsigned char* dest, int64_t count, int unit);

// Sample i (from 0) of the record whose header begins at pos, read alone in
// f's format (a native record's samples are floats when `floats`, its word 60
// says so, else 16-bit); the handle is left where it stood. False when the
// file cannot give it.
bool readsampleat(const TraceFormat& f, int32_t handle, int64_t pos, bool floats, int64_t i, float& out);

// Sizes trdata to 0..nsamp+1 (done at open).
void dimtrdata(TraceBuffers& b, int nsamp);

}  // namespace tarnell
