// SPDX-License-Identifier: GPL-3.0-or-later
// The format of the open data file and the standard SEG-Y trace header.
//
// What this header holds:
// - TraceFormat: which format the open file has (native, SEG-Y or SU), its
//   byte order and, for SEG-Y, revision and sample format. The reader keeps
//   one in TraceBuffers::format; a native file has the default value.
// - TraceBuffers::rawheader (formats/tracebuffers.h) holds the current
//   trace's 240 header bytes exactly as the file has them, whatever its format.
// - The standard trace header fields and their short names are in
//   formats/fieldnames.h (tracefields(), fieldofword(), fieldnamed()).
// - fieldvalue(): the whole value of the field that header word k belongs
//   to, read in the file's byte order. What a format makes of a word
//   (headervalue(), the ranges, the name) is its reader's (formats/reader.h).
//
// Nothing here fails: a word outside 1..120 has no field and the value 0.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "formats/byteorder.h"
#include "formats/fieldnames.h"

namespace tarnell {

struct TraceBuffers;
struct SegyLayout;

enum class DataFormat : uint8_t { native, segy, su };

struct TraceFormat {
  DataFormat format = DataFormat::native;
  ByteOrder order = ByteOrder::little;  // of every binary field and sample
  int revision = 0;                     // SEG-Y revision (0, 1, 2); 0 for SU
  int samplecode = 0;                   // SEG-Y sample format code (formats/samplecodes.h); SU: 5
  int samplebytes = 0;                  // bytes per sample on disk
  bool ebcdic = false;                  // the textual header is EBCDIC (else ASCII)
  int64_t dataoffset = 0;               // file position of the first trace header
  int64_t tracecount = 0;               // traces in the file (fixed-length files), else 0
  uint64_t declaredtraces = 0;          // rev 2: the binary header's trace count (0: not given)
  int64_t dataend = 0;                  // where the traces end when the file says so (rev 2), else 0
  int32_t binsamples = 0;               // binary header sample count (SEG-Y)
  int32_t bininterval = 0;              // binary header interval in us (extended one where 0)
  bool fixedlength = false;             // every trace has binsamples samples
  int16_t datatype = 0;                 // the data type the reader gives the traces (word 1)
  int gatherword = 0;                   // the word whose field ends a gather when it changes; 0 none
  // SEG-Y, SU traces longer than the engine holds: the first trace's whole
  // sample count (else 0), the first sample of each trace the reader hands
  // on (the window's start; 0 for traces the engine holds whole) and how
  // many at most (0: as many as the engine holds).
  int64_t recordsamples = 0;
  int64_t windowfirst = 0;
  int32_t windowsamples = 0;
  std::string history;  // SEG-Y: the textual headers as lines, each ending in CR LF
  // The reader's look-ahead: the header after the last one read, which told
  // where its gather ends, kept for the next read (position -1: none).
  int64_t aheadpos = -1;
  std::array<unsigned char, 240> ahead{};
  // SEG-Y and SU: how the traces lie (formats/segylayout.h); null for native files.
  std::shared_ptr<const SegyLayout> layout;
  int32_t traceheaders = 1;  // the current trace's 240-byte headers (the standard one and any additional ones)
  // The trace inside which the reader met the end of the traces (counted
  // from 1; 0 none), and whether the end-of-file message has said so.
  int64_t cuttrace = 0;
  bool cuttold = false;
};

// The whole value of the field word k belongs to, in raw (240 bytes in the
// file's byte order).
int64_t fieldvalue(const TraceFormat& f, const unsigned char* raw, int k);

}  // namespace tarnell
