// SPDX-License-Identifier: GPL-3.0-or-later
// SEG-Y and SU files read as the viewer's own trace records.
//
// recogniseformat() looks at a newly opened file and fills the reader's
// TraceFormat: SEG-Y by its content (a textual header that reads as EBCDIC or
// ASCII text, a binary header with a sample format the reader knows, in
// either byte order), SU by the extension ".su" and a plausible first trace
// header; anything else is native and read exactly as before.
//
// The reader then hands every SEG-Y or SU trace on as the native record it
// stands for: trhead word k is the 16-bit value at SEG-Y trace header bytes
// 2k-1 and 2k (fields put into big-endian order first), except the words the
// native format alone gives a meaning, which are derived for the open and the
// plot: 1 data type, 2 trace count, 3 and 4 (0), 15 (a gun signature, 9,
// reads as an ordinary trace), 58 and 59 (the binary header's where the
// trace has 0), 60 (21930 for 4-byte samples), 88 (1 where the gather key
// changes at the next trace or the file ends), 92 (the field record) and
// 93 to 120 (0: no history file name). The samples, whatever their format,
// land in trdata as floats. tracebytes is the sample block's length on
// disk, so a record's position plus 240 plus tracebytes is the next one's.
//
// Every byte comes through the handle's reads; a trace cut short reads as the
// end of the file, as in native files.
#pragma once

#include <cstdint>
#include <string>

#include "formats/tracefile.h"

namespace tarnell {

// Recognises the format of the file open on handle (path for its extension)
// and fills f; the handle is left at position 0. Returns an empty text when
// the file can be read, else why it cannot (one line, for the open's
// message); f is then native.
std::string recogniseformat(int32_t handle, const std::string& path, TraceFormat& f);

// The next SEG-Y/SU trace header: as readtraceheader. A position before the
// first trace (a rewind to 0) reads the first trace. A trace of a
// fixed-length file whose sample count differs from the binary header's reads
// as the end of the file, trhead left as it was.
int32_t segyreadheader(TraceBuffers& b, int32_t handle);
// As settraceformat: float32flag set, tracebytes the block's length on disk.
void segytraceformat(TraceBuffers& b);
// As readtracesamples: the block converted to floats in trdata[1..]; of a
// long trace only the window's samples are read, and the handle is left at
// the next trace either way.
SampleResult segyreadsamples(TraceBuffers& b, int32_t handle);

// Turns n samples as the file holds them (f's sample format and byte order)
// into floats in out; the bytes in `in` are used as scratch.
void segyfloats(const TraceFormat& f, unsigned char* in, int64_t n, float* out);

// The most samples of one trace the engine holds in f's sample format: as
// many as 130000 bytes on disk give, and never more than 32767.
int32_t enginesamples(const TraceFormat& f);
// The current trace is longer than the engine holds: the reader then hands
// on a window of it, enginesamples() from format.windowfirst on (word 58
// counts the window's samples).
bool longtrace(const TraceBuffers& b);

// Text of the textual header (EBCDIC or ASCII) as 80-character lines, one
// per 80 bytes, in the program's character set.
std::string textlines(const unsigned char* text, int64_t size, bool ebcdic);

}  // namespace tarnell
