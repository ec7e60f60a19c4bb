// SPDX-License-Identifier: GPL-3.0-or-later
// tarnell-bench: how fast the viewer is where a user feels it (Next on a big
// gather, a search through a long file, opening a file), each figure next to
// the least this machine can do for the same work, measured in the same run.
//
// Output: one line per figure, "NAME VALUE UNIT", one per ratio, "NAME RATIO x";
// the first line is "machine CORES cores DATE". A figure that cannot be taken
// (no room on the disk) says so on its line: "NAME - UNIT # skipped: why".
//
//   tarnell-bench [--tmp DIR] [--keep] [--only next|headers|decode|open|search|walk|rss ...]
//   tarnell-bench --rss-child FILE   (internal: open FILE, Next once, print peak RSS in KiB)
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fftw3.h>
#include <segyio/segy.h>
#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "bench_platform.h"
#include "data/opencmd.h"
#include "data/search.h"
#include "formats/samplecodes.h"
#include "formats/tracefile.h"
#include "forms/traceheaders.h"
#include "library/lowfile.h"
#include "library/numtext.h"
#include "output/bmp.h"
#include "platform/qt/encode.h"
#include "plot/displaypass.h"
#include "plot/gathernav.h"
#include "plot/next.h"
#include "synth/synth.h"
#include "viewer.h"

namespace fs = std::filesystem;
using tarnell::Viewer;
using tarnell::bench::BenchPlatform;

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Times fn runs times (after one warm-up run) and returns the median in ms.
double timeMedian(int runs, const std::function<void()>& fn) {
  fn();
  std::vector<double> t;
  for (int i = 0; i < runs; ++i) {
    auto t0 = Clock::now();
    fn();
    t.push_back(msSince(t0));
  }
  return median(t);
}

// Times a and b in turns, runs times each (after one warm-up of each), so
// that both meet the same machine (its load changes from second to second);
// their medians in ms.
std::pair<double, double> timeAlternating(int runs, const std::function<void()>& a, const std::function<void()>& b) {
  a();
  b();
  std::vector<double> ta, tb;
  for (int i = 0; i < runs; ++i) {
    auto t0 = Clock::now();
    a();
    ta.push_back(msSince(t0));
    t0 = Clock::now();
    b();
    tb.push_back(msSince(t0));
  }
  return {median(ta), median(tb)};
}

// Keeps the compiler from dropping work whose result is not used.
inline void keep(const void* p) { asm volatile("" : : "r"(p) : "memory"); }

void figure(const char* name, double value, const char* unit, const std::string& note = "") {
  if (value >= 100) std::printf("%s %.0f %s", name, value, unit);
  else std::printf("%s %.2f %s", name, value, unit);
  if (!note.empty()) std::printf("  # %s", note.c_str());
  std::printf("\n");
  std::fflush(stdout);
}

void ratio(const char* name, double a, double b) {
  if (a > 0 && b > 0) std::printf("%s %.2f x\n", name, a / b);
  else std::printf("%s - x  # skipped: a figure is missing\n", name);
  std::fflush(stdout);
}

