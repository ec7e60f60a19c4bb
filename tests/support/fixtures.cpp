// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/fixtures.h"

#include "formats/samplecodes.h"
#include "formats/traceformat.h"

#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <stdexcept>

namespace tarnell::test {
namespace {

// Appends the low byte first whatever the host's byte order: 0x1234 becomes 34 12.
void putword(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}

// Removes every folder tempfolder() made when the program ends.
struct FolderList {
  // Guards folders, as tests may call tempfolder() from several threads.
  std::mutex lock;
  std::vector<std::string> folders;
  ~FolderList() {
    for (const auto& f : folders) {
      // With an error code remove_all reports failure without throwing, which in a destructor
      // would end the program; the remaining folders still get their turn.
      std::error_code ec;
      std::filesystem::remove_all(f, ec);
    }
  }
};

// The list is created on first use and destroyed at normal program exit. A run killed by a signal
// leaves its folders behind.
FolderList& folderlist() {
  static FolderList list;
  return list;
}

}  // namespace

// Builds a 240-byte header of 120 little-endian words, numbered from 1. Word k starts at offset 2
// * (k - 1), so word 58 fills offsets 114 and 115; words not given stay zero. A number outside the
// range throws before anything is written out of bounds.
std::string headerbytes(const std::map<int, int16_t>& words) {
  std::string out(240, '\0');
  for (const auto& [k, v] : words) {
    if (k < 1 || k > 120) throw std::invalid_argument("header word outside 1..120");
    const auto u = static_cast<uint16_t>(v);
    out[2 * (k - 1)] = static_cast<char>(u & 0xFF);
    out[2 * (k - 1) + 1] = static_cast<char>(u >> 8);
  }
  return out;
}

// The header is followed by the samples, as 4-byte floats with the low word first (1.0 gives 00 00
// 80 3F) or as 16-bit integers.
std::string tracebytes(const TraceSpec& t) {
  std::string out = headerbytes(t.words);
  for (float s : t.samples) {
    if (t.floats) {
      uint32_t bits;
      std::memcpy(&bits, &s, 4);
      putword(out, static_cast<uint16_t>(bits & 0xFFFF));
      putword(out, static_cast<uint16_t>(bits >> 16));
    } else {
      // Rounds halves away from zero, then keeps the low 16 bits. A sample beyond the 16-bit range
      // wraps without an error: 40000 is stored as 0x9C40, which reads back as -25536.
      const auto v = static_cast<int64_t>(std::llround(s));
      putword(out, static_cast<uint16_t>(static_cast<uint64_t>(v) & 0xFFFF));
    }
  }
  return out;
}

std::string tempfolder() {
  // An empty TMPDIR counts as unset.
  const char* base = std::getenv("TMPDIR");
  std::string templ = std::string(base && *base ? base : "/tmp") + "/tarnell-test-XXXXXX";
  // mkdtemp replaces the X characters in place, so it needs a writable buffer with a closing zero.
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back('\0');
  if (!::mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed for " + templ);
  std::string folder(buf.data());
  auto& list = folderlist();
  std::lock_guard g(list.lock);
  list.folders.push_back(folder);
  return folder;
}

// A file that cannot be opened gives an empty string, not an error.
std::string readbytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string writetempfile(const std::string& bytes, const std::string& name) {
  // Each call gets a folder of its own, so equal names do not collide.
  const std::string path = tempfolder() + "/" + name;
  std::ofstream f(path, std::ios::binary);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a late write error is seen by the check that follows.
  f.close();
  if (!f) throw std::runtime_error("cannot write " + path);
  return path;
}

}  // namespace tarnell::test

// ---------------------------------------------------------------------------
// SEG-Y and SU files

namespace tarnell::test {
namespace {

// ASCII to EBCDIC (code page 037) for the characters the fixtures write.
char toebcdic(char c) {
  // The two tables are matched by position; a character added to one needs its code at the same
  // place in the other.
  static const std::string ascii =
      " .<(+|&!$*);-/,%_>?`:#@'=\"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  static const unsigned char ebcdic[] = {
      0x40, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F, 0x50, 0x5A, 0x5B, 0x5C, 0x5D, 0x5E, 0x60, 0x61, 0x6B, 0x6C, 0x6D, 0x6E,
      0x6F, 0x79, 0x7A, 0x7B, 0x7C, 0x7D, 0x7E, 0x7F, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x91,
      0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xC1, 0xC2,
      0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xE2, 0xE3,
      0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9};
  const size_t at = ascii.find(c);
  if (at == std::string::npos) throw std::invalid_argument("no EBCDIC for this character");
  return static_cast<char>(ebcdic[at]);
}

// A text record of `size` bytes: lines of 80 characters, blank-padded.
std::string textrecord(const std::string& text, size_t size, bool ebcdic) {
  std::string out;
  size_t col = 0;
  for (char c : text) {
    if (c == '\n') {
      // Fills up the current line: "AB" and a newline add 78 blanks. At column 0 a newline adds a
      // whole blank line, also right after a line of exactly 80 characters.
      out.append(80 - col % 80, ' ');
      col = 0;
      continue;
    }
    out += c;
    col = (col + 1) % 80;
  }
  // Pads short text and cuts off long text. Converting afterwards turns the padding into EBCDIC
  // blanks as well.
  out.resize(size, ' ');
  if (ebcdic)
    for (char& c : out) c = toebcdic(c);
  return out;
}

// Overwrites size bytes in place, so out must already reach that far. With size 2, 0x0102 becomes
// 02 01 when little and 01 02 otherwise.
void putvalue(std::string& out, size_t at, int size, uint64_t v, bool little) {
  for (int i = 0; i < size; ++i) {
    const int shift = 8 * (little ? i : size - 1 - i);
    out[at + i] = static_cast<char>((v >> shift) & 0xFF);
  }
}

}  // namespace

SegyTrace segytrace(int64_t cdp, int64_t cdptrace, std::vector<double> samples) {
  SegyTrace t;
  // Keys are byte positions counted from 1. The sample count must be taken here, before samples is
  // moved from.
  t.fields = {{21, cdp}, {25, cdptrace}, {115, static_cast<int64_t>(samples.size())}};
  t.samples = std::move(samples);
  return t;
}

// Looks up exact values instead of converting, so the fixtures do not depend on a conversion of
// their own. For -2.5, 0xC1 holds the sign and the exponent 1, and 0x28/256 * 16 gives 2.5.
uint32_t ibmbits(double value) {
  static const std::map<double, uint32_t> bits = {
      {1, 0x41100000}, {-2.5, 0xC1280000}, {100, 0x42640000}, {0.5, 0x40800000},
      {0, 0},          {3, 0x41300000},    {7, 0x41700000}};
  auto it = bits.find(value);
  if (it == bits.end()) throw std::invalid_argument("no IBM bits for this value in the fixtures");
  return it->second;
}

// Puts together text header, binary header, extended headers, gap, traces and tail. With su set,
// the part before the traces is left out.
std::string segybytes(const SegySpec& s) {
  std::string out;
  if (!s.su) {
    out = textrecord(s.text, 3200, s.ebcdic);
    std::string bin(400, '\0');
    auto put = [&](int byte, int size, int64_t v) {
      // Positions count from the start of the file, where the binary header begins at byte 3201;
      // 3217 lands at offset 16.
      putvalue(bin, static_cast<size_t>(byte - 3201), size, static_cast<uint64_t>(v), s.little);
    };
    put(3217, 2, s.interval);
    put(3221, 2, s.samples);
    put(3225, 2, s.format);
    put(3229, 2, s.sorting);
    // Revision 2 is set as two separate bytes, so byte order does not affect it; revision 1 is one
    // word and is swapped when little.
    if (s.revision == 2) bin[300] = 2, bin[301] = 0;  // major and minor byte
    else put(3501, 2, s.revision == 1 ? 0x0100 : 0);
    put(3503, 2, s.fixedlength ? 1 : 0);
    // -2 stands for the real number of extended headers; another value is written as given, even
    // if it disagrees with them.
    put(3505, 2, s.extendedcount == -2 ? static_cast<int64_t>(s.extended.size()) : s.extendedcount);
    if (s.byteorderword) put(3297, 4, 0x01020304);
    // Comes last so that a test can override the fields set above.
    for (const auto& [byte, field] : s.binary) put(byte, field.first, field.second);
    out += bin;
    for (const std::string& e : s.extended) out += textrecord(e, 3200, s.ebcdic);
    out += s.gap;
  }
  for (const SegyTrace& t : s.traces) {
    std::string head(240, '\0');
    for (const auto& [byte, v] : t.fields) {
      // The width comes from the field table, and a byte where no field starts stays at 0 and is
      // refused.
      int size = 0;
      for (const HeaderField& f : tracefields())
        if (f.firstbyte == byte) size = f.size;
      if (size == 0) throw std::invalid_argument("no trace header field starts at this byte");
      putvalue(head, static_cast<size_t>(byte - 1), size, static_cast<uint64_t>(v), s.little);
    }
    out += head;
    const int bytes = samplecodebytes(s.format);
    for (double v : t.samples) {
      uint64_t u = 0;
      // Picks the bit pattern by sample format; putvalue then stores its low bytes. Format 4 goes
      // through an unsigned 16-bit value so that a negative sample does not spill into the gain:
      // -1 gives 0x0000FFFF. The remaining integer formats keep the sign extension.
      if (s.format == 0 || s.format == 1) u = ibmbits(v);
      else if (s.format == 5) u = std::bit_cast<uint32_t>(static_cast<float>(v));
      else if (s.format == 6) u = std::bit_cast<uint64_t>(v);
      else if (s.format == 4) u = static_cast<uint16_t>(static_cast<int16_t>(v));  // gain code 0
      else u = static_cast<uint64_t>(static_cast<int64_t>(v));
      std::string sample(static_cast<size_t>(bytes), '\0');
      putvalue(sample, 0, bytes, u, s.little);
      out += sample;
    }
  }
  return out + s.tail;
}

}  // namespace tarnell::test
