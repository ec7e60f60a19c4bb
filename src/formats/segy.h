// SPDX-License-Identifier: GPL-3.0-or-later
// The SEG-Y reader: SEG-Y files read as the viewer's own trace records. The
// SU reader (formats/su.h) reads SU files' traces with it.
//
// A file is SEG-Y by its binary header and its shape, and its traces lie as
// the evidence in it says (formats/segylayout.h decides both).
//
// The reader hands every SEG-Y or SU trace on as the native record it
// stands for: trhead word k is the 16-bit value at SEG-Y trace header bytes
// 2k-1 and 2k (fields put into big-endian order first), except the words the
// native format alone gives a meaning, which are derived for the open and the
// plot: 1 data type, 2 trace count, 3 and 4 (0), 15 (a gun signature, 9,
// reads as an ordinary trace), 58 (the count the layout gives), 59 (the
// binary header's interval, else the trace's, else the one assumed), 60 (21930 for 4-byte samples), 88 (1 where the
// gather key changes at the next trace or the file ends), 92 (the field record) and 93 to 120 (0: no history file
// name). The samples, whatever their format, land in trdata as floats. tracebytes is the sample block's length on disk
// (any additional trace headers before it included), so a record's position plus 240 plus tracebytes is the next one's.
//
// Every byte comes through the handle's reads. A trace cut short, or bytes
// that are plainly no trace header, read as the end of the file; the reader
// keeps in format.cuttrace the trace they were met in.
#pragma once

#include <cstdint>
#include <string>

#include "formats/reader.h"
#include "formats/segylayout.h"
#include "formats/tracefile.h"

namespace tarnell {

class SegyReader : public FormatReader {
 public:
  Claim recognise(const FileStart& s, TraceFormat& f, std::string& why) const override;
  int32_t readheader(TraceBuffers& b, int32_t handle) const override;
  void traceformat(TraceBuffers& b) const override;
  SampleResult readsamples(TraceBuffers& b, int32_t handle) const override;
  int samplesize(const TraceFormat& f, bool floats) const override;
  float sample(const TraceFormat& f, bool floats, unsigned char* bytes) const override;
  int64_t firstsample(const TraceFormat& f, int32_t handle, int64_t pos) const override;
  bool readsinwindows(const TraceBuffers& b) const override;
  bool widetimes() const override;
  int64_t wordvalue(const TraceFormat& f, const unsigned char* raw, const int16_t* trhead, int k) const override;
  int64_t fieldmin(const TraceFormat& f, int k) const override;
  int64_t fieldmax(const TraceFormat& f, int k) const override;
  bool searchable(const TraceFormat& f, int k, double value, std::string& range) const override;
  double batchrecord(const TraceFormat& f, int keyword, double value, bool ending) const override;
  std::string recordtext(double record) const override;
  int16_t gatherkeyword(int16_t datatype, int16_t tablekeyword) const override;
  bool tablesfields() const override;
  std::string name(const TraceFormat& f) const override;
  std::string layoutnotes(const TraceFormat& f) const override;
  bool intervalassumed(const TraceFormat& f) const override;
};

const FormatReader& segyreader();

// The samples' name and the byte order, as File Information gives them
// after the format ("IBM float, big-endian").
std::string samplesandorder(const TraceFormat& f);

// SEG-Y trace records, shared by the SEG-Y and SU readers.
namespace segyrecords {

inline constexpr int kMaxSamples = 32767;  // the most samples a trace of the engine holds

// A trace header as the field values the reader uses.
struct TraceFields {
  int32_t samples = 0, interval = 0;  // as the trace says (0 = none)
  int64_t gatherkey = 0;
};
TraceFields fieldsof(const TraceFormat& f, const unsigned char* raw);
// The bytes of a record of that many samples, its header included.
int64_t recordbytes(const TraceFormat& f, int32_t samples);
// Reads the 240 bytes at pos; false when the file has not that many there.
bool headerat(int32_t h, int64_t pos, unsigned char* raw);
// Reads through the handle, for the layout's decisions.
ReadAt handlereads(int32_t h);
// The record of the trace whose header raw is at pos, as f's layout reads it.
TraceEnd placeof(const TraceFormat& f, int32_t h, int64_t pos, const unsigned char* raw, TracePlace& out);
// The path ends in ext (lower case), in any case.
bool hasextension(const std::string& path, const char* ext);
// The traces of a file whose layout is in f: the first one whole, then how
// the traces gather. Empty, or why the file cannot be read.
std::string traces(int32_t h, TraceFormat& f);

}  // namespace segyrecords

// The next SEG-Y/SU trace header: as readtraceheader. A position before the
// first trace (a rewind to 0) reads the first trace. A trace the traces' end
// cuts, or a header that is plainly none, reads as the end of the file,
// trhead left as it was.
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

}  // namespace tarnell