void skipped(const char* name, const char* unit, std::string why) {
  std::replace_if(
      why.begin(), why.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  std::printf("%s - %s  # skipped: %s\n", name, unit, why.c_str());
  std::fflush(stdout);
}

// The header word k (1..120) of the record at p.
int16_t word(const unsigned char* header, int k) { return tarnell::leword(header + 2 * (k - 1)); }

// The byte length of the sample block the header at p describes (0 when
// the record ends the file for a reader).
int64_t blockbytes(const unsigned char* header) {
  int64_t n = word(header, tarnell::word::kSamples);
  int64_t b = word(header, tarnell::word::kEncoding) == tarnell::kFloatMarker ? n * 4 : n * 2;
  return b < 2 ? 0 : b;
}

// Copies from to to in 4 MiB writes, as the generator writes a native file.
bool copyLarge(const std::string& from, const std::string& to) {
  std::ifstream in(from, std::ios::binary);
  std::ofstream out(to, std::ios::binary | std::ios::trunc);
  std::vector<char> buf(4 << 20);
  while (in && out) {
    in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
    out.write(buf.data(), in.gcount());
  }
  out.close();
  return in.eof() && !out.fail();
}

bool writeSynth(const tarnell::synth::Options& o, const std::string& path) {
  std::string why;
  // libsegyio writes a SEG-Y file a trace at a time, which leaves it in the
  // page cache in small pieces that cost a search several times more to map;
  // a copy in large writes puts it there as a native file is.
  const bool copy = o.file != tarnell::synth::FileFormat::Native;
  const std::string first = copy ? path + ".written" : path;
  if (!tarnell::synth::write(o, first, &why) || (copy && !copyLarge(first, path))) {
    std::fprintf(stderr, "tarnell-bench: cannot write %s: %s\n", path.c_str(), why.c_str());
    ::unlink(first.c_str());
    return false;
  }
  if (copy) ::unlink(first.c_str());
  return true;
}

std::vector<char> readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The standard plot settings: defaults, trace spacing 10, 100 ms timing lines,
// a picture 2450 pixels wide, the screen at 96 pixels per inch.
void standardSettings(Viewer& v) {
  v.settings.tracespacing = 10;
  v.settings.timingdivisor = 100000;
  v.picture1.setWidth(2450);
}

// Opens path through File > Open (which also plots its first gather).
bool openFile(BenchPlatform& pf, Viewer& v, const std::string& path) {
  pf.openpath = path;
  tarnell::fileopen(v);
  return v.file.datafile > 0 && v.ui.command3;
}

// Next again on the gather on display, as Change Graphics does.
void replot(Viewer& v) {
  tarnell::llseek(v.file.datafile, v.plot.gatherpos, 0);
  tarnell::next(v);
}

struct Files {
  std::string dir;
  std::string gather;      // the standard gather
  std::string open10m;     // about 10 MB
  std::string open10g;     // 10 GB sparse, its first 100 traces real; empty when no room
  std::string open10gwhy;  // why there is none
  std::string search;      // 200,000 float traces of 500 samples
  int searchword = 0;      // header word and value that only the last trace holds
  int searchvalue = 0;
  // The same data as SEG-Y (rev 1, IBM float, big-endian).
  std::string gathersegy, open10msegy, open10gsegy, searchsegy;
  std::string wide;         // one gather of 2000 float traces of 500 samples
  std::string longsegy;     // the standard gather's SEG-Y traces lengthened to 60000 samples
  int searchsegyvalue = 0;  // the last trace's shot point (bytes 197-200, header word 100's field)
};

constexpr int64_t kTenGB = 10'000'000'000LL;

// Gives the last trace of the search file a value in a header word that no
// other trace holds there.
bool markLastTrace(const std::string& path, int k, int& value) {
  int fd = ::open(path.c_str(), O_RDWR);
  if (fd < 0) return false;
  struct stat st {};
  ::fstat(fd, &st);
  std::set<int> seen;
  unsigned char h[240];
  int64_t p = 0, last = -1;
  while (::pread(fd, h, 240, p) == 240) {
    int64_t b = blockbytes(h);
    if (b == 0) break;
    seen.insert(word(h, k));
    last = p;
    p += 240 + b;
  }
  value = 31000;
  while (seen.count(value)) --value;
  bool ok = false;
  if (last >= 0) {
    unsigned char w[2] = {static_cast<unsigned char>(value & 0xFF), static_cast<unsigned char>(value >> 8)};
    ok = ::pwrite(fd, w, 2, last + 2 * (k - 1)) == 2;
  }
  ::close(fd);
  return ok;
}

// Gives the last trace of a SEG-Y file of equal records a shot point
// (bytes 197-200, the field of header word 100) that no other trace holds.
bool markLastSegyTrace(const tarnell::synth::Options& o, const std::string& path, int& value) {
  const int64_t first = tarnell::synth::firsttrace(o), rec = tarnell::synth::recordbytes(o);
  const int64_t last = first + (tarnell::synth::tracecount(o) - 1) * rec;
  value = 31000;  // the generator leaves the shot point 0 on every trace
  const unsigned char v[4] = {0, 0, static_cast<unsigned char>(value >> 8), static_cast<unsigned char>(value & 0xFF)};
  int fd = ::open(path.c_str(), O_RDWR);
  if (fd < 0) return false;
  const bool ok = ::pwrite(fd, v, 4, last + 196) == 4;
  ::close(fd);
  return ok;
}

// The SEG-Y file `from` (equal big-endian records of 4-byte samples, as the
// options wrote it) with every trace lengthened to `samples` by zero samples
// after its own: the same picture over the traces' first samples.
bool lengthenSegy(const tarnell::synth::Options& o, const std::string& from, const std::string& to, int samples) {
  const std::vector<char> in = readAll(from);
  const int64_t first = tarnell::synth::firsttrace(o), rec = tarnell::synth::recordbytes(o);
  if (static_cast<int64_t>(in.size()) < first + rec) return false;
  const auto count = [samples](char* p) { p[0] = static_cast<char>(samples >> 8), p[1] = static_cast<char>(samples); };
  std::ofstream out(to, std::ios::binary | std::ios::trunc);
  std::vector<char> head(in.begin(), in.begin() + first);
  count(&head[3220]);
  out.write(head.data(), static_cast<std::streamsize>(head.size()));
  const std::vector<char> zeros(static_cast<size_t>(samples) * 4 - static_cast<size_t>(rec - 240), 0);
  for (int64_t p = first; p + rec <= static_cast<int64_t>(in.size()); p += rec) {
    std::vector<char> r(in.begin() + p, in.begin() + p + rec);
    count(&r[114]);
    out.write(r.data(), static_cast<std::streamsize>(r.size()));
    out.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
  }
  out.close();
  return !out.fail();
}

// The options as a SEG-Y file: rev 1, IBM float, big-endian.
tarnell::synth::Options assegy(tarnell::synth::Options o) {
  o.file = tarnell::synth::FileFormat::Segy;
  o.segyformat = 1;
  return o;
}

// CDP gathers of float traces at 4000 us.
tarnell::synth::Options cdpfloat(int gathers, int traces, int samples) {
  tarnell::synth::Options o;
  o.kind = tarnell::synth::Kind::Cdp;
  o.gathers = gathers;
  o.traces = traces;
  o.samples = samples;
  o.interval = 4000;
  return o;
}

bool makeFiles(Files& f) {
  using tarnell::synth::Options;
  f.gather = f.dir + "/gather.dat";
  Options g = cdpfloat(1, 240, 1500);
  if (!writeSynth(g, f.gather)) return false;
  f.gathersegy = f.dir + "/gather.sgy";
  if (!writeSynth(assegy(g), f.gathersegy)) return false;
  f.wide = f.dir + "/wide.dat";
  if (!writeSynth(cdpfloat(1, 2000, 500), f.wide)) return false;
  f.longsegy = f.dir + "/long.sgy";
  if (!lengthenSegy(assegy(g), f.gathersegy, f.longsegy, 60000)) return false;

  // Open files: one-trace gathers, so the open's own first plot reads little.
  f.open10m = f.dir + "/open10m.dat";
  Options o = g;
  o.traces = 1;
  o.gathers = 10'000'000 / (240 + 1500 * 4);
  if (!writeSynth(o, f.open10m)) return false;
  f.open10msegy = f.dir + "/open10m.sgy";
  if (!writeSynth(assegy(o), f.open10msegy)) return false;
  // The 10 GB file: the same first 100 traces, then a hole (no room needed on
  // a file system that keeps holes; skipped where none can be made).
  f.open10g = f.dir + "/open10g.dat";
  o.gathers = 100;
  o.padto = kTenGB;
  if (!tarnell::synth::write(o, f.open10g, &f.open10gwhy)) {
    f.open10gwhy = "no 10 GB sparse file here: " + f.open10gwhy;
    ::unlink(f.open10g.c_str());
    f.open10g.clear();
  } else {
    f.open10gsegy = f.dir + "/open10g.sgy";
    if (!tarnell::synth::write(assegy(o), f.open10gsegy, nullptr)) {
      ::unlink(f.open10gsegy.c_str());
      f.open10gsegy.clear();
    }
  }

  f.search = f.dir + "/search.dat";
  Options s = cdpfloat(2000, 100, 500);
  struct statvfs vfs {};
  if (::statvfs(f.dir.c_str(), &vfs) == 0 &&
      static_cast<double>(vfs.f_bavail) * vfs.f_frsize < 2 * 200000.0 * (240 + 2000) * 1.2) {
    std::fprintf(stderr, "tarnell-bench: not enough room for the search file\n");
    return false;
  }
  if (!writeSynth(s, f.search)) return false;
  f.searchword = 100;
  if (!markLastTrace(f.search, f.searchword, f.searchvalue)) return false;
  f.searchsegy = f.dir + "/search.sgy";
  return writeSynth(assegy(s), f.searchsegy) && markLastSegyTrace(assegy(s), f.searchsegy, f.searchsegyvalue);
}

// ---- Next ------------------------------------------------------------------

// The average spectrum of the gather on display (the plot keeping its
// traces' windows), made into its CSV text, against the floor: FFTW's
// transforms of the same windows with the plan made beforehand, in turns.
void benchSpectrum(Viewer& v) {
  v.plot.keepsamples = true;
  replot(v);
  v.plot.keepsamples = false;
  const std::vector<std::vector<float>>& windows = v.plot.pagesamples;
  size_t n = 0;
  for (const auto& w : windows) n = std::max(n, w.size());
  if (n == 0) {
    skipped("spectrum", "ms", "the plot kept no samples");
    return;
  }
  float* in = fftwf_alloc_real(n);
  fftwf_complex* out = fftwf_alloc_complex(n / 2 + 1);
  fftwf_plan plan = fftwf_plan_dft_r2c_1d(static_cast<int>(n), in, out, FFTW_ESTIMATE);
  std::string csv;
  auto [spectrum, floor] = timeAlternating(
      21,
      [&] {
        csv = tarnell::spectrumcsv(tarnell::plotspectrum(v));
        keep(csv.data());
      },
      [&] {
        for (const auto& w : windows) {
          std::copy(w.begin(), w.end(), in);
          std::fill(in + w.size(), in + n, 0.0f);
          fftwf_execute(plan);
          keep(out);
        }
      });
  fftwf_destroy_plan(plan);
  fftwf_free(in);
  fftwf_free(out);
  figure("spectrum", spectrum, "ms",
         std::to_string(windows.size()) + " traces of " + std::to_string(n) + " samples, " +
             std::to_string(csv.size()) + " bytes of CSV");
  figure("fft_floor", floor, "ms", "their transforms alone, the plan made beforehand");
  ratio("spectrum/fft_floor", spectrum, floor);
}

void benchNext(BenchPlatform& pf, const Files& f) {
  Viewer v(pf);
  standardSettings(v);
  if (!openFile(pf, v, f.gather)) {
    skipped("next", "ms", "the standard gather did not open");
    return;
  }
  // The floor: clear a picture of the same size and copy the gather's bytes.
  tarnell::Picture floorpic(pf.textEngine(), &pf);
  floorpic.setWidth(v.picture1.width());
  floorpic.setHeight(v.picture1.height());
  std::vector<char> src = readAll(f.gather), dst(src.size());
  long boxes = pf.boxes;
  auto [next, floor] = timeAlternating(
      21, [&] { replot(v); },
      [&] {
        floorpic.clear();
        std::memcpy(dst.data(), src.data(), src.size());
        keep(dst.data());
        keep(floorpic.bits());
      });
  int traces = v.plot.tracesplotted;
  std::string note;
  if (traces != 240) note = "plotted " + std::to_string(traces) + " traces, expected 240";
  if (pf.boxes != boxes) note += (note.empty() ? "" : "; ") + std::string("message: ") + pf.lastbox;
  figure("next", next, "ms", note);
  figure("next_traces", traces / (next / 1000), "traces/s");
  figure("next_floor", floor, "ms",
         std::to_string(v.picture1.width()) + "x" + std::to_string(v.picture1.height()) + " px, " +
             std::to_string(src.size() / 1024) + " KiB");
  ratio("next/next_floor", next, floor);

  // The same gather in variable density, timed in turns with the wiggles.
  auto [density, wiggle] = timeAlternating(
      21,
      [&] {
        v.view.density = true;
        replot(v);
      },
      [&] {
        v.view.density = false;
        replot(v);
      });
  figure("next_density", density, "ms");
  ratio("next_density/next", density, wiggle);

  // Display processing: a 250 ms AGC, then the wiggles over variable
  // density, each timed in turns with the plain wiggle Next.
  auto [agc, agcplain] = timeAlternating(
      21,
      [&] {
        v.view.proc.agcms = 250;
        replot(v);
      },
      [&] {
        v.view.proc.agcms = 0;
        replot(v);
      });
  figure("next_agc", agc, "ms", "plain Next " + std::to_string(agcplain).substr(0, 5) + " ms in the same turns");
  ratio("next_agc/next", agc, agcplain);
  auto [overlay, overlayplain] = timeAlternating(
      21,
      [&] {
        v.view.density = v.view.overlay = true;
        replot(v);
      },
      [&] {
        v.view.density = v.view.overlay = false;
        replot(v);
      });
  figure("next_overlay", overlay, "ms",
         "plain Next " + std::to_string(overlayplain).substr(0, 5) + " ms in the same turns");
  ratio("next_overlay/next", overlay, overlayplain);

  benchSpectrum(v);

  // Save BMP of this picture.
  std::string bmp = f.dir + "/standard.bmp";
  std::string why;
  bool ok = tarnell::writebmp(v.picture1, bmp, &why);
  if (!ok) skipped("bmp", "ms", "writebmp failed: " + why);
  else figure("bmp", timeMedian(7, [&] { tarnell::writebmp(v.picture1, bmp, nullptr); }), "ms");

  // The same picture encoded as PNG (as tarnell-render --out and Export
  // Picture write it) and as BMP, both in memory, in turns.
  std::string png, bmpbytes;
  auto [pngms, bmpms] = timeAlternating(
      7,
      [&] {
        png = tarnell::qt::encodePng(v.picture1, 96, 96);
        keep(png.data());
      },
      [&] {
        bmpbytes.clear();
        tarnell::encodebmp(v.picture1, [&](const unsigned char* p, size_t n) {
          bmpbytes.append(reinterpret_cast<const char*>(p), n);
          return true;
        });
        keep(bmpbytes.data());
      });
  figure("png", pngms, "ms", std::to_string(png.size() / 1024) + " KiB");
  figure("bmp_memory", bmpms, "ms", std::to_string(bmpbytes.size() / 1024) + " KiB");
  ratio("png/bmp", pngms, bmpms);
  tarnell::lclose(v.file.datafile);

  // A new user's settings: defaults, the open's own ips and end time, 1024 px.
  Viewer d(pf);
  d.picture1.setWidth(1024);
  if (!openFile(pf, d, f.gather)) {
    skipped("next_default", "ms", "the standard gather did not open");
    return;
  }
  figure("next_default", timeMedian(15, [&] { replot(d); }), "ms");
  tarnell::lclose(d.file.datafile);
}

// The Trace Headers window's table of a 2000-trace gather made again, as
// every plot makes it while the window is open, timed in turns with Next of
// that gather (one pixel a trace) without the window.
void benchHeaders(BenchPlatform& pf, const Files& f) {
  Viewer v(pf);
  standardSettings(v);
  v.settings.tracespacing = 96;
  if (!openFile(pf, v, f.wide)) {
    skipped("headers_2000", "ms", "the 2000-trace gather did not open");
    return;
  }
  tarnell::forms::TraceHeaders table(v, nullptr);
  table.resize(720, 360);
  table.show();
  auto [headers, next] = timeAlternating(
      11,
      [&] {
        table.refresh();
        QApplication::processEvents();  // and its paint
      },
      [&] { replot(v); });
  std::string note;
  if (v.plot.tracesplotted != 2000) note = "plotted " + std::to_string(v.plot.tracesplotted) + " traces, expected 2000";
  figure("headers_2000", headers, "ms", note);
  figure("headers_2000_next", next, "ms", "Next of that gather in the same turns");
  ratio("headers_2000/next", headers, next);
  tarnell::lclose(v.file.datafile);
}

// Next on the standard gather as SEG-Y (IBM float) and in the native format,
// in turns.
void benchNextSegy(BenchPlatform& pf, const Files& f) {
  Viewer n(pf), s(pf);
  standardSettings(n);
  standardSettings(s);
  if (!openFile(pf, n, f.gather)) {
    skipped("next_segy", "ms", "the standard gather did not open");
    return;
  }
  if (!openFile(pf, s, f.gathersegy)) {
    skipped("next_segy", "ms", "the standard gather as SEG-Y did not open: " + pf.lastbox);
    tarnell::lclose(n.file.datafile);
    return;
  }
  auto [segy, native] = timeAlternating(
      21, [&] { replot(s); }, [&] { replot(n); });
  std::string note = "native " + std::to_string(native).substr(0, 5) + " ms in the same turns";
  if (s.plot.tracesplotted != 240)
    note += "; plotted " + std::to_string(s.plot.tracesplotted) + " traces, expected 240";
  figure("next_segy", segy, "ms", note);
  ratio("next_segy/next", segy, native);
  tarnell::lclose(s.file.datafile);
  tarnell::lclose(n.file.datafile);
}

// Next on 240 SEG-Y traces of 60000 samples (IBM float, 4 ms: the standard
// gather's traces, lengthened by zeros), longer than the engine holds: 0 to
// 6000 ms at the standard gather's rows, timed in turns with Next on the
// native standard gather.
void benchNextSegyLong(BenchPlatform& pf, const Files& f) {
  Viewer n(pf), s(pf);
  standardSettings(n);
  standardSettings(s);
  if (!openFile(pf, n, f.gather)) {
    skipped("next_segy_long", "ms", "the standard gather did not open");
    return;
  }
  if (!openFile(pf, s, f.longsegy)) {
    skipped("next_segy_long", "ms", "the long SEG-Y traces did not open: " + pf.lastbox);
    tarnell::lclose(n.file.datafile);
    return;
  }
  s.settings.starttime = 0;
  s.settings.endtime = 6000;
  auto [segy, native] = timeAlternating(
      21, [&] { replot(s); }, [&] { replot(n); });
  std::string note = "native " + std::to_string(native).substr(0, 5) + " ms in the same turns";
  if (s.plot.tracesplotted != 240 || s.plot.nrows != n.plot.nrows)
    note += "; plotted " + std::to_string(s.plot.tracesplotted) + " traces of " + std::to_string(s.plot.nrows) +
            " rows, expected 240 of " + std::to_string(n.plot.nrows);
  figure("next_segy_long", segy, "ms", note);
  ratio("next_segy_long/next", segy, native);
  tarnell::lclose(s.file.datafile);
  tarnell::lclose(n.file.datafile);
}

// ---- Decode ----------------------------------------------------------------

// 1 GB of big-endian IBM float words turned into host floats, against the
// floor: a byte-swapping copy of the same bytes to 32-bit words, in turns.
// The words are normalised IBM floats of a recording's range (10^-5 to 10^5
// of either sign), so the decoder does the work real traces give it.
void benchDecode() {
  const size_t n = (size_t{1} << 30) / 4;
  std::vector<unsigned char> in(n * 4);
  uint64_t state = 0x9E3779B97F4A7C15ull;
  for (size_t i = 0; i < n; ++i) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    const uint32_t r = static_cast<uint32_t>(state >> 32);
    const uint32_t top = (r & 0x80000000u) | (static_cast<uint32_t>(0x3C + (r >> 24) % 10) << 24);
    const uint32_t fraction = 0x100000u | (r & 0x0FFFFFu) | ((r >> 4) & 0xF00000u);  // first hex digit 1..15
    const uint32_t w = top | (fraction & 0xFFFFFFu);
    in[4 * i] = static_cast<unsigned char>(w >> 24), in[4 * i + 1] = static_cast<unsigned char>(w >> 16);
    in[4 * i + 2] = static_cast<unsigned char>(w >> 8), in[4 * i + 3] = static_cast<unsigned char>(w);
  }
  std::vector<float> out(n);
  std::vector<uint32_t> words(n);
  auto [decode, floor] = timeAlternating(
      5,
      [&] {
        tarnell::decodesamples(1, tarnell::ByteOrder::big, in.data(), static_cast<int64_t>(n), out.data());
        keep(out.data());
      },
      [&] {
        const unsigned char* p = in.data();
        for (size_t i = 0; i < n; ++i, p += 4) {
          uint32_t u;
          std::memcpy(&u, p, 4);
          words[i] = __builtin_bswap32(u);
        }
        keep(words.data());
      });
  figure("decode_ibm", decode, "ms", "1 GB of big-endian IBM floats to host floats");
  figure("decode_floor", floor, "ms", "the same bytes byte-swapped into 32-bit words");
  ratio("decode_ibm/decode_floor", decode, floor);
}

