// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/segy.h"

#include <segyio/segy.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <vector>

#include "formats/samplecodes.h"
#include "formats/segylayout.h"
#include "library/lowfile.h"
#include "library/numtext.h"
#include "library/proclib.h"

namespace tarnell {

using namespace segyrecords;

namespace {

constexpr int64_t kTextBytes = 3200;
constexpr int64_t kBinaryBytes = 400;
constexpr int64_t kFileHeaders = kTextBytes + kBinaryBytes;
constexpr int kEngineBytes = 130000; // the most bytes of one trace's samples the engine reads
constexpr int kTimeScalarWord = 108;  // the header word of bytes 215-216
constexpr int kDecideTraces = 100;  // traces that decide the gathers without a sorting code
constexpr int kLengthTraces = 1000; // traces that may show a file's traces vary in length

// Data types the reader gives SEG-Y and SU traces.
constexpr int16_t kRaw = 0, kCdpGathers = 1, kStacked = 2;

// Bytes per sample of the format code; 0 for a code without a format.
int samplebytes(int code) { return samplecodebytes(code); }

// Format codes the reader knows: the standard's, and 0 (read as IBM float).
bool knowncode(int code) { return samplecodebytes(code) != 0; }

// A trace header that starts at pos lies inside the traces (a rev 2 file
// may say where they end: what follows is not read as traces).
bool intraces(const TraceFormat& f, int64_t pos) { return f.dataend == 0 || pos + kHeaderBytes <= f.dataend; }

// Decides the gathers of a file without a usable sorting code from its first
// traces: a CDP that changes from trace to trace is stacked data, runs of
// equal CDP are CDP gathers; where the CDP does not change at all, runs of
// equal field record are raw field data.
void decidegathers(int32_t h, TraceFormat& f) {
  std::vector<int64_t> cdp, ffid;
  unsigned char raw[kHeaderBytes];
  int64_t pos = f.dataoffset;
  for (int i = 0; i < kDecideTraces && intraces(f, pos) && headerat(h, pos, raw); ++i) {
    cdp.push_back(fieldvalue(f, raw, word::kCdp));
    ffid.push_back(fieldvalue(f, raw, word::kFieldFile));
    const TraceFields t = fieldsof(f, raw);
    const int32_t n = samplesof(f, t);
    if (n <= 0) break;
    pos += recordbytes(f, n);
  }
  auto changesalways = [](const std::vector<int64_t>& v) {
    for (size_t i = 1; i < v.size(); ++i)
      if (v[i] == v[i - 1]) return false;
    return true;
  };
  const bool cdpconstant = std::all_of(cdp.begin(), cdp.end(), [&](int64_t c) { return c == cdp.front(); });
  if (!cdpconstant) f.datatype = changesalways(cdp) ? kStacked : kCdpGathers;
  else f.datatype = changesalways(ffid) ? kStacked : kRaw;
}

void setgathers(TraceFormat& f) {
  f.gatherword = f.datatype == kRaw ? word::kFieldFile : f.datatype == kCdpGathers ? word::kCdp : 0;
}

// The extended textual headers: `count` records (-1: up to the one holding
// the end stanza). Appends their lines to f.history; the bytes they take, or
// -1 when the file ends first (or, counted to the end stanza, the text does).
int64_t extendedheaders(int32_t h, int64_t size, int32_t count, TraceFormat& f) {
  std::vector<unsigned char> rec(kTextBytes);
  int64_t pos = kFileHeaders;
  for (int32_t i = 0; count < 0 || i < count; ++i) {
    if (pos + kTextBytes > size || llseek(h, pos, 0) != pos || hreed(rec.data(), h, kTextBytes) <= 0) return -1;
    pos += kTextBytes;
    bool ebcdic = f.ebcdic;
    // Stanzas up to the end one are text: a record that is not (the traces)
    // means the end stanza is missing, found without reading the whole file.
    if (!istext(rec.data(), kTextBytes, ebcdic) && count < 0) return -1;
    const std::string lines = textlines(rec.data(), kTextBytes, ebcdic);
    f.history += lines;
    if (count < 0 && lines.find("((SEG: EndText))") != std::string::npos) break;
  }
  return pos - kFileHeaders;
}

// Chooses the byte order of a SEG-Y binary header: the byte-order word where it
// has one, else the order in which the format code is one the standard knows
// and the sample count fits the file (or, in a file cut short, the format
// code alone).
bool chooseorder(const unsigned char* bin, int64_t size, ByteOrder& order) {
  const BinaryHeader be{bin, ByteOrder::big};
  const uint32_t bo = static_cast<uint32_t>(be.i32(3297));
  if (bo == 0x01020304u) return order = ByteOrder::big, true;
  if (bo == 0x04030201u) return order = ByteOrder::little, true;
  for (bool sized : {true, false})
    for (ByteOrder o : {ByteOrder::big, ByteOrder::little}) {
      const BinaryHeader b{bin, o};
      const int code = b.i16(SEGY_BIN_FORMAT);
      const int64_t bytes = samplebytes(code) != 0 ? samplebytes(code) : 4;
      if (knowncode(code) && (!sized || kFileHeaders + kHeaderBytes + b.u16(SEGY_BIN_SAMPLES) * bytes <= size))
        return order = o, true;
    }
  return false;
}

// SEG-Y: the file headers. Empty, or why the file cannot be read.
std::string segyheaders(int32_t h, int64_t size, const unsigned char* head, TraceFormat& f) {
  f.format = DataFormat::segy;
  istext(head, kTextBytes, f.ebcdic);
  if (!chooseorder(head + kTextBytes, size, f.order)) return "The SEG-Y binary header gives no valid sample format.";
  const BinaryHeader b{head + kTextBytes, f.order};
  f.samplecode = b.i16(SEGY_BIN_FORMAT);
  f.samplebytes = samplebytes(f.samplecode);
  if (f.samplebytes == 0) return "SEG-Y sample format " + std::to_string(f.samplecode) + " is not supported.";

  const int32_t rev = b.u16(SEGY_BIN_SEGY_REVISION);
  f.revision = rev >= 256 ? rev >> 8 : rev;
  if (f.revision > 2) f.revision = 2;
  f.binsamples = b.u16(SEGY_BIN_SAMPLES);
  f.bininterval = b.u16(SEGY_BIN_INTERVAL);
  int32_t extended = 0;
  uint64_t firsttrace = 0;
  if (f.revision >= 1) {
    f.fixedlength = b.i16(SEGY_BIN_TRACE_FLAG) == 1;
    extended = b.i16(SEGY_BIN_EXT_HEADERS);
  }
  if (f.revision >= 2) {
    if (b.i32(3507) != 0) return "SEG-Y additional trace headers are not supported.";
    if (b.i32(3529) != 0) return "SEG-Y trailer stanzas are not supported.";
    if (f.binsamples == 0) f.binsamples = std::max<int32_t>(0, b.i32(3269));
    if (f.bininterval == 0) {
      uint64_t bits = unsignedat(b.at(3273), 8, f.order);
      double us;
      std::memcpy(&us, &bits, 8);
      // Positive: adding a half and cutting is rounding to the nearest here.
      // NOLINTNEXTLINE(bugprone-incorrect-roundings)
      if (us > 0 && us < 2147483647.0) f.bininterval = static_cast<int32_t>(us + 0.5);
    }
    // The number of traces and where the first begins; 0 where the file
    // does not say (the traces then follow the headers to the file's end).
    f.declaredtraces = unsignedat(b.at(3513), 8, f.order);
    firsttrace = unsignedat(b.at(3521), 8, f.order);
  }
  if (extended < -1) return "The SEG-Y binary header's count of extended textual headers is not valid.";

  f.history = textlines(head, kTextBytes, f.ebcdic);
  const int64_t extbytes = extendedheaders(h, size, extended, f);
  if (extbytes < 0) return "The SEG-Y file ends inside its extended textual headers.";
  f.dataoffset = kFileHeaders + extbytes;
  if (firsttrace != 0) {
    if (firsttrace < static_cast<uint64_t>(f.dataoffset) || firsttrace > static_cast<uint64_t>(size))
      return "The SEG-Y binary header's offset of the first trace is not valid.";
    f.dataoffset = static_cast<int64_t>(firsttrace);
  }

  const int sorting = b.i16(SEGY_BIN_SORTING_CODE);
  f.datatype = sorting == 1 ? kRaw : sorting == 2 ? kCdpGathers : sorting == 4 ? kStacked : -1;
  return {};
}

// The first trace and the traces' length against the file's size.
std::string firsttrace(int32_t h, int64_t size, TraceFormat& f) {
  unsigned char raw[kHeaderBytes];
  if (!headerat(h, f.dataoffset, raw)) return "The file ends inside its first trace header.";
  const TraceFields t = fieldsof(f, raw);
  if (wrongcount(f, t))
    return "A trace has " + std::to_string(t.samples) + " samples, the binary header " + std::to_string(f.binsamples) +
           " (fixed-length traces).";
  const int32_t n = samplesof(f, t);
  if (n <= 0) return {};  // the open's own checks refuse it
  const int64_t record = recordbytes(f, n);
  const int64_t data = size - f.dataoffset;
  // Fixed-length traces of a file that gives their number: bytes after the
  // last of them are not traces. A file cut shorter than that is read as
  // any other.
  if (f.fixedlength && f.declaredtraces != 0 && f.declaredtraces <= static_cast<uint64_t>(data / record)) {
    f.tracecount = static_cast<int64_t>(f.declaredtraces);
    f.dataend = f.dataoffset + f.tracecount * record;
    return {};
  }
  if (data % record == 0) {
    f.tracecount = data / record;
    return {};
  }
  // Traces of their own lengths: a trace of another length among the first
  // ones says so (a shot recorded at another length may come after several
  // traces). The walk stays short, so a large file cut short is told at once.
  bool variable = false;
  int walked = 1;
  for (int64_t pos = f.dataoffset + record;
       !f.fixedlength && !variable && walked++ < kLengthTraces && headerat(h, pos, raw);) {
    const int32_t m = samplesof(f, fieldsof(f, raw));
    if (m <= 0) break;
    variable = m != n;
    pos += recordbytes(f, m);
  }
  if (!variable) return "The file ends inside a trace.";
  return {};
}

// Little-endian files: the word of the file's header that holds word k's
// 16 bits (the two halves of a 4-byte field trade places).
const std::array<uint8_t, 121>& littlewords() {
  static const std::array<uint8_t, 121> from = [] {
    std::array<uint8_t, 121> a{};
    for (int k = 1; k <= 120; ++k) a[k] = static_cast<uint8_t>(k);
    for (const HeaderField& f : tracefields())
      if (f.size == 4) {
        const int k = (f.firstbyte + 1) / 2;
        a[k] = static_cast<uint8_t>(k + 1), a[k + 1] = static_cast<uint8_t>(k);
      }
    return a;
  }();
  return from;
}

// The reader hands on a window of the trace: it is longer than the engine
// holds, or the file's traces are (every trace then from the same sample).
bool windowed(const TraceBuffers& b) { return b.format.recordsamples > 0 || longtrace(b); }
// The most samples of a window.
int64_t windowof(const TraceFormat& f) {
  return f.windowsamples > 0 ? std::min(f.windowsamples, enginesamples(f)) : enginesamples(f);
}

// The delay (bytes 109-110) in ms as a rev 1 file means it: scaled by the
// time scalar (bytes 215-216) as coordinates are by theirs (negative
// divides, positive multiplies, 0 is 1), the nearest whole ms (halves to
// even), held in 16 bits (a delay past them holds the largest of its sign).
int16_t scaledtime(const TraceFormat& f, const unsigned char* raw) {
  const double delay = static_cast<double>(fieldvalue(f, raw, word::kFirstTime));
  const int64_t scalar = fieldvalue(f, raw, kTimeScalarWord);
  const double ms = scalar > 0 ? delay * static_cast<double>(scalar) : scalar < 0 ? delay / static_cast<double>(-scalar) : delay;
  int16_t out = 0;
  if (!r16(ms, out)) out = ms < 0 ? std::numeric_limits<int16_t>::min() : std::numeric_limits<int16_t>::max();
  return out;
}

}  // namespace

namespace segyrecords {

TraceFields fieldsof(const TraceFormat& f, const unsigned char* raw) {
  TraceFields t;
  t.samples = uint16at(raw + SEGY_TR_SAMPLE_COUNT - 1, f.order);
  t.interval = uint16at(raw + SEGY_TR_SAMPLE_INTER - 1, f.order);
  if (f.gatherword != 0) t.gatherkey = fieldvalue(f, raw, f.gatherword);
  return t;
}

// The sample count of a trace: its own, or the binary header's where it has 0.
int32_t samplesof(const TraceFormat& f, const TraceFields& t) { return t.samples != 0 ? t.samples : f.binsamples; }

// The trace's samples count is bad input: a fixed-length file's trace that
// says another count than the binary header.
bool wrongcount(const TraceFormat& f, const TraceFields& t) {
  return f.fixedlength && t.samples != 0 && t.samples != f.binsamples;
}

int64_t recordbytes(const TraceFormat& f, int32_t samples) {
  return kHeaderBytes + static_cast<int64_t>(samples) * f.samplebytes;
}

// Reads the 240 bytes at pos; false when the file has not that many there.
bool headerat(int32_t h, int64_t pos, unsigned char* raw) {
  return llseek(h, pos, 0) == pos && hreed(raw, h, kHeaderBytes) > 0;
}

// The traces of a file whose headers are read: the first one and their
// length against the file's size, then the gathers.
std::string traces(int32_t h, int64_t size, TraceFormat& f) {
  std::string why = firsttrace(h, size, f);
  if (!why.empty()) return why;
  if (f.datatype < 0) decidegathers(h, f);
  setgathers(f);
  return {};
}

}  // namespace segyrecords

std::string textlines(const unsigned char* text, int64_t size, bool ebcdic) {
  std::string out;
  out.reserve(static_cast<size_t>(size + size / 80 * 2 + 2));
  for (int64_t line = 0; line < size; line += 80) {
    std::string l;
    for (int64_t i = line; i < std::min(size, line + 80); ++i) {
      const unsigned char c = text[i];
      const char a = ebcdic ? ebcdicchar(c) : (c >= 0x20 && c < 0x7F ? static_cast<char>(c) : 0);
      l += a ? a : ' ';
    }
    while (!l.empty() && l.back() == ' ') l.pop_back();
    out += l + "\r\n";
  }
  return out;
}

int32_t segyreadheader(TraceBuffers& b, int32_t h) {
  TraceFormat& f = b.format;
  int64_t pos = llseek(h, 0, 1);
  if (pos >= 0 && pos < f.dataoffset) pos = llseek(h, f.dataoffset, 0);
  unsigned char raw[kHeaderBytes];
  int32_t r = kHeaderBytes;
  if (!intraces(f, pos)) return 0;
  if (pos >= 0 && pos == f.aheadpos) {
    std::memcpy(raw, f.ahead.data(), kHeaderBytes);  // read already, to find the gather's end
    llseek(h, pos + kHeaderBytes, 0);
  } else {
    r = hreed(raw, h, kHeaderBytes);
    if (r <= 0) return r;
  }
  f.aheadpos = -1;
  const TraceFields t = fieldsof(f, raw);
  if (wrongcount(f, t)) return 0;
  std::memcpy(b.rawheader.data(), raw, kHeaderBytes);
  b.samples = samplesof(f, t);

  // The raw words, each field in big-endian order: in a little-endian file
  // word k is the little-endian 16 bits of the other half of a 4-byte field.
  if (f.order == ByteOrder::big) {
    for (int k = 1; k <= 120; ++k) b.trhead[k] = static_cast<int16_t>(uint16at(raw + 2 * k - 2, ByteOrder::big));
  } else {
    const std::array<uint8_t, 121>& from = littlewords();
    for (int k = 1; k <= 120; ++k)
      b.trhead[k] = static_cast<int16_t>(uint16at(raw + 2 * from[k] - 2, ByteOrder::little));
  }

  // The words the plot reads in the native sense.
  auto& w = b.trhead;
  const int32_t interval = t.interval != 0 ? t.interval : f.bininterval;
  w[word::kDataType] = f.datatype;
  w[word::kTraceCount] = static_cast<int16_t>(std::clamp<int64_t>(f.tracecount, 1, kMaxSamples));
  w[word::kKey1Word] = w[word::kKey2Word] = 0;
  if (w[word::kTraceId] == 9) w[word::kTraceId] = 1;
  w[word::kSamples] = static_cast<int16_t>(windowed(b) ? std::clamp<int64_t>(b.samples - f.windowfirst, 0, windowof(f))
                                                        : std::min(b.samples, kMaxSamples));
  w[word::kInterval] = static_cast<int16_t>(interval <= 32767 ? interval : 0);
  w[word::kEncoding] = f.samplebytes == 4 ? kFloatMarker : 0;
  w[word::kSsn] = static_cast<int16_t>(fieldvalue(f, raw, word::kFieldFile));
  if (f.format == DataFormat::segy && f.revision >= 1) w[word::kFirstTime] = scaledtime(f, raw);
  std::fill(w.begin() + word::kHistLength, w.end(), int16_t{0});

  // The gather ends where the next trace's key differs, or there is none.
  // The next header is kept: reading it is the next trace's header read.
  int16_t last = 0;
  if (f.gatherword != 0 && b.samples > 0) {
    const int64_t next = pos + recordbytes(f, b.samples);
    const bool more = intraces(f, next) && llseek(h, next, 0) == next && hreed(f.ahead.data(), h, kHeaderBytes) > 0;
    if (more) f.aheadpos = next;
    last = !more || fieldvalue(f, f.ahead.data(), f.gatherword) != t.gatherkey;
    llseek(h, pos + kHeaderBytes, 0);
  }
  w[word::kEndOfGather] = last;
  return r;
}

void segytraceformat(TraceBuffers& b) {
  b.float32flag = true;
  b.tracebytes = static_cast<float>(static_cast<int64_t>(std::max(b.samples, 0)) * b.format.samplebytes);
}

SampleResult segyreadsamples(TraceBuffers& b, int32_t h) {
  SampleResult res;
  const TraceFormat& f = b.format;
  const int64_t n = b.samples;
  if (n <= 0) return res;
  if (b.trdata.size() < 2) b.trdata.resize(2, 0.0f);
  int64_t room = static_cast<int64_t>(b.trdata.size()) - 1;
  float* out = b.trdata.data() + 1;
  int64_t keep = std::min(n, room);
  if (!windowed(b)) {
    res.cut = n > room;
    b.diskbytes.resize(static_cast<size_t>(n * f.samplebytes));
    res.readresult = readsampleblock(h, b.diskbytes.data(), n * f.samplebytes, f.samplebytes);
  } else {
    // Only the window is read; the handle goes on past the rest of the block.
    // The trace's word 58 counts the window's samples, so nothing reads the
    // buffer past them: it is cleared only just beyond.
    const int64_t first = std::clamp<int64_t>(f.windowfirst, 0, n);
    keep = std::min({n - first, room, windowof(f)});
    room = std::min(room, keep + 2);
    const int64_t start = llseek(h, 0, 1);
    llseek(h, start + first * f.samplebytes, 0);
    b.diskbytes.resize(static_cast<size_t>(std::max<int64_t>(keep, 1) * f.samplebytes));
    res.readresult = keep > 0 ? readsampleblock(h, b.diskbytes.data(), keep * f.samplebytes, f.samplebytes) : 1;
    if (res.readresult > 0) llseek(h, start + n * f.samplebytes, 0);
  }
  segyfloats(f, b.diskbytes.data(), keep, out);
  std::fill(out + keep, out + room, 0.0f);
  return res;
}

void segyfloats(const TraceFormat& f, unsigned char* in, int64_t n, float* out) {
  decodesamples(f.samplecode, f.order, in, n, out);
}

int32_t enginesamples(const TraceFormat& f) {
  return f.samplebytes > 0 ? std::min<int32_t>(kMaxSamples, kEngineBytes / f.samplebytes) : kMaxSamples;
}

bool longtrace(const TraceBuffers& b) {
  return b.format.format != DataFormat::native && b.samples > enginesamples(b.format);
}

std::string samplesandorder(const TraceFormat& f) {
  return std::string(samplecodename(f.samplecode)) + ", " + (f.order == ByteOrder::big ? "big-endian" : "little-endian");
}

Claim SegyReader::recognise(const FileStart& s, TraceFormat& f, std::string& why) const {
  bool ebcdic = false;
  if (s.head.size() < kFileHeaders || !istext(s.head.data(), kTextBytes, ebcdic)) return Claim::no;
  why = segyheaders(s.handle, s.size, s.head.data(), f);
  if (why.empty()) why = traces(s.handle, s.size, f);
  return why.empty() ? Claim::yes : Claim::refused;
}

int32_t SegyReader::readheader(TraceBuffers& b, int32_t handle) const { return segyreadheader(b, handle); }
void SegyReader::traceformat(TraceBuffers& b) const { segytraceformat(b); }
SampleResult SegyReader::readsamples(TraceBuffers& b, int32_t handle) const { return segyreadsamples(b, handle); }
int SegyReader::samplesize(const TraceFormat& f, bool) const { return f.samplebytes; }

float SegyReader::sample(const TraceFormat& f, bool, unsigned char* bytes) const {
  float out = 0;
  segyfloats(f, bytes, 1, &out);
  return out;
}

bool SegyReader::readsinwindows(const TraceBuffers& b) const { return longtrace(b); }
bool SegyReader::widetimes() const { return true; }

int64_t SegyReader::wordvalue(const TraceFormat& f, const unsigned char* raw, const int16_t*, int k) const {
  return fieldvalue(f, raw, k);
}

int64_t SegyReader::fieldmin(const TraceFormat&, int k) const {
  const HeaderField* field = fieldofword(k);
  return !field || field->size == 2 ? std::numeric_limits<int16_t>::min() : std::numeric_limits<int32_t>::min();
}

int64_t SegyReader::fieldmax(const TraceFormat&, int k) const {
  const HeaderField* field = fieldofword(k);
  return !field || field->size == 2 ? std::numeric_limits<int16_t>::max() : std::numeric_limits<int32_t>::max();
}

bool SegyReader::searchable(const TraceFormat& f, int k, double value, std::string& range) const {
  // Any value the whole field of that word can hold.
  const int64_t low = fieldmin(f, k), high = fieldmax(f, k);
  range = std::to_string(low) + "<=x<=" + std::to_string(high);
  return value >= static_cast<double>(low) && value <= static_cast<double>(high);
}

// Keys are whole 4-byte fields.
double SegyReader::recordtop() const { return 2147483647.0; }

// Raw field data are gathered by field record.
int16_t SegyReader::gatherkeyword(int16_t datatype, int16_t tablekeyword) const {
  return datatype == 0 ? static_cast<int16_t>(word::kFieldFile) : tablekeyword;
}

bool SegyReader::tablesfields() const { return true; }

std::string SegyReader::name(const TraceFormat& f) const {
  return "SEG-Y rev " + std::to_string(f.revision) + ", " + samplesandorder(f);
}

const FormatReader& segyreader() {
  static const SegyReader reader;
  return reader;
}

}  // namespace tarnell
