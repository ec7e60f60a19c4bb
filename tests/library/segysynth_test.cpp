// SPDX-License-Identifier: GPL-3.0-or-later
// The generator's SEG-Y and SU files, read back with libsegyio (and byte by
// byte where libsegyio has no reader), against the same traces written in
// the native format.
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <segyio/segy.h>

#include "formats/tracefile.h"
#include "library/lowfile.h"
#include "support/fixtures.h"
#include "synth/synth.h"
#include "synthfiles.h"

using namespace tarnell;
using synth::FileFormat;
using synth::Kind;

namespace {

using test::slurp;
using test::Trace;
using test::written;
const auto readnative = test::readall;

// One trace as read back: the raw 240-byte header, decoded field by field through libsegyio, and
// the samples already converted to floats.
struct SegyTrace {
  char h[SEGY_TRACE_HEADER_SIZE];
  std::vector<float> s;  // the samples as their format's values
  int32_t field(int f) const {
    // v starts at 0, so a refused field number fails the expectation and still gives a defined
    // value.
    int32_t v = 0;
    EXPECT_EQ(segy_get_field(h, f, &v), SEGY_OK);
    return v;
  }
};

// The headers and traces of one file. For an SU file bin stays all zero, because such a file has
// no binary header to read.
struct SegyFile {
  char bin[SEGY_BINARY_HEADER_SIZE] = {};
  std::vector<SegyTrace> traces;
  int32_t bfield(int f) const {
    int32_t v = 0;
    EXPECT_EQ(segy_get_bfield(bin, f, &v), SEGY_OK);
    return v;
  }
};

// Big-endian sample bytes (as libsegyio hands them out) to values.
float sampleat(const unsigned char* p, int format) {
  // Only the integer formats are decoded here; readsegy sends formats 1 and 5 through
  // segy_to_native instead. For format 3 the bytes FF FE make 0xFFFE, and the cast to int16_t
  // turns that into -2.
  switch (format) {
    case 2:
      // The bytes are widened to uint32_t before shifting, so a top byte of 0x80 or more does not
      // shift into the sign bit of an int.
      return static_cast<float>(
          static_cast<int32_t>(uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3]));
    case 3: return static_cast<int16_t>(p[0] << 8 | p[1]);
    case 8: return static_cast<int8_t>(p[0]);
    default: return 0;
  }
}

// The file read with libsegyio as a user of the library reads it.
SegyFile readsegy(const std::string& path, int format, bool little, bool su, int samples) {
  SegyFile f;
  // The deleter closes the file on each return path, and unique_ptr does not call it for a null
  // handle.
  std::unique_ptr<segy_file, int (*)(segy_file*)> fp(segy_open(path.c_str(), "rb"), segy_close);
  EXPECT_TRUE(fp) << path;
  if (!fp) return f;
  // This comes before any read because libsegyio takes the sample size and the byte order of
  // headers and samples from it.
  EXPECT_EQ(segy_set_format(fp.get(), format | (little ? SEGY_LSB : SEGY_MSB)), SEGY_OK);
  // An SU file starts directly with its first trace, at byte 0. In SEG-Y the start follows from
  // the binary header, which also counts the extended textual headers, so that header must be read
  // first.
  long trace0 = 0;
  if (!su) {
    EXPECT_EQ(segy_binheader(fp.get(), f.bin), SEGY_OK);
    trace0 = segy_trace0(f.bin);
  }
  // The size covers the samples alone, without the 240-byte trace header: 251 samples of format 3
  // take 502 bytes.
  const int bsize = segy_trsize(format, samples);
  int count = 0;
  EXPECT_EQ(segy_traces(fp.get(), &count, trace0, bsize), SEGY_OK);
  std::vector<unsigned char> raw(static_cast<size_t>(bsize));
  for (int i = 0; i < count; ++i) {
    SegyTrace t;
    EXPECT_EQ(segy_traceheader(fp.get(), i, t.h, trace0, bsize), SEGY_OK);
    EXPECT_EQ(segy_readtrace(fp.get(), i, raw.data(), trace0, bsize), SEGY_OK);
    t.s.resize(static_cast<size_t>(samples));
    // Both float formats use four bytes a sample, so the buffer is converted in place and bsize is
    // exactly the size of t.s. The integer formats would not fit this copy.
    if (format == 1 || format == 5) {
      EXPECT_EQ(segy_to_native(format, samples, raw.data()), SEGY_OK);
      std::memcpy(t.s.data(), raw.data(), static_cast<size_t>(bsize));
    } else {
      // k * bsize / samples is the byte offset of sample k: with 502 bytes for 251 samples, sample
      // 10 starts at byte 20.
      for (int k = 0; k < samples; ++k)
        t.s[static_cast<size_t>(k)] = sampleat(raw.data() + k * bsize / samples, format);
    }
    f.traces.push_back(std::move(t));
  }
  return f;
}

