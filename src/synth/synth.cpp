// SPDX-License-Identifier: GPL-3.0-or-later
#include "synth/synth.h"

#include "synth/tracewalk.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace tarnell::synth {
using detail::SynthTrace;
namespace {

// Makes reproducible synthetic seismic files from a set of options. write() checks the options,
// hands SEG-Y and SU on to writesegy(), and for native files writes the optional history text and
// then the data. walktraces() drives the data: it fills a header per trace, picks zeros or a trace
// computed by Generator, and passes the record to a callback, which here feeds Output. The record
// and its sample buffer are reused from trace to trace, so a callback must use them before it
// returns. Reflectors, noise and dead traces follow from the seed and the trace's position.
constexpr double kPi = 3.14159265358979323846;
constexpr double kPeakHz = 25.0;      // Ricker dominant frequency
constexpr double kHalfWidth = 0.045;  // seconds either side where the wavelet is not ~0
constexpr double kNearOffset = 100.0;
constexpr double kDirectVelocity = 1700.0;  // m/s
constexpr double kRefractorVelocity = 3200.0;
constexpr double kMuteVelocity = 4000.0;  // mute line of the CDP gathers
constexpr double kMaxStretch = 0.5;       // moveout beyond this share of t0 is muted
constexpr double kNoise = 12.0;           // noise amplitude next to reflections of ~1000
constexpr float kInt16Scale = 20.0f;
constexpr size_t kChunk = 4 << 20;  // bytes written per system write

// splitmix64: turns any 64-bit value into a well-mixed one.
uint64_t mix(uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// xorshift64*: our own generator, the same sequence on every platform.
struct Rng {
  uint64_t s;
  // The forced low bit keeps the state from being zero, which the shifts and xors in next() would
  // leave at zero for good.
  explicit Rng(uint64_t seed) : s(mix(seed) | 1) {}
  uint32_t next() {
    s ^= s >> 12;
    s ^= s << 25;
    s ^= s >> 27;
    return static_cast<uint32_t>((s * 0x2545F4914F6CDD1Dull) >> 32);
  }
  // Uniform in [-1, 1).
  double uniform() { return next() * (2.0 / 4294967296.0) - 1.0; }
  // Triangular in (-1, 1): the mean of two 16-bit uniforms, from one draw.
  float triangular() {
    // The two halves sum to 0..131070; taking off 65535 centres that on zero, and dividing by
    // 65536 keeps it just inside -1 and 1.
    const uint32_t u = next();
    return static_cast<float>(static_cast<int32_t>(u & 0xFFFF) + static_cast<int32_t>(u >> 16) - 65535) *
           (1.0f / 65536.0f);
  }
};

// A key number kept within 1..32767.
int16_t key(int64_t v) { return static_cast<int16_t>((v - 1) % 32767 + 1); }

// Limits where key() wraps: 40000 becomes 32767 here, but 7233 there.
int16_t clampword(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, -32768, 32767)); }

double ricker(double t) {
  // The value is 1 at t = 0 and about -0.00009 at kHalfWidth, so cutting a wavelet of amplitude
  // 1000 there drops less than 0.1.
  const double a = kPi * kPeakHz * t;
  return (1.0 - 2.0 * a * a) * std::exp(-a * a);
}

struct Reflector {
  double t0;   // zero-offset time, s
  double amp;  // signed amplitude
  double vel;  // stacking velocity, m/s
};

class Generator {
 public:
  explicit Generator(const Options& o) : o_(o), dt_(o.interval * 1e-6), trace_(static_cast<size_t>(o.samples)) {
    Rng r(o.seed ^ 0x5EEDull);
    const double length = o.samples * dt_;
    // A 2 s record gets a spread of 2400 m; from 2.5 s on it stays at 3000 m.
    spread_ = std::min(3000.0, 1200.0 * length);
    for (int i = 0; i < 6; ++i) {
      // Times are shares of the record length, so the six reflectors fit any record. The jitter is
      // at most 0.015 against a step of 0.13, which keeps them in order and at least a tenth of
      // the record apart.
      const double t0 = length * (0.12 + 0.13 * i + 0.015 * r.uniform());
      const double amp = 1000.0 * std::pow(0.8, i) * (i % 2 == 0 ? 1.0 : -1.0);
      refl_.push_back({t0, amp, 1600.0 + 1400.0 * t0});
    }
    // At 2 ms the half width is 22.5 samples, or about 720 table steps on either side of the
    // centre. The extra entry leaves room for the rounding in add().
    tablemid_ = static_cast<int64_t>(std::ceil(kHalfWidth / dt_ * kSteps)) + 1;
    table_.resize(static_cast<size_t>(2 * tablemid_ + 1));
    for (size_t i = 0; i < table_.size(); ++i)
      table_[i] = static_cast<float>(ricker((static_cast<int64_t>(i) - tablemid_) * dt_ / kSteps));
  }

