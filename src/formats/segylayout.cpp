// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/segylayout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "formats/samplecodes.h"

namespace tarnell {

namespace {

constexpr int64_t kTextBytes = 3200;
constexpr int64_t kFileHeaders = 3600;
constexpr int64_t kTraceHeader = 240;
constexpr int kWalkSteps = 1000;  // steps of the walk that may show the traces' own counts hold

// EBCDIC (code pages 037 and 1047) to ASCII for the printable characters; 0 = not text.
constexpr std::array<char, 256> kEbcdic = [] {
  std::array<char, 256> t{};
  auto run = [&t](int from, const char* chars) {
    for (int i = 0; chars[i]; ++i) t[from + i] = chars[i];
  };
  run(0x40, " ");
  run(0x4A, "[.<(+|&");
  run(0x5A, "!$*);^-/");
  run(0x6A, "|,%_>?");
  run(0x79, "`:#@'=\"");
  run(0x81, "abcdefghi");
  run(0x91, "jklmnopqr");
  run(0xA1, "~stuvwxyz");
  run(0xAD, "[");
  run(0xB0, "^");
  run(0xBA, "[]");
  run(0xBD, "]");
  run(0xC0, "{ABCDEFGHI");
  run(0xD0, "}JKLMNOPQR");
  run(0xE0, "\\");
  run(0xE2, "STUVWXYZ");
  run(0xF0, "0123456789");
  return t;
}();

bool asciitext(unsigned char c) { return (c >= 0x20 && c < 0x7F) || c == '\r' || c == '\n' || c == '\t'; }
// EBCDIC's carriage return, new line, line feed and tab, as asciitext takes ASCII's.
bool ebcdictext(unsigned char c) { return kEbcdic[c] != 0 || c == 0x0D || c == 0x15 || c == 0x25 || c == 0x05; }

// The bytes read as text of that kind: at least 90% of the bytes counted
// are characters (blanks included) and at most 1% of them are neither
// characters nor NUL. Counted are all bytes, or (nuls false) those that are
// not NUL.
bool readsastext(const unsigned char* p, int64_t n, bool ebcdic, bool nuls = true) {
  int64_t chars = 0, other = 0, zeros = 0;
  for (int64_t i = 0; i < n; ++i) {
    const bool c = ebcdic ? ebcdictext(p[i]) : asciitext(p[i]);
    if (c) ++chars;
    else if (p[i] != 0) ++other;
    else ++zeros;
  }
  const int64_t counted = nuls ? n : n - zeros;
  return counted > 0 && other * 100 <= counted && chars * 10 >= counted * 9;
}

// Trace header fields by their first byte (1 = the header's first byte).
int32_t traceu16(const unsigned char* raw, int byte, ByteOrder o) { return uint16at(raw + byte - 1, o); }
int32_t tracei16(const unsigned char* raw, int byte, ByteOrder o) { return int16at(raw + byte - 1, o); }

// Bytes per sample of the standard's format codes (0: read as IBM float); 0
// for a code it does not define.
int bytesofcode(int code) { return samplecodebytes(code); }

void revisionof(const BinaryHeader& b, int& revision, int& minor) {
  const unsigned char major = *b.at(3501), second = *b.at(3502);
  revision = minor = 0;
  if (major == 1 || major == 2) revision = major, minor = second;
  else if (b.order == ByteOrder::little && major == 0 && (second == 1 || second == 2)) revision = second;
}

int64_t recordbytes(const SegyLayout& l, int32_t samples, int32_t additional) {
  return kTraceHeader * (1 + additional) + static_cast<int64_t>(samples) * l.samplebytes;
}

// The count the trace's header gives in a layout of the traces' own counts.
int32_t owncount(const SegyLayout& l, const unsigned char* raw) {
  const int32_t own = traceu16(raw, 115, l.order);
  return own != 0 ? own : l.binsamples;
}

// A header that the walk by the traces' own counts may step on: a count,
// an interval (none where the binary header gives it), a trace
// identification code the standard gives.
bool plausibleheader(const SegyLayout& l, const unsigned char* raw) {
  const int32_t id = tracei16(raw, 29, l.order);
  const bool interval = traceu16(raw, 117, l.order) >= 1 || l.intervalfrom == IntervalFrom::binary;
  return owncount(l, raw) >= 1 && interval && id >= -1 && id <= 12;
}

// Bytes that are plainly not a trace header: a trace identification code
// far outside the standard's and its optional codes' first range (sample
// bytes read as one) that the first trace does not have too, or, where the
// traces give their counts, no count.
bool plainlynotaheader(const SegyLayout& l, const unsigned char* raw) {
  const int32_t id = tracei16(raw, 29, l.order);
  if ((id < -1 || id > 255) && id != l.firstid) return true;
  return l.counts == SampleCounts::traces && owncount(l, raw) < 1;
}

struct Walk {
  bool lands = false;      // a record ends exactly at the traces' end
  bool plausible = false;  // every step of a walk of more than kWalkSteps traces was plausible
};

// Walks the traces by their own counts from the first one.
Walk walkowncounts(const SegyLayout& l, const ReadAt& read) {
  Walk w;
  unsigned char raw[kTraceHeader];
  int64_t pos = l.dataoffset;
  for (int step = 0; step < kWalkSteps; ++step) {
    if (pos == l.dataend) return w.lands = step > 0, w;
    if (l.dataend - pos < kTraceHeader || !read(pos, raw, kTraceHeader) || !plausibleheader(l, raw)) return w;
    pos += recordbytes(l, owncount(l, raw), additionalheadersat(l, pos, read));
    if (pos > l.dataend) return w;
  }
  if (pos == l.dataend) w.lands = true;
  else w.plausible = l.dataend - pos >= kTraceHeader;
  return w;
}

// Chooses the sample counts and counts the traces. tiles: the traces fill
// the file exactly.
std::string settraces(SegyLayout& l, const ReadAt& read, bool& tiles) {
  tiles = false;
  unsigned char raw[kTraceHeader];
  if (l.dataend - l.dataoffset < kTraceHeader || !read(l.dataoffset, raw, kTraceHeader))
    return "The file ends inside its first trace header.";
  l.firstid = tracei16(raw, 29, l.order);
  const int32_t additional = additionalheadersat(l, l.dataoffset, read);
  const int64_t data = l.dataend - l.dataoffset;
  const int64_t binrecord = recordbytes(l, l.binsamples, additional);

  // Whole traces of the binary count, and the header after the first reads as one.
  auto binaryfits = [&] {
    if (l.binsamples <= 0 || data % binrecord != 0) return false;
    unsigned char next[kTraceHeader];
    SegyLayout b = l;
    b.counts = SampleCounts::binary;
    return data == binrecord || (read(l.dataoffset + binrecord, next, kTraceHeader) && !plainlynotaheader(b, next));
  };
  if (l.binsamples > 0 && (l.fixedlength || binaryfits())) {
    l.counts = SampleCounts::binary;
  } else if (l.binsamples == 0) {
    l.counts = SampleCounts::traces;
  } else {
    const Walk w = walkowncounts(l, read);
    l.counts = w.lands || w.plausible ? SampleCounts::traces : SampleCounts::binary;
  }

  if (l.counts == SampleCounts::traces) {
    l.samples = owncount(l, raw);
    if (l.samples <= 0) return {};  // the open's own checks refuse it
    const int64_t first = recordbytes(l, l.samples, additional);
    if (first > data) return "The file ends inside a trace.";
    tiles = first == data || walkowncounts(l, read).lands;
    return {};
  }

  l.samples = l.binsamples;
  const int64_t whole = data / binrecord;
  if (whole == 0) return "The file ends inside a trace.";
  // Fixed-length traces of a file that gives their number: bytes after the
  // last of them are not traces. A file cut shorter than that is read as
  // any other.
  if (l.fixedlength && l.declaredtraces != 0 && l.declaredtraces <= static_cast<uint64_t>(whole)) {
    l.tracecount = static_cast<int64_t>(l.declaredtraces);
    l.dataend = l.dataoffset + l.tracecount * binrecord;
    tiles = true;
    return {};
  }
  l.tracecount = whole;
  l.cuttrace = data % binrecord != 0 ? whole + 1 : 0;
  tiles = l.cuttrace == 0;
  return {};
}

// The extended textual headers: `count` records (-1: up to the one holding
// the end stanza). Appends their lines to l.history; the bytes they take, or
// -1 when the file ends first (or, counted to the end stanza, the text does).
int64_t extendedheaders(const ReadAt& read, int64_t size, int32_t count, SegyLayout& l) {
  std::vector<unsigned char> rec(kTextBytes);
  int64_t pos = kFileHeaders;
  l.extendedheaders = 0;
  for (int32_t i = 0; count < 0 || i < count; ++i) {
    if (pos + kTextBytes > size || !read(pos, rec.data(), kTextBytes)) return -1;
    pos += kTextBytes;
    bool ebcdic = false;
    // Stanzas up to the end one are text: a record that is not (the traces)
    // means the end stanza is missing, found without reading the whole file.
    if (count < 0 && !istext(rec.data(), kTextBytes, ebcdic)) return -1;
    const std::string lines = historylines(rec.data(), kTextBytes);
    l.history += lines;
    ++l.extendedheaders;
    if (count < 0 && hasendstanza(lines)) break;
  }
  return pos - kFileHeaders;
}

// Where the traces end before trailer stanzas counted to the end stanza:
// after the last whole trace of the binary count from which 3200-byte
// records reach the file's end exactly and the first of them is text.
int64_t endbeforetrailer(const SegyLayout& l, int64_t size, const ReadAt& read) {
  if (l.binsamples <= 0) return size;
  const int64_t record = recordbytes(l, l.binsamples, additionalheadersat(l, l.dataoffset, read));
  std::vector<unsigned char> rec(kTextBytes);
  for (int64_t k = (size - l.dataoffset) / record; k >= 0; --k) {
    const int64_t pos = l.dataoffset + k * record;
    bool ebcdic = false;
    if ((size - pos) % kTextBytes == 0 && size > pos && read(pos, rec.data(), kTextBytes) &&
        istext(rec.data(), kTextBytes, ebcdic))
      return pos;
  }
  return size;
}

// The whole layout in one byte order, the extended textual headers counted
// (useextended) or not.
std::string layoutin(const unsigned char* head, int64_t size, const ReadAt& read, ByteOrder order, bool useextended,
                     SegyLayout& l, bool& tiles) {
  tiles = false;
  const BinaryHeader b{head + kTextBytes, order};
  l.order = order;
  l.samplecode = b.i16(3225);
  l.samplebytes = bytesofcode(l.samplecode);
  if (l.samplebytes == 0) return "The SEG-Y binary header gives no valid sample format.";
  revisionof(b, l.revision, l.minor);
  l.fixedlength = l.revision >= 1 && b.i16(3503) == 1;
  l.binsamples = b.u16(3221);
  l.interval = b.u16(3217);
  l.sorting = b.i16(3229);
  uint64_t firsttrace = 0;
  if (l.revision >= 2) {
    if (b.i32(3269) > 0) l.binsamples = b.i32(3269);
    uint64_t bits = b.u64(3273);
    double us;
    std::memcpy(&us, &bits, 8);
    if (std::isfinite(us) && us > 0) l.interval = us;
    l.additionalheaders = l.minor >= 1 ? b.i16(3507) : b.i32(3507);
    if (l.additionalheaders < 0) return "The SEG-Y binary header's count of additional trace headers is not valid.";
    l.declaredtraces = b.u64(3513);
    firsttrace = b.u64(3521);
    l.trailerstanzas = b.i32(3529);
    if (l.trailerstanzas < -1) return "The SEG-Y binary header's count of trailer stanzas is not valid.";
  }

  const int32_t extended = useextended ? b.i16(3505) : 0;
  if (extended < -1) return "The SEG-Y binary header's count of extended textual headers is not valid.";
  l.history = historylines(head, kTextBytes);
  const int64_t extbytes = extendedheaders(read, size, extended, l);
  if (extbytes < 0) return "The SEG-Y file ends inside its extended textual headers.";
  l.dataoffset = kFileHeaders + extbytes;
  if (firsttrace != 0) {
    if (firsttrace < static_cast<uint64_t>(l.dataoffset) || firsttrace > static_cast<uint64_t>(size))
      return "The SEG-Y binary header's offset of the first trace is not valid.";
    l.dataoffset = static_cast<int64_t>(firsttrace);
  }
  l.dataend = size;
  if (l.trailerstanzas > 0) {
    if (l.trailerstanzas > (size - l.dataoffset) / kTextBytes)
      return "The SEG-Y binary header's count of trailer stanzas is not valid.";
    l.dataend = size - l.trailerstanzas * kTextBytes;
  } else if (l.trailerstanzas < 0 && l.declaredtraces == 0) {
    l.dataend = endbeforetrailer(l, size, read);
  }

  unsigned char raw[kTraceHeader];
  const int32_t traceinterval = read(l.dataoffset, raw, kTraceHeader) ? traceu16(raw, 117, order) : 0;
  l.intervalfrom = IntervalFrom::binary;
  if (l.interval <= 0) {
    l.intervalfrom = traceinterval > 0 ? IntervalFrom::trace : IntervalFrom::assumed;
    l.interval = traceinterval > 0 ? traceinterval : kAssumedInterval;
  }
  return settraces(l, read, tiles);
}

// A native file's first record is whole native records of its length.
bool nativerecords(int64_t size, const ReadAt& read) {
  unsigned char raw[kTraceHeader];
  if (!read(0, raw, kTraceHeader)) return false;
  const int32_t samples = int16at(raw + 114, ByteOrder::little), interval = int16at(raw + 116, ByteOrder::little);
  const bool floats = int16at(raw + 118, ByteOrder::little) == 21930;
  if (samples < 1 || interval < 1) return false;
  return size % (kTraceHeader + samples * (floats ? 4 : 2)) == 0;
}

// How well a layout fits: 0 no format, 1 refused, 2 read (cut), 3 read whole.
int fitof(const std::string& why, bool tiles, const SegyLayout& l) {
  if (l.samplebytes == 0) return 0;
  if (!why.empty()) return 1;
  return tiles ? 3 : 2;
}

}  // namespace

int32_t additionalheadersat(const SegyLayout& l, int64_t pos, const ReadAt& read) {
  if (l.additionalheaders <= 0) return 0;
  unsigned char ext[kTraceHeader];
  if (!read(pos + kTraceHeader, ext, kTraceHeader)) return l.additionalheaders;
  const int32_t n = tracei16(ext, 157, l.order);
  return n >= 1 && n <= l.additionalheaders ? n : l.additionalheaders;
}

bool istext(const unsigned char* p, int64_t n, bool& ebcdic, bool nuls) {
  const bool a = readsastext(p, n, false, nuls), e = readsastext(p, n, true, nuls);
  ebcdic = e && (!a || std::count(p, p + n, 0x40) > std::count(p, p + n, 0x20));
  return a || e;
}

char ebcdicchar(unsigned char c) { return kEbcdic[c]; }

SegyRecognition recognisesegy(const unsigned char* head, int64_t size, const ReadAt& read, bool suname) {
  SegyRecognition r;
  bool ebcdic = false;
  const bool text = istext(head, kTextBytes, ebcdic);
  if (suname && !text) return r;

  const uint32_t word = static_cast<uint32_t>(int32at(head + 3296, ByteOrder::big));
  if (word == 0x02010403u) {
    r.verdict = Verdict::refused;
    r.why = "SEG-Y files in the pair-swapped byte order (byte-order word 0x02010403) are not supported.";
    return r;
  }
  std::vector<ByteOrder> orders{ByteOrder::big, ByteOrder::little};
  if (word == 0x01020304u) orders = {ByteOrder::big};
  if (word == 0x04030201u) orders = {ByteOrder::little};

  int best = -1;
  bool besttiles = false;
  for (ByteOrder o : orders) {
    SegyLayout l;
    bool tiles = false;
    std::string why = layoutin(head, size, read, o, true, l, tiles);
    // Rev 0 gives the extended textual headers no count: a count there holds
    // only where the traces then fill the file.
    const bool counted = BinaryHeader{head + kTextBytes, o}.i16(3505) != 0;
    if (l.revision == 0 && counted && (!why.empty() || !tiles) && l.samplebytes != 0) {
      SegyLayout without;
      bool wtiles = false;
      std::string wwhy = layoutin(head, size, read, o, false, without, wtiles);
      if (fitof(wwhy, wtiles, without) >= fitof(why, tiles, l)) l = without, why = wwhy, tiles = wtiles;
    }
    const int fit = fitof(why, tiles, l);
    if (fit > best) best = fit, besttiles = tiles, r.layout = l, r.why = why;
  }
  r.layout.textreadable = text;

  if (text) {
    r.verdict = r.why.empty() ? Verdict::segy : Verdict::refused;
    return r;
  }
  // No readable text: the binary header and the shape must say SEG-Y, and
  // more strongly than the first record says native. The traces fill the
  // file, or (a file cut short) the binary header's count governs and the
  // first two trace headers are plausible ones.
  const SegyLayout& l = r.layout;
  bool strong = best >= 2 && l.samples >= 1 && l.intervalfrom != IntervalFrom::assumed;
  if (strong && !besttiles) {
    unsigned char raw[kTraceHeader];
    const int64_t second = l.dataoffset + recordbytes(l, l.binsamples, additionalheadersat(l, l.dataoffset, read));
    strong = l.counts == SampleCounts::binary && l.tracecount >= 2;
    for (int64_t at : {l.dataoffset, second}) strong = strong && read(at, raw, kTraceHeader) && plausibleheader(l, raw);
  }
  if (!strong || nativerecords(size, read)) return SegyRecognition{};
  r.verdict = Verdict::segy;
  return r;
}

TraceEnd traceplace(const SegyLayout& l, int64_t pos, const unsigned char* raw, const ReadAt& read, TracePlace& out) {
  if (pos >= l.dataend) return TraceEnd::end;
  if (plainlynotaheader(l, raw)) return TraceEnd::notaheader;
  out.samples = l.counts == SampleCounts::binary ? l.binsamples : owncount(l, raw);
  const int32_t additional = additionalheadersat(l, pos, read);
  out.headers = 1 + additional;
  out.bytes = recordbytes(l, out.samples, additional);
  return pos + out.bytes > l.dataend ? TraceEnd::cut : TraceEnd::whole;
}

int32_t engineinterval(double us) {
  if (!(us >= 0.5 && us < 32767.5)) return 0;
  return static_cast<int32_t>(std::nearbyint(us));
}

std::string historylines(const unsigned char* text, int64_t size) {
  std::string out;
  out.reserve(static_cast<size_t>(size + size / 80 * 2 + 2));
  for (int64_t line = 0; line < size; line += 80) {
    const int64_t n = std::min<int64_t>(80, size - line);
    const unsigned char* p = text + line;
    bool ebcdic = false;
    const bool readable = istext(p, n, ebcdic, false);
    std::string l;
    for (int64_t i = 0; i < n; ++i) {
      const unsigned char c = p[i];
      char a = 0;
      if (readable && ebcdic) a = kEbcdic[c];
      else if ((c >= 0x20 && c < 0x7F) || c >= 0xA0) a = static_cast<char>(c);
      l += a ? a : ' ';
    }
    while (!l.empty() && l.back() == ' ') l.pop_back();
    out += l + "\r\n";
  }
  return out;
}

bool hasendstanza(const std::string& text) {
  std::string squeezed;
  for (char c : text)
    if (c != ' ') squeezed += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return squeezed.find("((seg:endtext))") != std::string::npos;
}

}  // namespace tarnell