// The common starting point of these tests. Fields not set here keep the defaults of
// synth::Options, so each test states only what it varies.
synth::Options small(Kind kind) {
  synth::Options o;
  o.kind = kind;
  o.gathers = 3;
  o.traces = 7;
  o.samples = 251;  // odd: a pair swap of 2-byte samples would show
  o.interval = 4000;
  return o;
}

}  // namespace

// The same options are written twice, once as a native file and once in the case's format. The
// native traces then serve as the expected values for both headers and samples.
TEST(SegySynth, EveryKindFormatAndByteOrderHoldsTheNativeTracesInStandardFields) {
  struct Case {
    Kind kind;
    FileFormat file;
    int format;
    bool little;
    int sorting;  // expected binary header sorting code
    float scale;  // sample value = native float * scale, rounded for integer formats
  } cases[] = {
      {Kind::Raw, FileFormat::Segy, 1, false, 1, 1},     {Kind::Cdp, FileFormat::Segy, 1, false, 2, 1},
      {Kind::Stack, FileFormat::Segy, 1, false, 4, 1},   {Kind::Special, FileFormat::Segy, 1, false, 1, 1},
      {Kind::Velscan, FileFormat::Segy, 1, false, 2, 1}, {Kind::Cdp, FileFormat::Segy, 1, true, 2, 1},
      {Kind::Cdp, FileFormat::Segy, 2, false, 2, 20000}, {Kind::Cdp, FileFormat::Segy, 2, true, 2, 20000},
      {Kind::Cdp, FileFormat::Segy, 3, false, 2, 20},    {Kind::Raw, FileFormat::Segy, 3, true, 1, 20},
      {Kind::Cdp, FileFormat::Segy, 5, false, 2, 1},     {Kind::Velscan, FileFormat::Segy, 5, true, 2, 1},
      {Kind::Cdp, FileFormat::Segy, 8, false, 2, 0.08f}, {Kind::Cdp, FileFormat::Segy, 8, true, 2, 0.08f},
      {Kind::Cdp, FileFormat::Su, 5, false, 0, 1},       {Kind::Raw, FileFormat::Su, 5, true, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(c.kind) << " file " << static_cast<int>(c.file)
                                    << " format " << c.format << (c.little ? " little" : " big"));
    synth::Options o = small(c.kind);
    // The native file is written before the format, byte order and key offset are set, so its keys
    // are the plain ones to which 120000 is added below.
    const std::vector<Trace> native = readnative(written(o, "n.dat"));
    o.file = c.file;
    o.segyformat = c.format;
    o.littleendian = c.little;
    o.keyoffset = 120000;  // keys beyond 16 bits
    const std::string path = written(o, "s.sgy");
    const bool su = c.file == FileFormat::Su;
    // The file must hold its leading headers and whole trace records, with nothing after the last
    // one. This is checked apart from libsegyio, which derives its trace count from the file size.
    EXPECT_EQ(static_cast<int64_t>(std::filesystem::file_size(path)),
              synth::firsttrace(o) + synth::tracecount(o) * synth::recordbytes(o));
    const SegyFile f = readsegy(path, c.format, c.little, su, o.samples);
    // This must stop the test on a mismatch, since the loop below indexes f.traces by the native
    // trace number.
    ASSERT_EQ(f.traces.size(), native.size());
    if (!su) {
      EXPECT_EQ(f.bfield(SEGY_BIN_FORMAT), c.format);
      EXPECT_EQ(f.bfield(SEGY_BIN_SAMPLES), 251);
      EXPECT_EQ(f.bfield(SEGY_BIN_INTERVAL), 4000);
      EXPECT_EQ(f.bfield(SEGY_BIN_SORTING_CODE), c.sorting);
      // The two bytes are read raw, not as a 16-bit field, because they stay in the order major,
      // minor in the little-endian cases too.
      EXPECT_EQ(slurp(path).substr(3500, 2), std::string("\x01\x00", 2)) << "revision: major, minor bytes";
      EXPECT_EQ(f.bfield(SEGY_BIN_EXT_HEADERS), 0);
    }
    for (size_t n = 0; n < native.size(); ++n) {
      const Trace& t = native[n];
      const SegyTrace& s = f.traces[n];
      EXPECT_EQ(s.field(SEGY_TR_SEQ_LINE), static_cast<int>(n) + 1);
      EXPECT_EQ(s.field(SEGY_TR_TRACE_ID), t.h[15]) << n;
      EXPECT_EQ(s.field(SEGY_TR_SAMPLE_COUNT), 251);
      EXPECT_EQ(s.field(SEGY_TR_SAMPLE_INTER), 4000);
      EXPECT_EQ(s.field(SEGY_TR_DELAY_REC_TIME), 0);
      // Raw and Special traces are keyed by field record and channel, the other kinds by ensemble
      // and number within it. The key of the other family must be 0, so a reader cannot take a
      // file for the wrong kind.
      switch (c.kind) {
        case Kind::Raw:
        case Kind::Special:
          EXPECT_EQ(s.field(SEGY_TR_FIELD_RECORD), 120000 + t.h[6]) << n;
          EXPECT_EQ(s.field(SEGY_TR_NUMBER_ORIG_FIELD), t.h[8]) << n;
          EXPECT_EQ(s.field(SEGY_TR_ENSEMBLE), 0);
          EXPECT_GE(s.field(SEGY_TR_OFFSET), 100);
          break;
        default:
          EXPECT_EQ(s.field(SEGY_TR_ENSEMBLE), 120000 + t.h[12]) << n;
          EXPECT_EQ(s.field(SEGY_TR_NUM_IN_ENSEMBLE), t.h[14]) << n;
          EXPECT_EQ(s.field(SEGY_TR_FIELD_RECORD), 0);
          break;
      }
      for (size_t k = 0; k < t.s.size(); ++k) {
        // With scale 1 the native float is compared as it is. Otherwise it is scaled, cut to the
        // 16-bit range and rounded: at scale 20 a sample of 2000 gives 40000, which is stored as
        // 32767.
        const float want = c.scale == 1 ? t.s[k] : std::nearbyint(std::clamp(t.s[k] * c.scale, -32767.0f, 32767.0f));
        if (c.format == 8) {
          // One-byte samples have a narrower range, so the value is cut again: 2000 * 0.08 is 160
          // and becomes 127.
          ASSERT_EQ(s.s[k], std::clamp(want, -127.0f, 127.0f)) << n << " " << k;
        } else if (c.format == 1) {
          // IBM floats have a base-16 exponent and can lose up to three bits of the fraction, so
          // equality is too strict. The tolerance is relative for large values and 1e-5 below a
          // magnitude of 1.
          ASSERT_NEAR(s.s[k], want, 1e-5f * std::max(1.0f, std::fabs(want))) << n << " " << k;
        } else if (c.format == 2) {
          // The expected value is computed afresh because want was cut to 16 bits: a sample of 2
          // scales to 40000, which a four-byte integer holds.
          ASSERT_EQ(s.s[k], std::nearbyint(t.s[k] * 20000.0f)) << n << " " << k;
        } else {
          ASSERT_EQ(s.s[k], want) << n << " " << k;
        }
      }
    }
  }
}