  // The samples of data trace `index` (0-based over the file): channel
  // `channel` (1-based) of gather `gather` (0-based).
  // Source to receiver distance of a channel (1-based), metres.
  double offset(int channel) const {
    // The lower limit of 1 avoids a division by zero when there is a single trace, which then sits
    // at the near offset.
    const int n = std::max(1, o_.traces - 1);
    return kNearOffset + (channel - 1) * (spread_ / n);
  }

  const std::vector<float>& make(int64_t index, int gather, int channel) {
    std::fill(trace_.begin(), trace_.end(), 0.0f);
    // Seeding from the trace index gives a trace the same noise whichever traces were made before
    // it, so dead traces can be skipped without changing the others.
    Rng r(o_.seed * 0x100000001B3ull + static_cast<uint64_t>(index));
    const double x = offset(channel);
    double quietuntil = 0;  // seconds: noise only, and little of it, above this time
    switch (o_.kind) {
      case Kind::Raw: {
        const double direct = x / kDirectVelocity;
        const double refracted = 0.05 + x / kRefractorVelocity;
        // Seeded by the gather, not the trace, so one shot has a common strength between 0.9 and
        // 1.1 on its channels.
        const double shot = 1.0 + 0.1 * Rng(o_.seed + 7919ull * static_cast<uint64_t>(gather)).uniform();
        add(direct, 1400.0 * shot);
        add(refracted, -600.0 * shot);
        for (const auto& f : refl_) add(moveout(f, x), f.amp * shot);
        // The direct wave arrives first out to about 181 m and the refraction beyond that, hence
        // the minimum. At 100 m the direct wave comes at 0.059 s, so the quiet part ends near
        // 0.014 s, half a wavelet earlier.
        quietuntil = std::min(direct, refracted) - kHalfWidth;
        break;
      }
      case Kind::Cdp:
      case Kind::Special:
        // Reflections whose moveout stretches them by more than half their
        // zero-offset time are muted, as processing mutes far shallow offsets.
        for (const auto& f : refl_) {
          const double t = moveout(f, x);
          // With t0 = 0.24 s and 1936 m/s, an offset of 1000 m arrives at about 0.57 s; the 0.33 s
          // of moveout exceeds the 0.12 s allowed, so the reflection is left out. Those kept lose
          // about 15 percent of their amplitude towards the far offset.
          if (t - f.t0 <= kMaxStretch * f.t0) add(t, f.amp * (1.0 - 0.15 * x / spread_));
        }
        quietuntil = x / kMuteVelocity - 0.02;
        break;
      case Kind::Stack: {
        const double length = o_.samples * dt_;
        for (size_t i = 0; i < refl_.size(); ++i) {
          // The folds repeat after 160 traces. The phase step keeps the reflectors from moving in
          // parallel, and the factor below makes deeper ones swing more: 0.024 s for the first and
          // 0.069 s for the last in a 2 s record.
          const double fold = std::sin(2 * kPi * index / 160.0 + 0.7 * static_cast<double>(i));
          add(refl_[i].t0 + 0.03 * length * fold * (0.4 + 0.15 * static_cast<double>(i)), refl_[i].amp);
        }
        break;
      }
      case Kind::Velscan: {
        const double v = trialvelocity(channel);
        for (const auto& f : refl_) {
          // The miss is counted in units of 7 percent of the reflector's velocity. A trial
          // velocity that matches gives the full amplitude, one unit off gives about 46 percent,
          // and far off it levels out at 15 percent.
          const double miss = (v - f.vel) / (0.07 * f.vel);
          add(f.t0, f.amp * (0.15 + 0.85 * std::exp(-miss * miss)));
        }
        break;
      }
    }
    // Muted (or before the first break): a tenth of the noise and nothing else.
    const size_t quiet =
        quietuntil <= 0 ? 0 : std::min(trace_.size(), static_cast<size_t>(std::ceil(quietuntil / dt_)));
    const float noise = static_cast<float>(kNoise);
    // Assigns rather than adds, which wipes out wavelet parts already placed above the mute line.
    // The loop below adds, so the wavelets there survive.
    for (size_t k = 0; k < quiet; ++k) trace_[k] = 0.1f * noise * r.triangular();
    for (size_t k = quiet; k < trace_.size(); ++k) trace_[k] += noise * r.triangular();
    return trace_;
  }

