// tarnell-synth: writes synthetic data files for the demo, the tests and the benchmarks.
#include <algorithm>
#include <charconv>
#include <iterator>
#include <cstdio>
#include <cstring>
#include <string>

#include "synth/synth.h"

namespace {

const char* kUsage =
    "usage: tarnell-synth [--type raw|cdp|stack|special|velscan] [--gathers N] [--traces N]\n"
    "                     [--samples N] [--interval US] [--int16] [--seed N] [--history]\n"
    "                     [--size BYTES] -o FILE\n"
    "\n"
    "Writes a synthetic seismic data file (default: 10 CDP gathers of 48 float traces,\n"
    "1000 samples at 2000 microseconds).\n"
    "  --type      raw shot records, cdp gathers, a stacked section (--traces traces),\n"
    "              special ordering (keys in words 6 and 8) or a velocity scan\n"
    "  --gathers   gathers (shots, CDPs, velocity panels)        default 10\n"
    "  --traces    traces per gather, or of the stacked section  default 48\n"
    "  --samples   samples per trace, 1 to 32767                 default 1000\n"
    "  --interval  sample interval in microseconds, 1 to 32767   default 2000\n"
    "  --int16     16-bit integer samples instead of 32-bit floats\n"
    "  --seed      seed of the noise and of the dead traces      default 1\n"
    "  --history   also write a processing-history file FILE.hist beside FILE\n"
    "  --size      extend the file with zero bytes (sparse) to BYTES\n"
    "  -o FILE     the data file to write\n";

int usage(const char* problem) {
  if (problem) std::fprintf(stderr, "tarnell-synth: %s\n", problem);
  std::fputs(kUsage, stderr);
  return 2;
}

template <class T>
bool number(const char* text, T* out) {
  const char* end = text + std::strlen(text);
  const auto [p, ec] = std::from_chars(text, end, *out);
  return ec == std::errc() && p == end && p != text;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace tarnell::synth;
  Options o;
  std::string path;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (a == "--int16") {
      o.int16 = true;
      continue;
    }
    if (a == "--history") {
      o.history = true;
      continue;
    }
    static const char* const kValued[] = {"--type", "--gathers", "--traces", "--samples", "--interval",
                                          "--seed", "--size", "-o", "--output"};
    if (std::find(std::begin(kValued), std::end(kValued), a) == std::end(kValued))
      return usage(("unknown option " + a).c_str());
    if (i + 1 >= argc) return usage(("missing value after " + a).c_str());
    const char* v = argv[++i];
    bool ok = true;
    if (a == "--type") ok = parsekind(v, &o.kind);
    else if (a == "--gathers") ok = number(v, &o.gathers) && o.gathers >= 1;
    else if (a == "--traces") ok = number(v, &o.traces) && o.traces >= 1;
    else if (a == "--samples") ok = number(v, &o.samples) && o.samples >= 1 && o.samples <= 32767;
    else if (a == "--interval") ok = number(v, &o.interval) && o.interval >= 1 && o.interval <= 32767;
    else if (a == "--seed") ok = number(v, &o.seed);
    else if (a == "--size") ok = number(v, &o.padto) && o.padto >= 0;
    else {
      path = v;
      ok = !path.empty();
    }
    if (!ok) return usage(("bad value for " + a + ": " + v).c_str());
  }
  if (path.empty()) return usage("no output file (-o FILE)");
  std::string reason;
  if (!write(o, path, &reason)) {
    std::fprintf(stderr, "tarnell-synth: %s\n", reason.c_str());
    return 1;
  }
  std::printf("tarnell-synth: wrote %s (%lld traces)\n", path.c_str(), static_cast<long long>(tracecount(o)));
  return 0;
}
