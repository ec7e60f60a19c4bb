// SPDX-License-Identifier: GPL-3.0-or-later
// tarnell-synth: writes synthetic data files for the demo, the tests and the benchmarks.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "synth/synth.h"

namespace {

// Turns the command line into one Options record and hands it, with the output path, to write(),
// which makes the data file. main reads the arguments once from left to right: plain switches
// first, then options that take a value, each checked as it is read. Rules that involve more than
// one option wait until the loop is done, since options may come in any order. Exit status is 0 on
// success, 1 when write() fails and 2 for a bad command line.
const char* kUsage =
    "Usage: tarnell-synth [OPTION]... -o FILE\n"
    "\n"
    "Writes a synthetic seismic data file (default: 10 CDP gathers of 48 float traces,\n"
    "1000 samples at 2000 microseconds).\n"
    "\n"
    "  --type      raw shot records, cdp gathers, a stacked section (--traces traces),\n"
    "              special ordering (keys in words 6 and 8) or a velocity scan\n"
    "  --gathers   gathers (shots, CDPs, velocity panels)        default 10\n"
    "  --traces    traces per gather, or of the stacked section  default 48\n"
    "  --samples   samples per trace, 1 to 32767 (SEG-Y, SU: 65535) default 1000\n"
    "  --interval  sample interval in microseconds, 1 to 32767   default 2000\n"
    "  --int16     16-bit integer samples instead of 32-bit floats\n"
    "  --seed      seed of the noise and of the dead traces      default 1\n"
    "  --history   also write a processing-history file FILE.hist beside FILE\n"
    "  --size      extend the file with zero bytes (sparse) to BYTES\n"
    "              (SEG-Y and SU: whole zero trace records up to at least BYTES)\n"
    "  --format    native (default), segy, or su (SEG-Y trace records alone)\n"
    "  --segy-format  SEG-Y sample format: 1 IBM float (default), 2 int32, 3 int16,\n"
    "              5 IEEE float, 8 int8; SU files hold IEEE floats (5)\n"
    "  --sorting   binary header sorting code: 1 as recorded, 2 CDP ensemble,\n"
    "              4 stacked, 0 none (default: the data type's own)\n"
    "  --little-endian  least significant byte first (default: big-endian)\n"
    "  --ebcdic, --ascii  the textual headers' characters (default EBCDIC)\n"
    "  --revision  SEG-Y revision 0, 1 (default) or 2\n"
    "  --extended-headers  extended textual headers after the binary header;\n"
    "              -1 (rev 2): stanzas up to a closing ((SEG: EndText)) one\n"
    "  --fixed-length  set the binary header's fixed-length flag\n"
    "  --no-trace-counts  0 for samples and interval in the trace headers\n"
    "  --extended-interval  rev 2: the interval only in the binary header's\n"
    "              extended field\n"
    "  --key-offset  added to every gather key of a SEG-Y or SU file     default 0\n"
    "  -o FILE     the data file to write\n"
    "  --help      show this text\n"
    "  --version   show the program's version\n";

// Returns the exit status, so main can report a problem and leave in one statement. A null problem
// prints the usage text alone.
int usage(const char* problem) {
  if (problem) std::fprintf(stderr, "tarnell-synth: %s\n", problem);
  std::fputs(kUsage, stderr);
  return 2;
}

// The match is exact and case-sensitive; on an unknown name *f keeps its value.
bool parseformat(const std::string& text, tarnell::synth::FileFormat* f) {
  using tarnell::synth::FileFormat;
  static const std::pair<const char*, FileFormat> kNames[] = {
      {"native", FileFormat::Native}, {"segy", FileFormat::Segy}, {"su", FileFormat::Su}};
  for (const auto& [name, value] : kNames)
    if (text == name) {
      *f = value;
      return true;
    }
  return false;
}

// Accepts text only if the whole of it is a number that fits T: "12x" fails because parsing stops
// before end, and " 12" or "+12" fails because from_chars skips neither blanks nor a plus sign. On
// a failed parse or an overflow *out is unchanged.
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
  // Records that the option was given, which o.segyformat cannot tell by itself because it has a
  // default.
  bool segyformatgiven = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Acts at once, so later arguments are not looked at, but a bad argument before it has already
    // ended the run with status 2.
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (a == "--version") {
      std::printf("tarnell-synth %s\n", TARNELL_VERSION);
      return 0;
    }
    if (a == "--int16") {
      o.int16 = true;
      continue;
    }
    // Switches that set a bool to true; a new one needs only a row here.
    static const std::pair<const char*, bool Options::*> kFlags[] = {
        {"--history", &Options::history},
        {"--little-endian", &Options::littleendian},
        {"--ascii", &Options::ascii},
        {"--fixed-length", &Options::fixedlength},
        {"--extended-interval", &Options::extendedinterval}};
    const auto flag = std::find_if(std::begin(kFlags), std::end(kFlags), [&](const auto& f) { return a == f.first; });
    if (flag != std::end(kFlags)) {
      o.*(flag->second) = true;
      continue;
    }
    // These two clear their field instead. --ebcdic and --ascii share o.ascii, so the later one
    // wins.
    if (a == "--ebcdic" || a == "--no-trace-counts") {
      (a == "--ebcdic" ? o.ascii : o.tracecounts) = false;
      continue;
    }
    // Each name here needs its own branch in the chain below, except -o and --output, which share
    // the final else: a name without a branch would be taken as the output path.
    static const char* const kValued[] = {
        "--type",        "--gathers", "--traces",   "--samples",          "--interval",
        "--seed",        "--size",    "-o",         "--output",           "--format",
        "--segy-format", "--sorting", "--revision", "--extended-headers", "--key-offset"};
    // Tested before the missing value, so an unknown option at the end of the line is reported as
    // unknown.
    if (std::find(std::begin(kValued), std::end(kValued), a) == std::end(kValued))
      return usage(("unknown option " + a).c_str());
    if (i + 1 >= argc) return usage(("missing value after " + a).c_str());
    // The value is taken whatever it looks like, so "--key-offset -5" works; ++i keeps the loop
    // from reading it as an option.
    const char* v = argv[++i];
    bool ok = true;
    // Range tests follow && and so see only a parsed number. --samples is tested against 65535
    // whatever the format, as --format may still follow.
    if (a == "--type") ok = parsekind(v, &o.kind);
    else if (a == "--gathers") ok = number(v, &o.gathers) && o.gathers >= 1;
    else if (a == "--traces") ok = number(v, &o.traces) && o.traces >= 1;
    else if (a == "--samples") ok = number(v, &o.samples) && o.samples >= 1 && o.samples <= 65535;
    else if (a == "--interval") ok = number(v, &o.interval) && o.interval >= 1 && o.interval <= 32767;
    else if (a == "--seed") ok = number(v, &o.seed);
    else if (a == "--size") ok = number(v, &o.padto) && o.padto >= 0;
    else if (a == "--format") ok = parseformat(v, &o.file);
    else if (a == "--segy-format") ok = number(v, &o.segyformat), segyformatgiven = true;
    else if (a == "--sorting") ok = number(v, &o.sorting) && o.sorting >= 0;
    else if (a == "--revision") ok = number(v, &o.revision);
    else if (a == "--extended-headers") ok = number(v, &o.extendedheaders);
    else if (a == "--key-offset") ok = number(v, &o.keyoffset);
    else {
      path = v;
      ok = !path.empty();
    }
    if (!ok) return usage(("bad value for " + a + ": " + v).c_str());
  }
  if (path.empty()) return usage("no output file (-o FILE)");
  // A sorting code of 0 or more counts as given, since --sorting refuses negative values.
  if (o.file == FileFormat::Native && (segyformatgiven || o.littleendian || o.sorting >= 0))
    return usage("--segy-format, --sorting and --little-endian are for --format segy or su");
  if (o.file != FileFormat::Native && o.int16) return usage("--int16 is for native files (SEG-Y: --segy-format 3)");
  // An explicit 5 is accepted for SU, as it names the format those files hold anyway.
  if (o.file == FileFormat::Su && segyformatgiven && o.segyformat != 5) return usage("SU samples are IEEE floats (5)");
  std::string reason;
  if (!write(o, path, &reason)) {
    std::fprintf(stderr, "tarnell-synth: %s\n", reason.c_str());
    return 1;
  }
  std::printf("tarnell-synth: wrote %s (%lld traces)\n", path.c_str(), static_cast<long long>(tracecount(o)));
  return 0;
}