 private:
  double trialvelocity(int channel) const {
    const int n = std::max(1, o_.traces - 1);
    return 1400.0 + (channel - 1) * (2800.0 / n);
  }
  // Hyperbolic two-way time: t0 = 0.5 s at 2300 m/s and x = 1150 m gives sqrt(0.25 + 0.25), about
  // 0.707 s.
  static double moveout(const Reflector& f, double x) { return std::sqrt(f.t0 * f.t0 + (x * x) / (f.vel * f.vel)); }
  // Adds a wavelet of amplitude amp centred at time t (seconds).
  // The wavelet comes from a table at a 32nd of a sample interval.
  void add(double t, double amp) {
    const int64_t n = static_cast<int64_t>(trace_.size());
    // The range is cut to the record, so a wavelet wholly outside it leaves from above to and adds
    // nothing. At 2 ms, t = 0.1 s covers samples 28 to 72.
    const int64_t from = std::max<int64_t>(0, static_cast<int64_t>(std::ceil((t - kHalfWidth) / dt_)));
    const int64_t to = std::min<int64_t>(n - 1, static_cast<int64_t>(std::floor((t + kHalfWidth) / dt_)));
    const float a = static_cast<float>(amp);
    for (int64_t k = from; k <= to; ++k) {
      // Distance from the wavelet's centre in 32nds of a sample, shifted so that the centre falls
      // on tablemid_; half a sample late is 16 entries past it.
      const auto i = static_cast<int64_t>(std::lround((k * dt_ - t) * kSteps / dt_)) + tablemid_;
      if (i >= 0 && i < static_cast<int64_t>(table_.size())) trace_[k] += a * table_[i];
    }
  }
  static constexpr double kSteps = 32;

  Options o_;
  double dt_;
  double spread_;  // metres from the first to the last offset: about the depth the record reaches
  std::vector<Reflector> refl_;
  std::vector<float> trace_;
  std::vector<float> table_;  // ricker at (i - tablemid_) * dt / kSteps
  int64_t tablemid_ = 0;
};

// Buffers the file's bytes and writes them in large chunks.
class Output {
 public:
  explicit Output(const std::string& path) : f_(path, std::ios::binary | std::ios::trunc) {
    // Flushing waits for the end of a trace, so the buffer can exceed kChunk by one record. The
    // largest native one is 240 + 32767 * 4 = 131308 bytes, which fits the margin without
    // reallocating.
    buf_.reserve(kChunk + 140000);
  }
  bool ok() const { return static_cast<bool>(f_); }
  void header(const std::array<int16_t, 121>& w) {
    unsigned char* p = grow(240);
    for (int k = 1; k <= 120; ++k) put16(p + 2 * (k - 1), static_cast<uint16_t>(w[k]));
  }
  void samples(const std::vector<float>& s, bool int16) {
    unsigned char* p = grow(s.size() * (int16 ? 2 : 4));
    for (float v : s) {
      if (int16) {
        // Limiting must come before the conversion to int16_t, which is undefined for a float out
        // of range. Amplitudes beyond about 1638 saturate.
        const float x = std::nearbyint(std::clamp(v * kInt16Scale, -32767.0f, 32767.0f));
        put16(p, static_cast<uint16_t>(static_cast<int16_t>(x)));
        p += 2;
      } else {
        uint32_t u;
        // Copies the float's bit pattern; splitting it by value then puts the low byte first
        // whatever the host's byte order.
        std::memcpy(&u, &v, 4);
        put16(p, static_cast<uint16_t>(u & 0xFFFF));
        put16(p + 2, static_cast<uint16_t>(u >> 16));
        p += 4;
      }
    }
    if (buf_.size() >= kChunk) flush();
  }
  bool close() {
    // Writes what is left below kChunk. Stream errors stay set, so the check after closing also
    // reports a failed write from earlier on.
    flush();
    f_.close();
    return !f_.fail();
  }

