// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/segy.h"

#include <segyio/segy.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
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

constexpr int64_t kFileHeaders = 3600;  // the textual and the binary header
constexpr int kEngineBytes = 130000;    // the most bytes of one trace's samples the engine reads
constexpr int kTimeScalarWord = 108;    // the header word of bytes 215-216
constexpr int kDecideTraces = 100;      // traces that decide the gathers without a sorting code

// Data types the reader gives SEG-Y and SU traces.
constexpr int16_t kRaw = 0, kCdpGathers = 1, kStacked = 2;

// The trace's place in the file (from 1) of the record at pos.
int64_t traceindex(const TraceFormat& f, int32_t h, int64_t pos) {
  const SegyLayout& l = *f.layout;
  if (l.counts == SampleCounts::binary && l.additionalheaders == 0)
    return (pos - l.dataoffset) / (kHeaderBytes + static_cast<int64_t>(l.binsamples) * l.samplebytes) + 1;
  int64_t n = 1;
  unsigned char raw[kHeaderBytes];
  TracePlace p;
  for (int64_t at = l.dataoffset; at < pos && headerat(h, at, raw) && placeof(f, h, at, raw, p) == TraceEnd::whole;
       at += p.bytes)
    ++n;
  return n;
}

// Decides the gathers of a file without a usable sorting code from its first
// traces: a CDP that changes from trace to trace is stacked data, runs of
// equal CDP are CDP gathers; where the CDP does not change at all, runs of
// equal field record are raw field data.
void decidegathers(int32_t h, TraceFormat& f) {
  std::vector<int64_t> cdp, ffid;
  unsigned char raw[kHeaderBytes];
  int64_t pos = f.dataoffset;
  TracePlace p;
  for (int i = 0; i < kDecideTraces && headerat(h, pos, raw) && placeof(f, h, pos, raw, p) == TraceEnd::whole; ++i) {
    cdp.push_back(fieldvalue(f, raw, word::kCdp));
    ffid.push_back(fieldvalue(f, raw, word::kFieldFile));
    if (p.samples <= 0) break;
    pos += p.bytes;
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

// SEG-Y: the reader's format from the layout.
void segyformat(const SegyLayout& l, TraceFormat& f) {
  f.format = DataFormat::segy;
  f.order = l.order;
  f.revision = l.revision;
  f.samplecode = l.samplecode;
  f.samplebytes = samplecodebytes(l.samplecode);
  f.ebcdic = false;
  f.history = l.history;
  f.dataoffset = l.dataoffset;
  f.dataend = l.dataend;
  f.declaredtraces = l.declaredtraces;
  f.tracecount = l.tracecount;
  f.binsamples = l.binsamples;
  f.bininterval = engineinterval(l.interval);
  f.fixedlength = l.counts == SampleCounts::binary;
  f.datatype = l.sorting == 1 ? kRaw : l.sorting == 2 ? kCdpGathers : l.sorting == 4 ? kStacked : -1;
  f.layout = std::make_shared<SegyLayout>(l);
}

// The first trace is whole: a file cut inside a later trace opens with the
// traces before it.
std::string firsttrace(int32_t h, TraceFormat& f) {
  unsigned char raw[kHeaderBytes];
  if (!headerat(h, f.dataoffset, raw)) return "The file ends inside its first trace header.";
  TracePlace p;
  const TraceEnd e = placeof(f, h, f.dataoffset, raw, p);
  if (e == TraceEnd::cut || e == TraceEnd::end) return "The file ends inside a trace.";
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
  const double ms = scalar > 0   ? delay * static_cast<double>(scalar)
                    : scalar < 0 ? delay / static_cast<double>(-scalar)
                                 : delay;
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

int64_t recordbytes(const TraceFormat& f, int32_t samples) {
  return kHeaderBytes + static_cast<int64_t>(samples) * f.samplebytes;
}

bool headerat(int32_t h, int64_t pos, unsigned char* raw) {
  return llseek(h, pos, 0) == pos && hreed(raw, h, kHeaderBytes) > 0;
}

ReadAt handlereads(int32_t h) {
  return [h](int64_t pos, unsigned char* out, int64_t n) {
    return n >= 0 && n <= INT32_MAX && llseek(h, pos, 0) == pos && hreed(out, h, static_cast<int32_t>(n)) == n;
  };
}

TraceEnd placeof(const TraceFormat& f, int32_t h, int64_t pos, const unsigned char* raw, TracePlace& out) {
  return traceplace(*f.layout, pos, raw, handlereads(h), out);
}

bool hasextension(const std::string& path, const char* ext) {
  const size_t n = std::strlen(ext);
  if (path.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(path[path.size() - n + i])) != ext[i]) return false;
  return true;
}

std::string traces(int32_t h, TraceFormat& f) {
  std::string why = firsttrace(h, f);
  if (!why.empty()) return why;
  if (f.datatype < 0) decidegathers(h, f);
  setgathers(f);
  return {};
}

}  // namespace segyrecords

int32_t segyreadheader(TraceBuffers& b, int32_t h) {
  TraceFormat& f = b.format;
  int64_t pos = llseek(h, 0, 1);
  if (pos >= 0 && pos < f.dataoffset) pos = llseek(h, f.dataoffset, 0);
  unsigned char raw[kHeaderBytes];
  int32_t r = kHeaderBytes;
  if (pos >= f.layout->dataend) return 0;
  if (pos >= 0 && pos == f.aheadpos) {
    std::memcpy(raw, f.ahead.data(), kHeaderBytes);  // read already, to find the gather's end
    llseek(h, pos + kHeaderBytes, 0);
  } else {
    r = hreed(raw, h, kHeaderBytes);
    if (r <= 0) return r;
  }
  f.aheadpos = -1;
  // A trace the traces' end cuts, or bytes that are plainly no header (the
  // samples after a lost block), end the file; the trace is kept for the
  // end-of-file message.
  TracePlace place;
  const TraceEnd e = placeof(f, h, pos, raw, place);
  if (e != TraceEnd::whole) {
    if (e != TraceEnd::end && f.cuttrace == 0) f.cuttrace = traceindex(f, h, pos);
    llseek(h, pos + kHeaderBytes, 0);
    return 0;
  }
  if (f.layout->additionalheaders > 0) llseek(h, pos + kHeaderBytes, 0);
  const TraceFields t = fieldsof(f, raw);
  std::memcpy(b.rawheader.data(), raw, kHeaderBytes);
  b.samples = place.samples;
  f.traceheaders = place.headers;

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
  // The binary header's interval where it gives one, else the trace's (the
  // first trace's, or the one assumed, where it has none).
  const int32_t interval =
      f.layout->intervalfrom == IntervalFrom::trace && t.interval != 0 ? t.interval : f.bininterval;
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
    const int64_t next = pos + place.bytes;
    TracePlace after;
    bool more = next < f.layout->dataend && headerat(h, next, f.ahead.data());
    if (more) f.aheadpos = next;
    more = more && placeof(f, h, next, f.ahead.data(), after) == TraceEnd::whole;
    last = !more || fieldvalue(f, f.ahead.data(), f.gatherword) != t.gatherkey;
    llseek(h, pos + kHeaderBytes, 0);
  }
  w[word::kEndOfGather] = last;
  return r;
}

