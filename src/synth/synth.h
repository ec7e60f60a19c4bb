// SPDX-License-Identifier: GPL-3.0-or-later
// The synthetic data generator: realistic, reproducible data files of every
// data type for the demo, the tests and the benchmarks.
//
// What a file holds, by kind (header words numbered 1..120):
//   Raw      data type 0: `gathers` shot records of `traces` channels; word 92
//            the shot sequence number (gather key), word 6 the field file
//            number, word 8 the channel; a direct arrival and a refracted
//            first break over hyperbolic reflections, quiet above the first break.
//   Cdp      data type 1: `gathers` CDP gathers of `traces` traces; word 12 the
//            CDP number, word 14 the trace number; offset grows with the trace
//            number, reflections with hyperbolic moveout under a mute line
//            that reaches deeper with offset.
//   Stack    data type 2: one stacked section of `traces` traces, one per CDP
//            (`gathers` is not used); word 12 the CDP number, gently folded
//            reflectors. Word 88 = 1 only on the last trace: the section is a
//            single record, so a gather-wise reader sees the line, not
//            thousands of one-trace gathers.
//   Special  data type 3: words 3 and 4 name the key words 6 and 8; `gathers`
//            receiver gathers keyed by word 6, traces numbered by word 8.
//   Velscan  data type 4: `gathers` panels, each a panel-marker trace (word 15
//            = 9, zero samples) followed by `traces` constant-velocity stacks
//            from slow to fast; word 12 the CDP of the panel on every trace.
// Every file: word 1 the data type, word 2 the traces per gather, word 15 = 1
// for live traces and 2 for the few dead ones (zero samples), word 55 = 0,
// word 58 the samples, word 59 the interval, word 60 = 21930 for float samples
// or 0 for 16-bit ones, word 88 = 1 on the last trace of each gather. Key
// numbers wrap within 1..32767 in very large files.
//
// The samples are Ricker wavelets (25 Hz) at a handful of reflectors at
// increasing times with alternating polarity and decaying amplitude (the
// strongest about 1000; 16-bit samples are scaled by 20 and limited to
// +-32767), plus a little noise from a small PRNG of our own seeded by `seed`:
// the same options always give the same bytes.
//
// With `history` a processing-history text file (CR LF lines) is written
// beside the data file and named in the first header: word 93 the name's
// length and bytes 186.. the file name alone (historyname()).
//
// SEG-Y and SU (`file`): the same traces and samples, written through
// libsegyio where it can (segywrite.cpp). A SEG-Y file is a 3200-byte textual
// header (40 cards of 80 characters: the data set and its processing history,
// EBCDIC unless `ascii`), a 400-byte binary header (job 1, line 104, traces
// per ensemble, interval, samples, sample format, fold, sorting code,
// measurement system 1, revision, fixed-length flag, extended textual header
// count; rev 2 also its byte-order word 16909060 at bytes 3297-3300), the
// extended textual headers, then the traces. An SU file is the traces alone.
// Each trace header holds what the standard asks, each field in the file's
// byte order: trace sequence in line and in file (bytes 1, 5), field record
// (9) and trace in field record (13) for raw and special data, CDP (21) and
// trace in CDP (25) for CDP, stacked and velocity-scan data, trace
// identification code (29: 1 live, 2 dead, 9 for the panel marker), offset
// (37), delay 0 (109), samples (115) and interval (117). Gather keys do not
// wrap here: `keyoffset` is added to every one, so 4-byte values above 32767
// can be made. Samples: formats 1 (IBM float) and 5 (IEEE float) hold the
// float traces, 2 (int32) the traces times 20000, 3 (int16) times 20 as
// native 16-bit files, 8 (int8) times 0.08, each rounded and limited to the
// format's range. The default sorting code follows the kind: 1 (as recorded)
// for raw and special data, 2 (CDP ensemble) for CDP gathers and velocity
// scans, 4 (stacked) for the stacked section.
#pragma once

#include <cstdint>
#include <string>

namespace tarnell::synth {

enum class Kind { Raw, Cdp, Stack, Special, Velscan };
enum class FileFormat { Native, Segy, Su };

struct Options {
  Kind kind = Kind::Cdp;
  int gathers = 10;
  int traces = 48;      // traces per gather (per panel; the whole section for stacked data)
  int samples = 1000;   // 1..32767
  int interval = 2000;  // microseconds, 1..32767
  bool int16 = false;   // 16-bit samples instead of float
  uint32_t seed = 1;
  bool history = false;  // also write a processing-history file beside the data
  int64_t padto = 0;     // when larger than the data, extend the file (sparsely) with zero bytes to this size
                         // (SEG-Y and SU: to the next whole trace record at or above it)

  // SEG-Y and SU only.
  FileFormat file = FileFormat::Native;
  int segyformat = 1;             // sample format code 1, 2, 3, 5 or 8 (SU: 5)
  int sorting = -1;               // binary header sorting code; -1: the kind's own; 0: none
  bool littleendian = false;      // every field and sample least significant byte first
  bool ascii = false;             // the textual headers in ASCII instead of EBCDIC
  int revision = 1;               // 0, 1 or 2
  int extendedheaders = 0;        // extended textual headers after the binary header; -1 (rev 2):
                                  // two stanzas and a closing "((SEG: EndText))" one, counted as -1
  bool fixedlength = false;       // the binary header's fixed-length flag (rev 1 and 2)
  bool tracecounts = true;        // samples and interval in every trace header (else 0 there)
  bool extendedinterval = false;  // rev 2: the interval only in the binary header's extended
                                  // (double) field, 0 in the short one and in the trace headers
  int64_t keyoffset = 0;          // added to every gather key (field record, CDP)
};

// Writes the data file (and the history file); false with a reason on failure.
bool write(const Options& o, const std::string& path, std::string* reason = nullptr);

// Trace records the options make (markers included).
int64_t tracecount(const Options& o);

// The history file's name for the data file at path: its file name and ".hist",
// kept to the 54 bytes the header holds.
std::string historyname(const std::string& path);

// The file offset of the first trace (SEG-Y: after the textual, binary and
// extended headers; 0 for native and SU files) and the length of each trace record.
int64_t firsttrace(const Options& o);
int64_t recordbytes(const Options& o);

// The kind named by text ("raw", "cdp", "stack", "special", "velscan").
bool parsekind(const std::string& text, Kind* kind);

}  // namespace tarnell::synth