 private:
  static void put16(unsigned char* p, uint16_t v) {
    p[0] = static_cast<unsigned char>(v & 0xFF);
    p[1] = static_cast<unsigned char>(v >> 8);
  }
  // The returned pointer holds until the next grow() or flush(), since either may move or drop the
  // bytes.
  unsigned char* grow(size_t n) {
    const size_t at = buf_.size();
    buf_.resize(at + n);
    return buf_.data() + at;
  }
  void flush() {
    f_.write(reinterpret_cast<const char*>(buf_.data()), static_cast<std::streamsize>(buf_.size()));
    buf_.clear();
  }
  std::ofstream f_;
  std::vector<unsigned char> buf_;
};

const char* kindname(Kind k) {
  switch (k) {
    case Kind::Raw: return "raw";
    case Kind::Cdp: return "cdp";
    case Kind::Stack: return "stack";
    case Kind::Special: return "special";
    case Kind::Velscan: return "velscan";
  }
  return "cdp";
}

// Sets header byte `byte` (0..239, file order) in the words of w.
void setbyte(std::array<int16_t, 121>& w, int byte, char c) {
  auto u = static_cast<uint16_t>(w[byte / 2 + 1]);
  // Going through unsigned char stops a negative char from sign-extending into the other half of
  // the word. Even bytes are the low half, matching put16(): byte 186 is the low half of word 94
  // and 187 its high half.
  const auto b = static_cast<uint16_t>(static_cast<unsigned char>(c));
  u = byte % 2 == 0 ? static_cast<uint16_t>((u & 0xFF00) | b) : static_cast<uint16_t>((u & 0x00FF) | (b << 8));
  w[byte / 2 + 1] = static_cast<int16_t>(u);
}

}  // namespace

int64_t tracecount(const Options& o) {
  switch (o.kind) {
    case Kind::Stack: return o.traces;
    // One marker is added per panel: 10 panels of 48 velocities make 490 traces. The cast comes
    // first so that the product is computed in 64 bits.
    case Kind::Velscan: return static_cast<int64_t>(o.gathers) * (o.traces + 1);
    default: return static_cast<int64_t>(o.gathers) * o.traces;
  }
}

std::string historyname(const std::string& path) {
  std::string name = std::filesystem::path(path).filename().string();
  // 49 bytes of name and the five of ".hist" make the 54 that fit in header bytes 186 to 239.
  if (name.size() + 5 > 54) name.resize(49);
  return name + ".hist";
}

bool parsekind(const std::string& text, Kind* kind) {
  for (Kind k : {Kind::Raw, Kind::Cdp, Kind::Stack, Kind::Special, Kind::Velscan}) {
    if (text == kindname(k)) {
      *kind = k;
      return true;
    }
  }
  return false;
}