// ---- Open ------------------------------------------------------------------

// File > Open without its first plot: the whole open, less a Next of the same
// first gather (a single trace, not painted: the picture is 16 pixels wide).
// The files of one comparison are opened in turns, so that the machine's
// load falls on both alike; each figure is the median over the turns of the
// open less the plot that followed it. An empty path, or a file that does not
// open, gives -1 and says why in its note.
std::vector<double> openCores(BenchPlatform& pf, const std::vector<std::string>& paths,
                              std::vector<std::string>& notes) {
  const size_t n = paths.size();
  std::vector<std::unique_ptr<Viewer>> views(n);
  std::vector<std::vector<double>> opens(n), nexts(n), cores(n);
  notes.assign(n, {});
  for (size_t j = 0; j < n; ++j) {
    if (paths[j].empty()) continue;
    views[j] = std::make_unique<Viewer>(pf);
    views[j]->picture1.setWidth(16);
    if (!openFile(pf, *views[j], paths[j])) notes[j] = "did not open: " + pf.lastbox, views[j].reset();
  }
  for (int i = 0; i < 21; ++i)
    for (size_t j = 0; j < n; ++j) {
      if (!views[j]) continue;
      Viewer& v = *views[j];
      auto t0 = Clock::now();
      tarnell::fileopen(v);
      opens[j].push_back(msSince(t0));
      t0 = Clock::now();
      replot(v);
      nexts[j].push_back(msSince(t0));
      cores[j].push_back(opens[j].back() - nexts[j].back());
    }
  std::vector<double> out(n, -1);
  for (size_t j = 0; j < n; ++j) {
    if (!views[j]) continue;
    tarnell::lclose(views[j]->file.datafile);
    char buf[96];
    std::snprintf(buf, sizeof buf, "open %.3f ms less its first plot %.3f ms", median(opens[j]), median(nexts[j]));
    notes[j] = buf;
    out[j] = std::max(median(cores[j]), 0.001);
  }
  return out;
}