void segytraceformat(TraceBuffers& b) {
  b.float32flag = true;
  b.tracebytes = static_cast<float>(static_cast<int64_t>(std::max(b.samples, 0)) * b.format.samplebytes +
                                    (b.format.traceheaders - 1) * kHeaderBytes);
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
  // Additional trace headers lie between the header and the samples.
  if (f.traceheaders > 1) llseek(h, llseek(h, 0, 1) + (f.traceheaders - 1) * kHeaderBytes, 0);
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
  return std::string(samplecodename(f.samplecode)) + ", " +
         (f.order == ByteOrder::big ? "big-endian" : "little-endian");
}

Claim SegyReader::recognise(const FileStart& s, TraceFormat& f, std::string& why) const {
  if (s.head.size() < kFileHeaders) return Claim::no;
  const SegyRecognition r = recognisesegy(s.head.data(), s.size, handlereads(s.handle), hasextension(s.path, ".su"));
  if (r.verdict == Verdict::notsegy) return Claim::no;
  why = r.why;
  if (r.verdict == Verdict::segy) {
    segyformat(r.layout, f);
    why = traces(s.handle, f);
  }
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

int64_t SegyReader::firstsample(const TraceFormat& f, int32_t handle, int64_t pos) const {
  const int32_t additional = f.layout ? additionalheadersat(*f.layout, pos, handlereads(handle)) : 0;
  return pos + kHeaderBytes * (1 + additional);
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

// Whole keys over the key field's range (a value between two keys is the
// nearest, halves to even). The form's default ending, the native top
// 32767, reaches to the largest key, so the default range prints the whole file.
double SegyReader::batchrecord(const TraceFormat& f, int keyword, double value, bool ending) const {
  const double low = static_cast<double>(fieldmin(f, keyword)), high = static_cast<double>(fieldmax(f, keyword));
  if (ending && value == 32767) return high;
  if (!(value > low)) return low;
  return value < high ? std::nearbyint(value) : high;
}

std::string SegyReader::recordtext(double record) const { return inttext(static_cast<int64_t>(record)); }

// Raw field data are gathered by field record.
int16_t SegyReader::gatherkeyword(int16_t datatype, int16_t tablekeyword) const {
  return datatype == 0 ? static_cast<int16_t>(word::kFieldFile) : tablekeyword;
}

bool SegyReader::tablesfields() const { return true; }

std::string SegyReader::name(const TraceFormat& f) const {
  return "SEG-Y rev " + std::to_string(f.revision) + ", " + samplesandorder(f);
}

std::string SegyReader::layoutnotes(const TraceFormat& f) const {
  if (!f.layout) return {};
  const SegyLayout& l = *f.layout;
  std::string out;
  auto number = [](int64_t n) { return " " + std::to_string(n); };
  if (l.additionalheaders > 0)
    out += number(l.additionalheaders) +
           (l.additionalheaders == 1 ? " additional trace header" : " additional trace headers") +
           " per trace at most, read past\r\n";
  if (l.trailerstanzas > 0)
    out += number(l.trailerstanzas) + (l.trailerstanzas == 1 ? " trailer stanza" : " trailer stanzas") +
           " after the traces, skipped\r\n";
  if (l.trailerstanzas < 0) out += " Trailer stanzas up to the end stanza after the traces, skipped\r\n";
  return out;
}

bool SegyReader::intervalassumed(const TraceFormat& f) const {
  return f.layout && f.layout->intervalfrom == IntervalFrom::assumed;
}

const FormatReader& segyreader() {
  static const SegyReader reader;
  return reader;
}

}  // namespace tarnell