namespace detail {

// Returns false in every case so that callers can report and leave in one statement; reason may be
// null.
bool failwith(std::string* reason, const std::string& text) {
  if (reason) *reason = text;
  return false;
}

std::vector<std::string> historylines(const Options& o, const std::string& dataname, const std::string& fmt) {
  // Keeps four characters of the decimal text: 2000 microseconds gives "2.00" and 12000 gives
  // "12.0".
  const std::string ms = std::to_string(o.interval / 1000.0).substr(0, 4);
  const std::string len = std::to_string(static_cast<int64_t>(o.samples) * o.interval / 1000);
  const int dead = deadtraces(o);
  std::vector<std::string> l = {
      "PROCESSING HISTORY FOR " + dataname,
      "LINE TN-104   AREA NORTH BASIN   CREW 7   PROCESSED 14-MAR-1997",
      "",
      "STEP  1  FIELD TAPE INPUT      DEMULTIPLEX, " + std::to_string(o.traces) + " CHANNELS, " + ms + " MS, " + len +
          " MS",
      "STEP  2  GEOMETRY              SHOT INT 50 M, GROUP INT 25 M, NEAR OFFSET 100 M",
      "STEP  3  TRACE EDIT            " + std::to_string(dead) + " DEAD TRACES FLAGGED (CODE 2)",
      "STEP  4  GAIN RECOVERY         SPHERICAL DIVERGENCE, T**1.8",
      "STEP  5  FIRST BREAK MUTE      TAPER 20 MS",
      "STEP  6  DECONVOLUTION         SPIKING, OPERATOR 160 MS, WHITE NOISE 0.1 PCT",
      "STEP  7  BANDPASS FILTER       8-12-60-80 HZ, ZERO PHASE",
  };
  if (o.kind != Kind::Raw) {
    l.push_back("STEP  8  CDP SORT              CDP INT 12.5 M, NOMINAL FOLD 24");
    l.push_back("STEP  9  VELOCITY ANALYSIS     EVERY 20 CDP, 1400-4200 M/S");
    l.push_back("STEP 10  NMO CORRECTION        STRETCH MUTE 30 PCT");
    l.push_back("STEP 11  RESIDUAL STATICS      SURFACE CONSISTENT, 2 PASSES");
  }
  if (o.kind == Kind::Stack) {
    l.push_back("STEP 12  CDP STACK             1/N NORMALISATION");
    l.push_back("STEP 13  FX DECONVOLUTION      WINDOW 15 TRACES");
  }
  if (o.kind == Kind::Velscan)
    l.push_back("STEP 12  CONSTANT VELOCITY STACKS  PANELS OF " + std::to_string(o.traces) + " VELOCITIES");
  if (o.kind == Kind::Special) l.push_back("STEP 12  RECEIVER SORT         KEY WORD 6, TRACE WORD 8");
  l.push_back("OUTPUT   " + std::string(kindname(o.kind)) + " data, " + fmt + " SAMPLES, " +
              std::to_string(tracecount(o)) + " TRACES");
  l.push_back("END OF HISTORY");
  return l;
}

namespace {

// Which live traces are dead: about one in 45, and always one when the file has enough.
struct DeadTraces {
  int64_t live, forced;
  uint32_t seed;
  explicit DeadTraces(const Options& o) : seed(o.seed) {
    const int gathers = o.kind == Kind::Stack ? 1 : o.gathers;
    // Panel markers are not counted, so indices here run over the other traces alone.
    live = o.kind == Kind::Velscan ? tracecount(o) - gathers : tracecount(o);
    // With 480 live traces number 160 is dead for certain. Below four the -1 matches no index, and
    // the hash test is off as well.
    forced = live >= 4 ? live / 3 : -1;
  }
  bool operator()(int64_t liveindex) const {
    // The answer rests on the seed and the index alone, which is why deadtraces() can count in
    // advance exactly what walktraces() will flag.
    return liveindex == forced ||
           (live >= 4 && mix(seed * 31ull + static_cast<uint64_t>(liveindex) + 0xDEADull) % 45 == 0);
  }
};

}  // namespace

int deadtraces(const Options& o) {
  const DeadTraces isdead(o);
  int dead = 0;
  for (int64_t i = 0; i < isdead.live; ++i) dead += isdead(i);
  return dead;
}

bool walktraces(const Options& o, const std::function<bool(const SynthTrace&)>& emit) {
  const bool marker = o.kind == Kind::Velscan;
  const int pergather = o.kind == Kind::Stack ? o.traces : o.traces + (marker ? 1 : 0);
  const int gathers = o.kind == Kind::Stack ? 1 : o.gathers;
  const DeadTraces isdead(o);
  Generator gen(o);
  const std::vector<float> zeros(static_cast<size_t>(o.samples), 0.0f);
  SynthTrace s;
  int64_t liveindex = 0;
  for (int g = 0; g < gathers; ++g) {
    for (int t = 1; t <= pergather; ++t, ++s.index) {
      auto& w = s.words;
      w.fill(0);
      // The enum's order is the data type number in the file, so reordering Kind would change the
      // format.
      w[1] = static_cast<int16_t>(o.kind);
      w[2] = clampword(pergather);
      w[15] = 1;
      w[58] = static_cast<int16_t>(o.samples);
      w[59] = static_cast<int16_t>(o.interval);
      w[60] = o.int16 ? 0 : 21930;
      w[88] = t == pergather ? 1 : 0;
      // In a velocity scan the marker takes position 1 and gets channel 0, so the velocity traces
      // still count from 1.
      const int channel = marker ? t - 1 : t;
      s.fieldrecord = s.fieldtrace = s.cdp = s.cdptrace = s.offset = 0;
      switch (o.kind) {
        case Kind::Raw:
          // The header word wraps while the SEG-Y key below does not: at g = 32667 the number is
          // 32768, stored here as 1.
          w[6] = key(101 + g);
          w[8] = key(channel);
          w[92] = key(1 + g);
          s.fieldrecord = o.keyoffset + 101 + g;
          s.fieldtrace = channel;
          s.offset = std::lround(gen.offset(channel));
          break;
        case Kind::Cdp:
          w[12] = key(1001 + g);
          w[14] = key(channel);
          s.cdp = o.keyoffset + 1001 + g;
          s.cdptrace = channel;
          s.offset = std::lround(gen.offset(channel));
          break;
        case Kind::Stack:
          w[12] = key(1001 + s.index);
          w[14] = 1;
          s.cdp = o.keyoffset + 1001 + s.index;
          s.cdptrace = 1;
          break;
        case Kind::Special:
          w[3] = 6;
          w[4] = 8;
          w[6] = key(501 + g);
          w[8] = key(channel);
          s.fieldrecord = o.keyoffset + 501 + g;
          s.fieldtrace = channel;
          s.offset = std::lround(gen.offset(channel));
          break;
        case Kind::Velscan:
          w[12] = key(1001 + 20 * g);
          w[14] = key(channel);
          s.cdp = o.keyoffset + 1001 + 20 * g;
          s.cdptrace = channel;
          break;
      }
      // Tested before isdead() so that a marker does not advance liveindex; otherwise the
      // numbering would drift from the one deadtraces() counts.
      if (marker && t == 1) {
        w[15] = 9;
        s.traceid = 9;
        s.samples = &zeros;
      } else if (isdead(liveindex++)) {
        w[15] = 2;
        s.traceid = 2;
        s.samples = &zeros;
      } else {
        s.traceid = 1;
        s.samples = &gen.make(s.index, g, channel);
      }
      if (!emit(s)) return false;
    }
  }
  return true;
}

}  // namespace detail