void benchOpen(BenchPlatform& pf, const Files& f) {
  auto pair = [&](const char* small, const char* large, const std::string& smallpath, const std::string& largepath,
                  const std::string& nolarge) {
    std::vector<std::string> notes;
    const std::vector<double> t = openCores(pf, {smallpath, largepath}, notes);
    if (t[0] < 0) skipped(small, "ms", notes[0]);
    else figure(small, t[0], "ms", notes[0]);
    if (largepath.empty()) skipped(large, "ms", nolarge);
    else if (t[1] < 0) skipped(large, "ms", notes[1]);
    else figure(large, t[1], "ms", notes[1]);
    ratio((std::string(large) + "/" + small).c_str(), t[1], t[0]);
  };
  pair("open_10m", "open_10g", f.open10m, f.open10g, f.open10gwhy);
  pair("open_segy_10m", "open_segy_10g", f.open10msegy, f.open10gsegy,
       f.open10gwhy.empty() ? "no 10 GB sparse SEG-Y file here" : f.open10gwhy);
}

// ---- Search ----------------------------------------------------------------

// The floor: a fresh read-only map of the file, stepping header to header by
// each record's own length and comparing one word.
int64_t floorMmap(const std::string& path, int k, int value) {
  int fd = ::open(path.c_str(), O_RDONLY);
  struct stat st {};
  ::fstat(fd, &st);
  size_t size = static_cast<size_t>(st.st_size);
  auto* base = static_cast<const unsigned char*>(::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0));
  ::close(fd);
  if (base == MAP_FAILED) return -1;
  int64_t found = -1;
  for (size_t p = 0; p + 240 <= size;) {
    const unsigned char* h = base + p;
    if (word(h, k) == value) {
      found = static_cast<int64_t>(p);
      break;
    }
    int64_t b = blockbytes(h);
    if (b == 0) break;
    p += 240 + static_cast<size_t>(b);
  }
  ::munmap(const_cast<unsigned char*>(base), size);
  return found;
}

