// SPDX-License-Identifier: GPL-3.0-or-later
// The generator's SEG-Y and SU writer. libsegyio writes the textual header
// (EBCDIC), the binary header, every trace header and every trace, in either
// byte order; the bytes it has no writer for are put in afterwards through a
// handle of our own: an ASCII textual header, rev 2's byte-order word and
// extended (double) sample interval. The samples reach libsegyio as
// big-endian bytes of their format: IBM float, IEEE float, int32 and int16
// from its own conversion, int8 (which it does not convert) from ours.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <segyio/segy.h>

#include "synth/synth.h"
#include "synth/tracewalk.h"

namespace tarnell::synth {
namespace {

// A textual header is exactly 40 cards of 80 characters, 3200 bytes. The direct writes below take
// kTextBytes from the string cards() returns, so these constants must agree.
constexpr int kTextBytes = 3200;
constexpr int kBinaryBytes = 400;
constexpr int kCards = 40;
constexpr int kCardWidth = 80;

// The default covers the four-byte formats 1, 2 and 5. recordbytes relies on the same widths as
// the writer, so a new format must be added here too.
int samplebytes(int format) {
  switch (format) {
    case 3: return 2;
    case 8: return 1;
    default: return 4;
  }
}

// An SU file is written as IEEE float whatever segyformat says. Size calculations and the writer
// both ask here, so they cannot disagree.
int formatof(const Options& o) { return o.file == FileFormat::Su ? 5 : o.segyformat; }

// The number of extended textual headers the file holds (-1 writes three).
int extendedcount(const Options& o) { return o.extendedheaders < 0 ? 3 : o.extendedheaders; }

// Used when o.sorting is -1. CDP gathers and velocity scans both take the default, 2.
int defaultsorting(Kind k) {
  switch (k) {
    case Kind::Raw:
    case Kind::Special: return 1;
    case Kind::Stack: return 4;
    default: return 2;
  }
}

const char* formatname(int format) {
  switch (format) {
    case 1: return "IBM FLOAT";
    case 2: return "32-BIT INTEGER";
    case 3: return "16-BIT INTEGER";
    case 5: return "IEEE FLOAT";
    default: return "8-BIT INTEGER";
  }
}

const char* kindtext(Kind k) {
  switch (k) {
    case Kind::Raw: return "FIELD RECORDS";
    case Kind::Cdp: return "CDP GATHERS";
    case Kind::Stack: return "STACKED SECTION";
    case Kind::Special: return "RECEIVER GATHERS";
    default: return "VELOCITY SCAN";
  }
}

// A line closed up to fit a card: runs of three or more blanks become two.
std::string closedup(const std::string& line) {
  // Only a line too long for a card is changed. A blank is dropped when the output already ends in
  // two, so columns stay apart; a line still too long is cut by cards().
  if (line.size() <= kCardWidth) return line;
  std::string out;
  for (size_t i = 0; i < line.size(); ++i)
    if (line[i] != ' ' || out.size() < 2 || out[out.size() - 1] != ' ' || out[out.size() - 2] != ' ') out += line[i];
  return out;
}

// 40 cards of 80 characters from lines, each closed up, then cut or padded with blanks.
std::string cards(const std::vector<std::string>& lines) {
  std::string text;
  // Lines past the fortieth are ignored and missing ones become blank cards, so the result is 3200
  // characters for any input.
  for (int i = 0; i < kCards; ++i) {
    std::string card = i < static_cast<int>(lines.size()) ? closedup(lines[static_cast<size_t>(i)]) : std::string();
    card.resize(kCardWidth, ' ');
    text += card;
  }
  return text;
}

// The main textual header: "C 1" to "C40", the data set, then its history.
std::string textheader(const Options& o, const std::string& dataname, int64_t traces) {
  const int format = formatof(o);
  std::vector<std::string> body = {
      "CLIENT TARNELL SYNTHETICS   DATA " + std::string(kindtext(o.kind)),
      "LINE TN-104   AREA NORTH BASIN   CREW 7",
      "SAMPLES " + std::to_string(o.samples) + "   INTERVAL " + std::to_string(o.interval) + " US   FORMAT " +
          std::to_string(format) + " " + formatname(format) + "   " + (o.littleendian ? "LITTLE" : "BIG") + "-ENDIAN",
      "TRACES " + std::to_string(traces) + "   FILE " + dataname,
      "",
  };
  for (const auto& l : detail::historylines(o, dataname, formatname(format))) body.push_back(l);
  // Cards 39 and 40 are reserved for the revision and the end mark. Five fixed lines leave room
  // for 33 history lines; more are dropped, and fewer are filled up with empty ones.
  body.resize(kCards - 2);
  body.push_back(o.revision == 2 ? "SEG-Y_REV2.0" : o.revision == 1 ? "SEG Y REV1" : "");
  body.push_back(o.revision == 0 ? "END EBCDIC" : "END TEXTUAL HEADER");
  std::vector<std::string> lines;
  for (int i = 0; i < kCards; ++i) {
    char no[8];
    // The card number takes four characters, "C 1 " to "C40 ", which leaves 76 for the text.
    std::snprintf(no, sizeof no, "C%2d ", i + 1);
    lines.push_back(no + body[static_cast<size_t>(i)]);
  }
  return cards(lines);
}

// Extended textual header n (1-based) of the file: a stanza of processing
// notes, or the closing "((SEG: EndText))" stanza of a count of -1.
std::string extendedheader(const Options& o, int n) {
  // With a count of -1 the file holds three headers: 1 and 2 are notes and 3 is the closing
  // stanza. With a count of 2 both are notes.
  if (o.extendedheaders < 0 && n == extendedcount(o)) return cards({"((SEG: EndText))"});
  std::vector<std::string> lines = {"((TARNELL: Processing notes " + std::to_string(n) + "))"};
  // Seven notes follow the stanza line. The first reads 20 CDP, 1600 M/S and 250 MS; cards()
  // blanks the rest of the header.
  for (int i = 1; i < 8; ++i)
    lines.push_back("NOTE " + std::to_string(n) + "." + std::to_string(i) + "  VELOCITY CONTROL EVERY " +
                    std::to_string(20 * i) + " CDP, " + std::to_string(1400 + 200 * i) + " M/S AT " +
                    std::to_string(250 * i) + " MS");
  return cards(lines);
}

// Puts v's bytes at p in the file's order.
void putbytes(unsigned char* p, const void* v, size_t n, bool little) {
  // Copies in the host's order and reverses only when the file's order differs, so the result does
  // not depend on the host. 0x01020304 becomes 04 03 02 01 in a little-endian file.
  std::memcpy(p, v, n);
  if (little != (std::endian::native == std::endian::little)) std::reverse(p, p + n);
}

// A sample count of up to 65535 as libsegyio sets a 2-byte field: the
// signed value of the same 16 bits.
int32_t unsignedcount(int samples) { return static_cast<int16_t>(static_cast<uint16_t>(samples)); }

// Closes the file on every way out of the writing block. The result of segy_close is dropped here,
// so writesegy flushes and checks that first.
struct SegyCloser {
  void operator()(segy_file* f) const { segy_close(f); }
};

// Writes at an absolute offset without moving the file position. A short write counts as a failure
// and is not continued.
bool pwriteall(int fd, const void* p, size_t n, int64_t at) {
  return ::pwrite(fd, p, n, at) == static_cast<ssize_t>(n);
}

}  // namespace

// SU and native files have no file header. A SEG-Y file's traces start at 3600 without extended
// headers, and at 13200 for a count of -1, which writes three.
int64_t firsttrace(const Options& o) {
  if (o.file != FileFormat::Segy) return 0;
  return kTextBytes + kBinaryBytes + int64_t{kTextBytes} * extendedcount(o);
}

// Each record is a 240-byte header and its samples: 1000 samples of format 3 take 2240 bytes. The
// count is widened before multiplying so that the product is 64-bit.
int64_t recordbytes(const Options& o) {
  if (o.file == FileFormat::Native) return 240 + int64_t{o.samples} * (o.int16 ? 2 : 4);
  return 240 + int64_t{o.samples} * samplebytes(formatof(o));
}

namespace detail {

// Works in two passes: libsegyio writes the headers and traces and closes the file, then a plain
// descriptor patches and pads it. All option checks come before the open, which empties an
// existing file, so refused options leave that file alone.
bool writesegy(const Options& o, const std::string& path, std::string* reason) {
  const bool segy = o.file == FileFormat::Segy;
  const int format = formatof(o);
  if (format != 1 && format != 2 && format != 3 && format != 5 && format != 8)
    return failwith(reason, "the SEG-Y sample format must be 1, 2, 3, 5 or 8");
  // -1 asks for defaultsorting's code. The upper limit is the largest value a signed two-byte
  // header field holds.
  if (o.sorting < -1 || o.sorting > 32767) return failwith(reason, "the sorting code must be 0 to 32767");
  if (o.revision < 0 || o.revision > 2) return failwith(reason, "the SEG-Y revision must be 0, 1 or 2");
  if (o.extendedheaders < -1 || o.extendedheaders > 1000)
    return failwith(reason, "extended headers must be -1 to 1000");
  if (o.extendedheaders != 0 && o.revision == 0) return failwith(reason, "rev 0 has no extended textual headers");
  if (o.extendedheaders < 0 && o.revision != 2) return failwith(reason, "a count of -1 extended headers is rev 2's");
  if (o.fixedlength && o.revision == 0) return failwith(reason, "rev 0 has no fixed-length flag");
  if (o.extendedinterval && o.revision != 2) return failwith(reason, "the extended sample interval is rev 2's");
  if (o.keyoffset < 0 || o.keyoffset > 2'000'000'000) return failwith(reason, "the key offset must be 0 to 2000000000");
  const int64_t traces = tracecount(o);
  // Keeps the trace index, and the index plus one written as sequence number, within the 32-bit
  // integers they are cast to below.
  if (traces > 2'000'000'000) return failwith(reason, "too many traces");

  // libsegyio places a trace from its index, trace0 and bsize. trace0 must include the extended
  // headers, and bsize counts the samples only, without the 240-byte trace header.
  const long trace0 = static_cast<long>(firsttrace(o));
  const int bsize = o.samples * samplebytes(format);
  // segy_write_textheader turns its text into EBCDIC, so ASCII headers are left for the second
  // pass.
  const bool ebcdictext = segy && !o.ascii;
  const std::string dataname = std::filesystem::path(path).filename().string();
  {
    // The enclosing block ends fp's life before the file is opened again. Otherwise bytes still
    // buffered by libsegyio could land after, and over, the patches.
    std::unique_ptr<segy_file, SegyCloser> fp(segy_open(path.c_str(), "w+b"));
    if (!fp) return failwith(reason, "cannot write " + path + ": " + std::strerror(errno));
    if (segy_set_format(fp.get(), format | (o.littleendian ? SEGY_LSB : SEGY_MSB)) != SEGY_OK)
      return failwith(reason, "libsegyio refused the sample format");
    auto failed = [&](const char* what) { return failwith(reason, "cannot write " + path + ": " + what); };
    if (segy) {
      if (ebcdictext) {
        if (segy_write_textheader(fp.get(), 0, textheader(o, dataname, traces).c_str()) != SEGY_OK)
          return failed("the textual header");
        for (int n = 1; n <= extendedcount(o); ++n)
          if (segy_write_textheader(fp.get(), n, extendedheader(o, n).c_str()) != SEGY_OK)
            return failed("an extended textual header");
      }
      // Starts as zeros, so every field not listed below is written as zero.
      char bin[kBinaryBytes] = {};
      // A velocity scan has one more trace per gather than o.traces: 24 gives 25. The ensemble
      // fold below still uses o.traces without the extra one.
      const int pergather = o.kind == Kind::Stack ? o.traces : o.traces + (o.kind == Kind::Velscan ? 1 : 0);
      // The two-byte intervals are zero when the extended one is in use; the second pass writes
      // the real value as a double.
      const int interval = o.extendedinterval ? 0 : o.interval;
      // A count above 32767 turns negative here but keeps its 16 bits: 40000 is passed as -25536
      // and reads back as 40000 when taken as unsigned.
      const int32_t counts = unsignedcount(o.samples);
      const int sorting = o.sorting < 0 ? defaultsorting(o.kind) : o.sorting;
      const bool ensembles = o.kind == Kind::Cdp || o.kind == Kind::Velscan;
      // Trace counts are capped at 32767 to fit their two-byte fields. The revision goes in the
      // high byte, so 2 is passed as 512.
      const std::pair<int, int32_t> fields[] = {
          {SEGY_BIN_JOB_ID, 1},
          {SEGY_BIN_LINE_NUMBER, 104},
          {SEGY_BIN_REEL_NUMBER, 1},
          {SEGY_BIN_TRACES, std::min(pergather, 32767)},
          {SEGY_BIN_INTERVAL, interval},
          {SEGY_BIN_INTERVAL_ORIG, interval},
          {SEGY_BIN_SAMPLES, counts},
          {SEGY_BIN_SAMPLES_ORIG, counts},
          {SEGY_BIN_FORMAT, format},
          {SEGY_BIN_ENSEMBLE_FOLD, ensembles ? std::min(o.traces, 32767) : 1},
          {SEGY_BIN_SORTING_CODE, sorting},
          {SEGY_BIN_MEASUREMENT_SYSTEM, 1},
          {SEGY_BIN_SEGY_REVISION, o.revision << 8},
          {SEGY_BIN_TRACE_FLAG, o.fixedlength ? 1 : 0},
          {SEGY_BIN_EXT_HEADERS, o.extendedheaders},
      };
      for (const auto& [field, value] : fields)
        if (segy_set_bfield(bin, field, value) != SEGY_OK) return failed("a binary header field");
      if (segy_write_binheader(fp.get(), bin) != SEGY_OK) return failed("the binary header");
    }

    // One buffer per sample type, sized once and reused for every trace, so the callback need not
    // allocate for each.
    std::vector<float> floats(static_cast<size_t>(o.samples));
    std::vector<int32_t> ints(static_cast<size_t>(o.samples));
    std::vector<int16_t> shorts(static_cast<size_t>(o.samples));
    std::vector<int8_t> bytes(static_cast<size_t>(o.samples));
    const bool ok = walktraces(o, [&](const SynthTrace& s) {
      char th[SEGY_TRACE_HEADER_SIZE] = {};
      // Without tracecounts both fields stay zero, and in a SEG-Y file the binary header alone
      // gives the count. The interval is also zero when the extended one replaces it.
      const int32_t count = o.tracecounts ? unsignedcount(o.samples) : 0;
      const int32_t interval = o.tracecounts && !o.extendedinterval ? o.interval : 0;
      const std::pair<int, int64_t> fields[] = {
          {SEGY_TR_SEQ_LINE, s.index + 1},
          {SEGY_TR_SEQ_FILE, s.index + 1},
          {SEGY_TR_FIELD_RECORD, s.fieldrecord},
          {SEGY_TR_NUMBER_ORIG_FIELD, s.fieldtrace},
          {SEGY_TR_ENSEMBLE, s.cdp},
          {SEGY_TR_NUM_IN_ENSEMBLE, s.cdptrace},
          {SEGY_TR_TRACE_ID, s.traceid},
          {SEGY_TR_DATA_USE, 1},
          {SEGY_TR_OFFSET, s.offset},
          {SEGY_TR_DELAY_REC_TIME, 0},
          {SEGY_TR_SAMPLE_COUNT, count},
          {SEGY_TR_SAMPLE_INTER, interval},
      };
      for (const auto& [field, value] : fields)
        if (segy_set_field(th, field, static_cast<int32_t>(value)) != SEGY_OK) return false;
      if (segy_write_traceheader(fp.get(), static_cast<int>(s.index), th, trace0, bsize) != SEGY_OK) return false;

      const std::vector<float>& v = *s.samples;
      // Clamps before the callers cast, since converting a float outside the integer's range is
      // undefined. In format 3 a sample of 100 becomes 2000, while 2000 would be 40000 and is held
      // at 32767.
      auto scaled = [&](size_t k, float scale, float limit) {
        return std::nearbyint(std::clamp(v[k] * scale, -limit, limit));
      };
      void* buf = nullptr;
      switch (format) {
        case 1:
        case 5:
          // A copy is needed because segy_from_native converts in place, and the walk's own
          // samples must stay as they are.
          floats = v;
          buf = floats.data();
          break;
        case 2:
          // The limit is 2.0e9 because the largest int32, 2147483647, has no exact float and would
          // round up out of range.
          for (size_t k = 0; k < v.size(); ++k) ints[k] = static_cast<int32_t>(scaled(k, 20000.0f, 2.0e9f));
          buf = ints.data();
          break;
        case 3:
          for (size_t k = 0; k < v.size(); ++k) shorts[k] = static_cast<int16_t>(scaled(k, 20.0f, 32767.0f));
          buf = shorts.data();
          break;
        default:
          for (size_t k = 0; k < v.size(); ++k) bytes[k] = static_cast<int8_t>(scaled(k, 0.08f, 127.0f));
          buf = bytes.data();
          break;
      }
      // Host values to the format's big-endian bytes (int8 has none to turn).
      if (format != 8 && segy_from_native(format, o.samples, buf) != SEGY_OK) return false;
      return segy_writetrace(fp.get(), static_cast<int>(s.index), buf, trace0, bsize) == SEGY_OK;
    });
    if (!ok) return failed("a trace");
    // Write errors held back by buffering show up here, while they can still be reported.
    if (segy_flush(fp.get(), false) != SEGY_OK) return failed(std::strerror(errno));
  }

  // The bytes libsegyio has no writer for.
  const int fd = ::open(path.c_str(), O_WRONLY);
  if (fd < 0) return failwith(reason, "cannot write " + path + ": " + std::strerror(errno));
  // Each later step runs only while ok holds, so errno still belongs to the first failure when it
  // is saved below.
  bool ok = true;
  if (segy && !ebcdictext) {
    // The temporary string lives until the end of the full expression, so its data stays valid
    // during the write.
    ok = pwriteall(fd, textheader(o, dataname, traces).data(), kTextBytes, 0);
    for (int n = 1; ok && n <= extendedcount(o); ++n)
      ok = pwriteall(fd, extendedheader(o, n).data(), kTextBytes,
                     kTextBytes + kBinaryBytes + int64_t{kTextBytes} * (n - 1));
  }
  if (segy && o.littleendian) {
    // The revision is two bytes, major then minor, in either byte order.
    const unsigned char revision[2] = {static_cast<unsigned char>(o.revision), 0};
    ok = ok && pwriteall(fd, revision, 2, 3500);
  }
  if (segy && o.revision == 2) {
    // Readers learn the byte order from how this word is stored, so it must go through putbytes
    // with the same flag as the rest of the file.
    unsigned char order[4];
    const uint32_t word = 0x01020304u;
    putbytes(order, &word, 4, o.littleendian);
    ok = ok && pwriteall(fd, order, 4, 3296);
    if (o.extendedinterval) {
      unsigned char interval[8];
      const double us = o.interval;
      putbytes(interval, &us, 8, o.littleendian);
      ok = ok && pwriteall(fd, interval, 8, 3272);
    }
  }
  if (ok && o.padto > 0) {
    // Whole trace records of zero bytes up to the size asked for.
    const int64_t data = firsttrace(o) + traces * recordbytes(o);
    if (o.padto > data) {
      // Rounds up to whole records. With data ending at 26000, records of 2240 bytes and padto
      // 30000, two records are added and the file ends at 30480. ftruncate fills the extension
      // with zeros; a file already long enough is not shortened.
      const int64_t records = (o.padto - data + recordbytes(o) - 1) / recordbytes(o);
      ok = ::ftruncate(fd, static_cast<off_t>(data + records * recordbytes(o))) == 0;
    }
  }
  // Saved before close, which may change errno.
  const int err = errno;
  if (::close(fd) != 0) ok = false;
  if (!ok) return failwith(reason, "cannot write " + path + ": " + std::strerror(err));
  return true;
}

}  // namespace detail
}  // namespace tarnell::synth