bool write(const Options& o, const std::string& path, std::string* reason) {
  using detail::failwith;
  if (o.kind != Kind::Stack && o.gathers < 1) return failwith(reason, "gathers must be at least 1");
  if (o.traces < 1) return failwith(reason, "traces must be at least 1");
  // Native files keep the count in a signed 16-bit header word, so the cast in walktraces() holds
  // up to 32767.
  const int most = o.file == FileFormat::Native ? 32767 : 65535;  // SEG-Y and SU counts are unsigned
  if (o.samples < 1 || o.samples > most) return failwith(reason, "samples must be 1 to " + std::to_string(most));
  if (o.interval < 1 || o.interval > 32767) return failwith(reason, "interval must be 1 to 32767 microseconds");
  if (o.padto < 0) return failwith(reason, "size must not be negative");
  if (o.file != FileFormat::Native) return detail::writesegy(o, path, reason);

  std::string histname;
  if (o.history) {
    histname = historyname(path);
    const std::filesystem::path histpath = std::filesystem::path(path).parent_path() / histname;
    // Written before the data file is opened, so a failure here leaves an existing data file
    // untouched. Binary mode keeps the CR LF endings as given.
    std::ofstream h(histpath, std::ios::binary | std::ios::trunc);
    const std::string fmt = o.int16 ? "16-BIT INTEGER" : "32-BIT FLOAT";
    for (const auto& line : detail::historylines(o, std::filesystem::path(path).filename().string(), fmt))
      h << line << "\r\n";
    // Closing first pushes out buffered text, so the check below also sees errors from that last
    // write.
    h.close();
    if (!h) return failwith(reason, "cannot write " + histpath.string() + ": " + std::strerror(errno));
  }

  Output out(path);
  if (!out.ok()) return failwith(reason, "cannot write " + path + ": " + std::strerror(errno));
  // The callback returns true throughout, so the result carries no news; write errors surface in
  // out.close().
  detail::walktraces(o, [&](const SynthTrace& s) {
    if (s.index == 0 && !histname.empty()) {
      // The record is const and its words carry no history name, so the name goes into a copy, for
      // the first trace alone.
      std::array<int16_t, 121> w = s.words;
      w[93] = static_cast<int16_t>(histname.size());
      for (size_t i = 0; i < histname.size(); ++i) setbyte(w, 186 + static_cast<int>(i), histname[i]);
      out.header(w);
    } else {
      out.header(s.words);
    }
    out.samples(*s.samples, o.int16);
    return true;
  });
  if (!out.close()) return failwith(reason, "cannot write " + path + ": " + std::strerror(errno));
  // Runs after the close, when the file has its full size. Padding only lengthens: a padto at or
  // below that size changes nothing.
  if (o.padto > 0) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // ec is tested first because file_size() returns a meaningless size on failure. The check
    // below then covers both calls.
    if (!ec && static_cast<int64_t>(size) < o.padto)
      std::filesystem::resize_file(path, static_cast<uintmax_t>(o.padto), ec);
    if (ec) return failwith(reason, "cannot extend " + path + ": " + ec.message());
  }
  return true;
}

}  // namespace tarnell::synth