// The same loop with one pread per header.
int64_t floorPread(const std::string& path, int k, int value) {
  int fd = ::open(path.c_str(), O_RDONLY);
  unsigned char h[240];
  int64_t found = -1;
  for (int64_t p = 0; ::pread(fd, h, 240, p) == 240;) {
    if (word(h, k) == value) {
      found = p;
      break;
    }
    int64_t b = blockbytes(h);
    if (b == 0) break;
    p += 240 + b;
  }
  ::close(fd);
  return found;
}

// libsegyio's own header walk, as a user of the library writes it: the file
// opened with segy_open (no segy_mmap), then segy_traceheader and
// segy_get_field for every trace; the index of the first trace whose field
// (a SEGY_TR_ byte position) holds value, or -1.
int64_t segyioScan(const std::string& path, int field, int value) {
  segy_file* fp = segy_open(path.c_str(), "rb");
  if (!fp) return -1;
  char bin[SEGY_BINARY_HEADER_SIZE];
  int64_t found = -1;
  if (segy_binheader(fp, bin) == SEGY_OK) {
    const long trace0 = segy_trace0(bin);
    const int bsize = segy_trsize(segy_format(bin), segy_samples(bin));
    int traces = 0;
    char h[SEGY_TRACE_HEADER_SIZE];
    if (segy_traces(fp, &traces, trace0, bsize) == SEGY_OK) {
      for (int i = 0; i < traces && segy_traceheader(fp, i, h, trace0, bsize) == SEGY_OK; ++i) {
        int32_t v = 0;
        if (segy_get_field(h, field, &v) == SEGY_OK && v == value) {
          found = i;
          break;
        }
      }
    }
  }
  segy_close(fp);
  return found;
}