// These cases look at raw file offsets. Each one adjusts the common options through set, and check
// receives the whole file as a string.
TEST(SegySynth, HeaderBytesLibsegyioDoesNotWriteAreOurs) {
  auto bytes = [](const std::string& text, size_t at, size_t n) { return text.substr(at, n); };
  struct Case {
    const char* what;
    std::function<void(synth::Options&)> set;
    std::function<void(const std::string& file)> check;
  } cases[] = {
      {"EBCDIC textual header, rev 1, big-endian", [](synth::Options&) {},
       [&](const std::string& f) {
         EXPECT_EQ(bytes(f, 0, 4), "\xC3\x40\xF1\x40");        // "C 1 "
         // The textual header is 40 lines of 80 characters, so the last line starts at 39 * 80 =
         // 3120.
         EXPECT_EQ(bytes(f, 39 * 80, 4), "\xC3\xF4\xF0\x40");  // "C40 "
         EXPECT_EQ(bytes(f, 3500, 2), std::string("\x01\x00", 2));
         EXPECT_EQ(bytes(f, 3296, 4), std::string(4, '\0')) << "no byte-order word before rev 2";
       }},
      {"ASCII textual header, rev 0",
       [](synth::Options& o) {
         o.ascii = true;
         o.revision = 0;
       },
       [&](const std::string& f) {
         EXPECT_EQ(bytes(f, 0, 41), "C 1 CLIENT TARNELL SYNTHETICS   DATA CDP ");
         // The fourteen characters of text are padded with 66 blanks to the full 80, and no zero
         // byte may remain anywhere in the 3200.
         EXPECT_EQ(bytes(f, 39 * 80, 80), "C40 END EBCDIC" + std::string(66, ' '));
         EXPECT_EQ(f.substr(0, 3200).find('\0'), std::string::npos);
         EXPECT_EQ(bytes(f, 3500, 2), std::string(2, '\0'));
       }},
      {"rev 2 little-endian: byte-order word, revision bytes, int16 pairs in order",
       [](synth::Options& o) {
         o.revision = 2;
         o.littleendian = true;
         o.segyformat = 3;
       },
       [&](const std::string& f) {
         // The word is 0x01020304 in the file's own byte order, so its lowest byte comes first
         // here; the big-endian case below finds 01 first.
         EXPECT_EQ(bytes(f, 3296, 4), "\x04\x03\x02\x01");
         EXPECT_EQ(bytes(f, 3500, 2), std::string("\x02\x00", 2)) << "major, minor in either order";
         EXPECT_EQ(bytes(f, 3224, 2), std::string("\x03\x00", 2));
         EXPECT_EQ(bytes(f, 3220, 2), std::string("\xFB\x00", 2)) << "251 samples";
         // Trace 1's samples 1 and 2: each int16 least significant byte first.
         const size_t s = 3600 + 240;
         // Going through uint8_t keeps a low byte such as 0xFB from being sign-extended, which
         // would overwrite the high byte with ones when the two are combined.
         const auto v = [&](size_t k) {
           return static_cast<int16_t>(uint8_t(f[s + 2 * k]) | uint8_t(f[s + 2 * k + 1]) << 8);
         };
         // A native file of the same kind and size supplies the expected samples. The key offset
         // it lacks does not matter, because only samples are compared.
         synth::Options n = small(Kind::Cdp);
         const std::vector<Trace> native = readnative(written(n, "n.dat"));
         for (size_t k = 0; k < 251; ++k) ASSERT_EQ(v(k), std::nearbyint(native[0].s[k] * 20)) << k;
       }},
      {"rev 2 big-endian: byte-order word; extended interval only in the double",
       [](synth::Options& o) {
         o.revision = 2;
         o.extendedinterval = true;
       },
       [&](const std::string& f) {
         EXPECT_EQ(bytes(f, 3296, 4), "\x01\x02\x03\x04");
         // With the extended interval on, both 16-bit interval fields are zero and the value is
         // found only in the eight-byte double at 3272. The sample count at trace byte 114 is
         // still written.
         EXPECT_EQ(bytes(f, 3216, 2), std::string(2, '\0')) << "short interval";
         EXPECT_EQ(bytes(f, 3272, 8), std::string("\x40\xAF\x40\x00\x00\x00\x00\x00", 8)) << "4000.0";
         EXPECT_EQ(bytes(f, 3600 + 116, 2), std::string(2, '\0')) << "trace interval";
         EXPECT_EQ(bytes(f, 3600 + 114, 2), std::string("\x00\xFB", 2));
       }},
      {"extended headers counted -1 end with the EndText stanza",
       [](synth::Options& o) {
         o.revision = 2;
         o.extendedheaders = -1;
         o.ascii = true;
       },
       [&](const std::string& f) {
         // The count gives no number of headers, so a reader has to look for the EndText stanza.
         // Here two pages of notes precede it at 3600 and 6800, it fills the page at 10000, and
         // the traces start at 13200.
         EXPECT_EQ(bytes(f, 3504, 2), "\xFF\xFF");
         EXPECT_EQ(bytes(f, 3600, 31), "((TARNELL: Processing notes 1))");
         EXPECT_EQ(bytes(f, 6800, 31), "((TARNELL: Processing notes 2))");
         EXPECT_EQ(bytes(f, 10000, 3200), "((SEG: EndText))" + std::string(3184, ' '));
         // The key is 119000 + 1001 = 120001, or 0x0001D4C1, and needs all four bytes of the
         // field.
         EXPECT_EQ(bytes(f, 13200 + 20, 4), std::string("\x00\x01\xD4\xC1", 4)) << "trace 1's CDP 120001";
       }},
      {"two EBCDIC extended headers, fixed-length flag, counts only in the binary header",
       [](synth::Options& o) {
         o.extendedheaders = 2;
         o.fixedlength = true;
         o.tracecounts = false;
       },
       [&](const std::string& f) {
         // Four bytes cover two neighbouring fields: the fixed-length flag 1 and the count of
         // extended headers 2.
         EXPECT_EQ(bytes(f, 3502, 4), std::string("\x00\x01\x00\x02", 4));
         EXPECT_EQ(bytes(f, 3600, 2), "\x4D\x4D") << "EBCDIC '(('";
         // Two extended headers move the first trace to 3600 + 2 * 3200 = 10000. Its sample count
         // and interval are both zero, which leaves the binary header as the only source of the
         // count 0x00FB = 251.
         EXPECT_EQ(bytes(f, 10000 + 114, 4), std::string(4, '\0'));
         EXPECT_EQ(bytes(f, 3220, 2), std::string("\x00\xFB", 2));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    synth::Options o = small(Kind::Cdp);
    o.file = FileFormat::Segy;
    // The shared settings come before c.set, so a case can override any of them.
    o.keyoffset = 119000;
    c.set(o);
    c.check(slurp(written(o, "h.sgy")));
  }
}

// Padding must not leave a partial record, since the trace count is worked out from the file size.
// The size is therefore the first whole-record end at or past padto, less than one record of 1244
// bytes beyond it.
TEST(SegySynth, APaddedFileIsSparseAndEndsOnAWholeTraceRecord) {
  synth::Options o = small(Kind::Cdp);
  o.file = FileFormat::Segy;
  o.padto = int64_t{1} << 32;
  const std::string path = written(o, "big.sgy");
  const int64_t size = static_cast<int64_t>(std::filesystem::file_size(path));
  const int64_t rec = synth::recordbytes(o);
  EXPECT_EQ(rec, 240 + 251 * 4);
  EXPECT_GE(size, o.padto);
  EXPECT_LT(size, o.padto + rec);
  EXPECT_EQ((size - 3600) % rec, 0);
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // st_blocks counts units of 512 bytes actually allocated. A file of over 4 GiB has to occupy
  // less than 16 MiB, otherwise the padding was really written.
  EXPECT_LT(st.st_blocks * 512, 1 << 24) << "sparse";
}

// SEG-Y and SU counts are unsigned 16-bit: traces of up to 65535 samples
// are written (native files stop at 32767).
TEST(SegySynth, TracesOfMoreThan32767SamplesCarryTheirUnsignedCount) {
  // Read as a signed 16-bit number, 40000 would come out as -25536, so both count fields are put
  // together from unsigned bytes.
  synth::Options o = small(Kind::Cdp);
  o.gathers = 1, o.traces = 2, o.samples = 40000;
  o.file = FileFormat::Segy;
  const std::string bytes = test::readbytes(written(o, "long.sgy"));
  // A shorter file must end the test here, because u16at indexes the string without a check.
  ASSERT_EQ(bytes.size(), 3600u + 2 * (240 + 40000 * 4));
  const auto u16at = [&](size_t at) {
    return (static_cast<unsigned char>(bytes[at]) << 8) | static_cast<unsigned char>(bytes[at + 1]);
  };
  EXPECT_EQ(u16at(3220), 40000);        // binary header sample count
  EXPECT_EQ(u16at(3600 + 114), 40000);  // the first trace's
  // The same options are refused once the format is native, which shows that the limit of 32767
  // belongs to that format.
  o.file = FileFormat::Native;
  std::string reason;
  EXPECT_FALSE(synth::write(o, test::tempfolder() + "/x.dat", &reason));
  EXPECT_EQ(reason, "samples must be 1 to 32767");
}

// Each case spoils an otherwise valid SEG-Y setup. write must return false and also fill in a
// reason.
TEST(SegySynth, OptionsTheFormatCannotHoldAreRefused) {
  struct Case {
    const char* what;
    std::function<void(synth::Options&)> change;
  } cases[] = {
      {"format 4", [](synth::Options& o) { o.segyformat = 4; }},
      {"revision 3", [](synth::Options& o) { o.revision = 3; }},
      {"extended headers in rev 0", [](synth::Options& o) { o.revision = 0, o.extendedheaders = 1; }},
      {"a count of -1 before rev 2", [](synth::Options& o) { o.extendedheaders = -1; }},
      {"a fixed-length flag in rev 0", [](synth::Options& o) { o.revision = 0, o.fixedlength = true; }},
      {"an extended interval before rev 2", [](synth::Options& o) { o.extendedinterval = true; }},
      {"a negative key offset", [](synth::Options& o) { o.keyoffset = -1; }},
      {"more samples than a 16-bit count holds", [](synth::Options& o) { o.samples = 65536; }},
  };
  for (const auto& c : cases) {
    synth::Options o = small(Kind::Cdp);
    o.file = FileFormat::Segy;
    c.change(o);
    std::string reason;
    EXPECT_FALSE(synth::write(o, test::tempfolder() + "/x.sgy", &reason)) << c.what;
    EXPECT_FALSE(reason.empty()) << c.what;
  }
}

// The command line and an Options object describe the same file, so their outputs must agree byte
// for byte. The test is skipped where the program is not present.
TEST(SegySynthCommand, WritesWhatTheLibraryWritesAndRefusesOptionsOfAnotherFormat) {
  const test::SynthCommand cmd;
  if (!cmd.present()) GTEST_SKIP() << "no " << cmd.exe;
  const std::string& dir = cmd.dir;
  auto run = [&](const std::string& args) { return cmd.run(args); };
  EXPECT_EQ(run("--format segy --type raw --gathers 2 --traces 5 --samples 64 --segy-format 3 --sorting 0 "
                "--little-endian --ascii --revision 2 --extended-headers -1 --fixed-length --no-trace-counts "
                "--extended-interval --key-offset 70000 -o " +
                dir + "/r.sgy"),
            0);
  // These settings mirror the arguments above one for one; changing one side without the other
  // breaks the comparison.
  synth::Options o;
  o.file = FileFormat::Segy;
  o.kind = Kind::Raw;
  o.gathers = 2;
  o.traces = 5;
  o.samples = 64;
  o.segyformat = 3;
  o.sorting = 0;
  o.littleendian = true;
  o.ascii = true;
  o.revision = 2;
  o.extendedheaders = -1;
  o.fixedlength = true;
  o.tracecounts = false;
  o.extendedinterval = true;
  o.keyoffset = 70000;
  // Comparing inside EXPECT_TRUE keeps a mismatch from printing two binary files into the log.
  EXPECT_TRUE(slurp(dir + "/r.sgy") == slurp(written(o, "r.sgy")));
  EXPECT_EQ(run("--format su --little-endian --gathers 1 --traces 2 --samples 8 -o " + dir + "/t.su"), 0);
  // The size leaves no room for file headers: two records, each a 240-byte header and eight
  // samples of four bytes.
  EXPECT_EQ(std::filesystem::file_size(dir + "/t.su"), 2u * (240 + 32));

  // Some of these values are unknown, others belong to a different format: the SEG-Y options need
  // --format segy, and --int16 does not go with it. A refused command must not leave its output
  // file behind.
  for (const char* bad :
       {"--format segy2 -o x", "--segy-format 3 -o x", "--little-endian -o x", "--format su --segy-format 1 -o x",
        "--format segy --int16 -o x", "--format segy --segy-format 7 -o x", "--format segy --sorting -1 -o x"}) {
    EXPECT_NE(run(bad), 0) << bad;
    EXPECT_FALSE(std::filesystem::exists("x")) << bad;
  }
}
