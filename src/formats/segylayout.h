// SPDX-License-Identifier: GPL-3.0-or-later
// Whether a file is SEG-Y, and where its traces lie and what they hold.
//
// recognisesegy() decides from the 3600 bytes of the file headers, the
// file's size and reads of the bytes at a position (no handle of its own, so
// every decision can be tried on bytes alone):
// - whether the file is SEG-Y: by its binary header and its shape, whatever
//   its textual header holds. A textual header that reads as EBCDIC or ASCII
//   text and a sample format code the standard knows (or 0) make it SEG-Y as
//   they always did; any other textual header (NUL padding, Latin-1 or GBK
//   text, all NUL) needs a binary header whose format code, sample count and
//   interval hold in one byte order and traces that fill the file exactly,
//   and then only where the file does not read as whole native records, which
//   stay native.
// - the byte order (the byte-order word where it has one, else the order in
//   which the binary header and the traces fit the file best), the revision
//   (byte 3501 as the major number when it is 1 or 2; bytes 00 01 or 00 02 of
//   a little-endian file as a byte-swapped rev 1 or 2; anything else is
//   rev 0, never read for rev 2 fields).
// - the sample counts: with the fixed-length flag the binary header's count
//   governs; without it, the binary count governs when whole traces of that
//   length fill the file; each trace's own count is used when the binary
//   header has none, or when walking the traces by their own counts lands on
//   the file's end (or, past 1000 traces, finds a plausible header at each of
//   the first 1000 steps). Else the binary count governs and the file is cut.
// - the interval: the binary header's when it gives one, else the first
//   trace's, else 4000 us (assumed).
// - the extended textual headers (their count holds in rev 0 files too where
//   the traces then fill the file; -1 reads up to the end stanza), rev 2's
//   additional trace headers, first trace offset, trace count and trailer
//   stanzas.
//
// traceplace() then gives each trace's record as the layout reads it, and
// tells a cut trace or a header that is plainly not one from a whole trace.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "formats/traceformat.h"

namespace tarnell {

// Binary header fields by their byte in the file (3201 = its first byte);
// p is the binary header's first byte.
struct BinaryHeader {
  const unsigned char* p;
  ByteOrder order;
  const unsigned char* at(int byte) const { return p + byte - 3201; }
  int32_t i16(int byte) const { return int16at(at(byte), order); }
  int32_t u16(int byte) const { return uint16at(at(byte), order); }
  int32_t i32(int byte) const { return int32at(at(byte), order); }
  uint64_t u64(int byte) const { return unsignedat(at(byte), 8, order); }
};

// Reads n bytes at pos into out; false when the file has not that many there.
using ReadAt = std::function<bool(int64_t pos, unsigned char* out, int64_t n)>;

enum class SampleCounts : uint8_t { binary, traces };
enum class IntervalFrom : uint8_t { binary, trace, assumed };

// The interval taken where neither the binary header nor the trace gives one.
inline constexpr double kAssumedInterval = 4000.0;

struct SegyLayout {
  ByteOrder order = ByteOrder::big;
  int revision = 0;          // 0, 1 or 2 (0 also where the revision bytes are not trusted)
  int minor = 0;             // rev 2's minor number
  int samplecode = 0;        // the binary header's format code (0 is read as IBM float)
  int samplebytes = 0;       // bytes per sample on disk
  bool fixedlength = false;  // the fixed-length flag is set
  SampleCounts counts = SampleCounts::binary;
  int32_t binsamples = 0;  // the binary header's count (rev 2's extended one where it has one)
  int32_t samples = 0;     // the first trace's count as the layout reads it
  double interval = 0;     // microseconds, as the file gives it (never scaled)
  IntervalFrom intervalfrom = IntervalFrom::binary;
  int32_t extendedheaders = 0;    // extended textual header records read before the traces
  int32_t additionalheaders = 0;  // the most additional 240-byte trace headers a trace has
  int32_t trailerstanzas = 0;     // the binary header's count of trailer records (-1: to the end stanza)
  int64_t dataoffset = 3600;      // the first trace header
  int64_t dataend = 0;            // where the traces end (the file's size, or where a trailer or the trace count says)
  uint64_t declaredtraces = 0;    // rev 2's trace count (0: not given)
  int64_t tracecount = 0;         // whole traces, where the binary count governs; else 0
  int64_t cuttrace = 0;           // binary counts: the trace the file ends inside (from 1); 0: none
  int sorting = 0;                // the trace sorting code
  int32_t firstid = 0;            // the first trace's identification code
  bool textreadable = false;      // the textual header reads as EBCDIC or ASCII text
  std::string history;            // the textual headers as lines, each ending in CR LF
};

enum class Verdict : uint8_t { notsegy, segy, refused };

struct SegyRecognition {
  Verdict verdict = Verdict::notsegy;
  std::string why;  // refused: why the file cannot be read (one line)
  SegyLayout layout;
};

// head: the file's first 3600 bytes (size >= 3600). suname: the file is
// named as SU, so only a readable textual header makes it SEG-Y.
SegyRecognition recognisesegy(const unsigned char* head, int64_t size, const ReadAt& read, bool suname);

enum class TraceEnd : uint8_t { whole, end, cut, notaheader };

// One trace's record as the layout reads it.
struct TracePlace {
  int32_t samples = 0;
  int32_t headers = 1;  // 240-byte headers before the samples (the standard one and the additional ones)
  int64_t bytes = 0;    // the whole record
};

// The record of the trace whose header (raw, 240 bytes) is at pos: whole,
// end (no trace starts at pos), cut (its record runs past the traces' end)
// or notaheader (the bytes are plainly not a trace header: sample bytes
// after a lost block).
TraceEnd traceplace(const SegyLayout& l, int64_t pos, const unsigned char* raw, const ReadAt& read, TracePlace& out);

// The additional trace headers of the trace at pos: the count its first
// additional header gives (bytes 157-158, up to the binary header's most),
// else the binary header's most.
int32_t additionalheadersat(const SegyLayout& l, int64_t pos, const ReadAt& read);

// The engine's interval for a true interval: the nearest whole microsecond
// (halves to even) where it is 1..32767, else 0 (the open refuses it).
int32_t engineinterval(double us);

// Textual header bytes as 80-character lines: each line as EBCDIC where it
// reads as EBCDIC, else as Latin-1; NUL and control bytes read as blanks.
std::string historylines(const unsigned char* text, int64_t size);

// The bytes are text (EBCDIC or ASCII); ebcdic tells which: at least 90%
// of the bytes counted are characters (blanks included), at most 1% are
// neither characters nor NUL. Counted are all bytes, or (nuls false) those
// that are not NUL. Where both readings hold (an EBCDIC text of few letters
// is also printable ASCII), the blank of the kind that occurs more decides.
bool istext(const unsigned char* p, int64_t n, bool& ebcdic, bool nuls = true);
// The ASCII character of an EBCDIC byte (code pages 037 and 1047); 0 where it is none.
char ebcdicchar(unsigned char c);

// The text holds an end stanza, matched without regard to case and blanks.
bool hasendstanza(const std::string& text);

}  // namespace tarnell
