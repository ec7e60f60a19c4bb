// SPDX-License-Identifier: GPL-3.0-or-later
// Byte-exact data-file fixtures for tests.
//
//   TraceSpec t;                       // one trace record
//   t.words = {{1, 1}, {2, 1}, {58, 3}, {59, 2000}, {88, 1}};
//   t.samples = {1, -1, 3};            // 16-bit unless t.floats
//   std::string path = writetempfile(tracebytes(t), "tiny.dat");
//
// tracebytes() writes exactly what the TraceSpec says: header word k
// (1..120) at bytes 2(k-1), 2(k-1)+1, little-endian; every word not named is 0;
// nothing is filled in on the caller's behalf (word 58 and 60 included), so a
// fixture can say anything a damaged file might. The samples follow, as
// little-endian 32-bit floats when `floats` is set, else as 16-bit integers
// (each value rounded to the nearest integer and wrapped to 16 bits, so -1 is
// written FF FF). Join records with + and cut them with substr() to make
// short or mixed files.
//
// writetempfile() writes the bytes into a fresh folder of its own (mkdtemp
// under $TMPDIR, else /tmp) and returns the file's full path. The folders are
// removed when the test program ends.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tarnell::test {

struct TraceSpec {
  std::map<int, int16_t> words;  // header word number (1..120) -> value
  std::vector<float> samples;    // the sample block
  bool floats = false;           // write the samples as 32-bit floats
};

// The 240 header bytes of t followed by its sample block.
std::string tracebytes(const TraceSpec& t);

// The 240 header bytes of the given words alone.
std::string headerbytes(const std::map<int, int16_t>& words);

// Writes bytes to a new file `name` in a fresh temporary folder; its path.
std::string writetempfile(const std::string& bytes, const std::string& name = "fixture.dat");

// A fresh, empty temporary folder (removed when the test program ends).
std::string tempfolder();

// The bytes of the file at path ("" when it cannot be read).
std::string readbytes(const std::string& path);

}  // namespace tarnell::test

// SEG-Y and SU files, byte by byte.
//
//   SegySpec s;                        // rev 1, big-endian, EBCDIC, IEEE floats
//   s.traces = {segytrace(21, 7, {1, -2.5, 100})};   // CDP 21, trace 7 in CDP
//   std::string bytes = segybytes(s);
//
// segybytes() writes the 3200-byte textual header (s.text as its first line,
// every line padded to 80 blanks, in EBCDIC or ASCII), the 400-byte binary
// header (interval 3217, samples 3221, format 3225, sorting 3229, revision
// 3501, fixed-length flag 3503, extended header count 3505, the byte-order
// word 3297 when asked, then s.binary's fields), the extended headers, s.gap,
// then the traces (and s.tail after them): each field of `fields` (first byte -> value) with the size the
// standard gives it, in the file's byte order, and the samples in s.format
// (any code; IBM floats only for the values of ibmbits(), fixed point with
// gain code 0, integers cut to the word). With s.su only the traces
// are written.
namespace tarnell::test {

struct SegyTrace {
  std::map<int, int64_t> fields;  // trace header field by first byte (1..240) -> value
  std::vector<double> samples;
};

struct SegySpec {
  bool su = false;
  bool little = false;
  bool ebcdic = true;
  bool byteorderword = false;  // write 0x01020304 at 3297-3300
  int revision = 1;            // 0, 1 or 2 (bytes 3501-3502)
  int format = 5;
  int sorting = 0;
  int samples = 0;      // binary header sample count
  int interval = 2000;  // binary header interval
  bool fixedlength = false;
  std::vector<std::string> extended;              // extended textual header records (text, padded to 3200)
  int extendedcount = -2;                         // the count written; -2 = extended.size()
  std::map<int, std::pair<int, int64_t>> binary;  // more binary fields: byte -> (size, value)
  std::string text = "C 1 TARNELL TEST LINE";
  std::vector<SegyTrace> traces;
  std::string gap;   // bytes between the file headers and the first trace
  std::string tail;  // bytes after the last trace
};

// A trace with its CDP (bytes 21-24), trace in CDP (25-28) and samples;
// the sample count (115-116) is the samples' number.
SegyTrace segytrace(int64_t cdp, int64_t cdptrace, std::vector<double> samples);

// The IBM float bits of the values the fixtures use (1, -2.5, 100, 0.5, 0, 3, 7).
uint32_t ibmbits(double value);

std::string segybytes(const SegySpec& s);

}  // namespace tarnell::test