// File > Search from the first trace for word k = value, as the dialog runs
// it; false when it did not end on a hit.
bool searchFromStart(Viewer& v, int k, int value, std::string& status) {
  v.plot.gatherpos = 0;
  tarnell::EditsearState d;
  tarnell::editsear_load(v, d);
  d.Text2 = tarnell::inttext(k);
  d.Text1 = tarnell::inttext(value);
  tarnell::editsear_search(v, d);
  status = d.Text3;
  return d.Text3.find("found") != std::string::npos;
}

void benchSearch(BenchPlatform& pf, const Files& f) {
  Viewer v(pf);
  v.picture1.setWidth(1024);
  if (!openFile(pf, v, f.search)) {
    skipped("search", "ms", "the search file did not open");
    skipped("search_floor", "ms", "the search file did not open");
    return;
  }
  bool found = true;
  std::string status;
  int64_t at = 0;
  long yields = pf.yields;
  const int runs = 5;
  auto [search, floor] = timeAlternating(
      runs, [&] { found = searchFromStart(v, f.searchword, f.searchvalue, status) && found; },
      [&] { at = floorMmap(f.search, f.searchword, f.searchvalue); });
  std::string note = std::to_string((pf.yields - yields) / (runs + 1)) + " yields per search";
  if (!found) note += "; not found: " + status;
  figure("search", search, "ms", note);
  figure("search_floor", floor, "ms", at < 0 ? "value not found" : "");
  figure("search_pread", timeMedian(3, [&] { at = floorPread(f.search, f.searchword, f.searchvalue); }), "ms");
  ratio("search/search_floor", search, floor);

  // The same traces as SEG-Y: against the native search, and against
  // libsegyio's walk, each in turns.
  Viewer s(pf);
  s.picture1.setWidth(1024);
  const bool segyopen = openFile(pf, s, f.searchsegy);
  if (!segyopen) {
    skipped("search_segy", "ms", "the SEG-Y search file did not open: " + pf.lastbox);
  } else {
    bool sfound = true;
    auto [segy, native] = timeAlternating(
        runs, [&] { sfound = searchFromStart(s, f.searchword, f.searchsegyvalue, status) && sfound; },
        [&] { searchFromStart(v, f.searchword, f.searchvalue, status); });
    note = "native " + std::to_string(native).substr(0, 5) + " ms in the same turns";
    if (!sfound) note += "; not found: " + status;
    figure("search_segy", segy, "ms", note);
    ratio("search_segy/search", segy, native);
  }
  int64_t index = -1;
  double scan = -1, ours = -1;
  if (segyopen) {
    std::tie(ours, scan) = timeAlternating(
        runs, [&] { searchFromStart(s, f.searchword, f.searchsegyvalue, status); },
        [&] { index = segyioScan(f.searchsegy, SEGY_TR_SHOT_POINT, f.searchsegyvalue); });
  } else {
    scan = timeMedian(runs, [&] { index = segyioScan(f.searchsegy, SEGY_TR_SHOT_POINT, f.searchsegyvalue); });
  }
  figure("segyio_scan", scan, "ms", index < 0 ? "value not found" : "trace " + std::to_string(index + 1));
  ratio("search_segy/segyio_scan", ours, scan);
  if (segyopen) tarnell::lclose(s.file.datafile);
  tarnell::lclose(v.file.datafile);
}

