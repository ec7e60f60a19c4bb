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

}  // namespace tarnell::test
