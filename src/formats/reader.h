// SPDX-License-Identifier: GPL-3.0-or-later
// The reader seam: every data format the viewer opens is one FormatReader,
// and the commands ask the open file's reader instead of naming a format.
//
// Three readers, one unit each: the native format (formats/native.*), SEG-Y
// (formats/segy.*) and SU (formats/su.*, SEG-Y trace records without file
// headers). readerof(f) gives the one for a TraceFormat. What a reader does:
// - recognise: whether a newly opened file is of its format, filling the
//   TraceFormat (byte order, layout, where the traces begin and end) or
//   saying why the file cannot be read. recogniseformat() asks SEG-Y, then
//   SU, and takes the native format when neither claims the file.
// - trace header, samples: the steps of formats/tracefile.h (read a header
//   into trhead, size its sample block, read the samples as floats, read one
//   sample alone); every reader hands its traces on as the native record
//   they stand for, so the plot reads them alike.
// - field values and ranges: the value of header word k as labels, the
//   search and the batch use it, the range of values the search and the
//   batch take, and how the Trace Headers table shows a trace.
// - the names: the format as File Information names it.
//
// Errors come back as the formats/tracefile.h steps say; a reader keeps no
// state of its own (everything is in the TraceFormat and TraceBuffers).
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "formats/tracebuffers.h"

namespace tarnell {

// What a reader is shown of a newly opened file.
struct FileStart {
  int32_t handle;                       // the open file; reads may move it (recogniseformat rewinds)
  const std::string& path;              // its name, for the extension
  int64_t size;                         // its size in bytes
  std::span<const unsigned char> head;  // its first 3600 bytes; empty when it has fewer or they cannot be read
};

enum class Claim : uint8_t { no, yes, refused };

class FormatReader {
 public:
  virtual ~FormatReader() = default;

  // Whether the file is of this format: yes (f filled), no (f untouched),
  // refused (why: one line for the open's message).
  virtual Claim recognise(const FileStart& s, TraceFormat& f, std::string& why) const = 0;

  // The steps of formats/tracefile.h: readtraceheader, settraceformat, readtracesamples.
  virtual int32_t readheader(TraceBuffers& b, int32_t handle) const = 0;
  virtual void traceformat(TraceBuffers& b) const = 0;
  virtual SampleResult readsamples(TraceBuffers& b, int32_t handle) const = 0;
  // One sample alone: its bytes on disk (floats: a native record's word 60
  // says float), and their value; sample() may use the bytes as scratch.
  virtual int samplesize(const TraceFormat& f, bool floats) const = 0;
  virtual float sample(const TraceFormat& f, bool floats, unsigned char* bytes) const = 0;
  // The file position of the first sample of the trace whose header is at pos.
  virtual int64_t firstsample(const TraceFormat&, int32_t /*handle*/, int64_t pos) const { return pos + kHeaderBytes; }
  // The current trace is longer than the engine holds and is handed on a
  // window at a time (else the open refuses a trace past the engine's buffer).
  virtual bool readsinwindows(const TraceBuffers& b) const = 0;
  // Time labels are 32-bit (the records may run past 32767 ms), else 16-bit.
  virtual bool widetimes() const = 0;

  // The value of header word k (1..120) of a trace whose header bytes are
  // raw and whose words are trhead[0..120].
  virtual int64_t wordvalue(const TraceFormat& f, const unsigned char* raw, const int16_t* trhead, int k) const = 0;
  // The smallest and largest values word k can hold.
  virtual int64_t fieldmin(const TraceFormat& f, int k) const = 0;
  virtual int64_t fieldmax(const TraceFormat& f, int k) const = 0;
  // Whether the search takes value for word k; range: the message's range text.
  virtual bool searchable(const TraceFormat& f, int k, double value, std::string& range) const = 0;
  // The batch's record (a gather key of word keyword) for a value typed into
  // its form as the starting record, or as the ending one (ending).
  virtual double batchrecord(const TraceFormat& f, int keyword, double value, bool ending) const = 0;
  // A batch record as the Batch Print form shows it.
  virtual std::string recordtext(double record) const = 0;
  // The word of the gather key of data type datatype, where the data type
  // table gives tablekeyword.
  virtual int16_t gatherkeyword(int16_t datatype, int16_t tablekeyword) const = 0;
  // The Trace Headers table shows the standard fields with their whole
  // values (else the 120 header words).
  virtual bool tablesfields() const = 0;

  // The format as File Information names it; empty for native files.
  virtual std::string name(const TraceFormat& f) const = 0;
  // The lines File Information adds about how the file's traces lie (each
  // ending in CR LF); empty where there is nothing to say.
  virtual std::string layoutnotes(const TraceFormat&) const { return {}; }
  // No header gave the interval: it is assumed.
  virtual bool intervalassumed(const TraceFormat&) const { return false; }
};

const FormatReader& readerof(DataFormat format);
inline const FormatReader& readerof(const TraceFormat& f) { return readerof(f.format); }

// Recognises the format of the file open on handle (path for its extension)
// and fills f; the handle is left at position 0. Returns an empty text when
// the file can be read, else why it cannot (one line, for the open's
// message); f is then native.
std::string recogniseformat(int32_t handle, const std::string& path, TraceFormat& f);

// The value the labels and the search use for word k (0..120) of the
// current trace: the whole field value for SEG-Y and SU, the 16-bit word for
// native files; 0 outside 0..120.
int64_t headervalue(const TraceBuffers& b, int k);
// The smallest and largest values word k's field can hold (native: a 16-bit word).
int64_t fieldmin(const TraceFormat& f, int k);
int64_t fieldmax(const TraceFormat& f, int k);
// The format as File Information names it: "SEG-Y rev 1, IBM float,
// big-endian", "SU, IEEE float, little-endian"; empty for native files.
std::string formatname(const TraceFormat& f);

}  // namespace tarnell