// ---- Gather commands -------------------------------------------------------

// View > Previous Gather against Next of the same gather: three standard
// gathers, the third on display, Previous plots the second; each Previous
// begins with a fresh index, so it walks the headers from the file's start.
void benchPrevious(BenchPlatform& pf, const Files& f) {
  const std::string path = f.dir + "/gathers3.dat";
  Viewer v(pf);
  standardSettings(v);
  if (!writeSynth(cdpfloat(3, 240, 1500), path) || !openFile(pf, v, path)) {
    skipped("previous", "ms", "three standard gathers did not open");
    return;
  }
  tarnell::next(v);
  const int64_t second = v.plot.gatherpos;
  tarnell::next(v);
  const int64_t third = v.plot.gatherpos;
  bool same = true;
  auto [previous, next] = timeAlternating(
      21,
      [&] {
        v.plot.gatherpos = third;
        v.nav = {};
        tarnell::previousgather(v);
        same = same && v.plot.gatherpos == second;
      },
      [&] {
        tarnell::llseek(v.file.datafile, second, 0);
        tarnell::next(v);
      });
  // The walk alone: the 480 headers before the third gather.
  const double walk = timeMedian(21, [&] {
    v.plot.gatherpos = third;
    v.nav = {};
    keep(&v.nav);
    same = same && tarnell::previousstart(v) == second;
  });
  tarnell::lclose(v.file.datafile);
  figure("previous", previous, "ms", same ? "" : "did not show the second gather");
  figure("previous_walk", walk, "ms", "its walk of the headers from the file's start");
  ratio("previous/next", previous, next);
}

// View > Last Gather on the search file (one walk of all 200,000 headers and
// the plot of the last gather) against a search for its last trace.
void benchLastGather(BenchPlatform& pf, const Files& f) {
  Viewer v(pf);
  v.picture1.setWidth(1024);
  if (!openFile(pf, v, f.search)) {
    skipped("last_gather", "ms", "the search file did not open");
    return;
  }
  std::string status;
  auto [lastgather, search] = timeAlternating(
      5,
      [&] {
        v.nav = {};
        tarnell::lastgather(v);
      },
      [&] { searchFromStart(v, f.searchword, f.searchvalue, status); });
  const size_t traces = v.nav.trace.size();
  tarnell::lclose(v.file.datafile);
  figure(
      "last_gather", lastgather, "ms",
      std::to_string(traces) + " headers walked; search " + std::to_string(static_cast<int>(search)) + " ms beside it");
  ratio("last_gather/search", lastgather, search);
}

// ---- Peak memory -----------------------------------------------------------

// The child's side: open the file, run Next once, report the peak RSS in KiB.
int rssChild(const std::string& path) {
  BenchPlatform pf;
  Viewer v(pf);
  standardSettings(v);
  if (!openFile(pf, v, path)) return 1;
  tarnell::next(v);
  struct rusage ru {};
  ::getrusage(RUSAGE_SELF, &ru);
  std::printf("%ld\n", ru.ru_maxrss);
  return 0;
}

// Runs this program again as the child on path; the peak RSS in MiB, or -1.
double rssOf(const std::string& self, const std::string& path) {
  std::string cmd = "'" + self + "' --rss-child '" + path + "'";
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return -1;
  long kib = -1;
  if (std::fscanf(p, "%ld", &kib) != 1) kib = -1;
  int status = ::pclose(p);
  if (kib < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return kib / 1024.0;
}

void benchRss(const std::string& self, const Files& f) {
  if (f.open10g.empty()) {
    skipped("rss_next_10g", "MB", f.open10gwhy);
    return;
  }
  double big = rssOf(self, f.open10g), small = rssOf(self, f.open10m);
  char note[64];
  std::snprintf(note, sizeof note, "the 10 MB file: %.1f MB", small);
  if (big < 0) skipped("rss_next_10g", "MB", "the child process failed");
  else figure("rss_next_10g", big, "MB", note);
}

std::string selfPath(const char* argv0) {
  std::error_code ec;
  fs::path p = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string(argv0) : p.string();
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);

  std::string tmp = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp";
  bool keepfiles = false;
  std::set<std::string> only;  // the groups of figures to take; empty: all
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--rss-child" && i + 1 < argc) return rssChild(argv[i + 1]);
    if (a == "--tmp" && i + 1 < argc) {
      tmp = argv[++i];
    } else if (a == "--keep") {
      keepfiles = true;
    } else if (a == "--only" && i + 1 < argc) {
      only.insert(argv[++i]);
    } else {
      std::fprintf(stderr,
                   "usage: tarnell-bench [--tmp DIR] [--keep] [--only next|headers|decode|open|search|walk|rss ...]\n");
      return 2;
    }
  }

  char date[32];
  std::time_t now = std::time(nullptr);
  std::strftime(date, sizeof date, "%Y-%m-%d", std::localtime(&now));
  std::printf("machine %u cores %s\n", static_cast<unsigned>(::sysconf(_SC_NPROCESSORS_ONLN)), date);
  std::fflush(stdout);

  std::string pattern = tmp + "/tarnell-bench-XXXXXX";
  std::vector<char> dirbuf(pattern.begin(), pattern.end());
  dirbuf.push_back('\0');
  if (!::mkdtemp(dirbuf.data())) {
    std::fprintf(stderr, "tarnell-bench: cannot make a folder in %s\n", tmp.c_str());
    return 1;
  }
  Files files;
  files.dir = dirbuf.data();
  int status = 0;
  if (makeFiles(files)) {
    BenchPlatform pf;
    auto want = [&](const char* group) { return only.empty() || only.count(group) > 0; };
    if (want("next")) benchNext(pf, files);
    if (want("next")) benchNextSegy(pf, files);
    if (want("headers")) benchHeaders(pf, files);
    if (want("next")) benchNextSegyLong(pf, files);
    if (want("decode")) benchDecode();
    if (want("open")) benchOpen(pf, files);
    if (want("search")) benchSearch(pf, files);
    if (want("walk")) benchPrevious(pf, files);
    if (want("walk")) benchLastGather(pf, files);
    if (want("rss")) benchRss(selfPath(argv[0]), files);
  } else {
    std::fprintf(stderr, "tarnell-bench: the benchmark data could not be made\n");
    status = 1;
  }
  if (keepfiles) {
    std::fprintf(stderr, "tarnell-bench: data kept in %s\n", files.dir.c_str());
  } else {
    std::error_code ec;
    fs::remove_all(files.dir, ec);
  }
  return status;
}
