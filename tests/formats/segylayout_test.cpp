// SPDX-License-Identifier: GPL-3.0-or-later
// Which files are SEG-Y and how their traces lie, decided on bytes alone.
#include "formats/segylayout.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "support/fixtures.h"

namespace tarnell {
namespace {

using test::SegySpec;
using test::SegyTrace;

ReadAt readerof(const std::string& bytes) {
  return [&bytes](int64_t pos, unsigned char* out, int64_t n) {
    if (pos < 0 || n < 0 || pos + n > static_cast<int64_t>(bytes.size())) return false;
    std::memcpy(out, bytes.data() + pos, static_cast<size_t>(n));
    return true;
  };
}

SegyRecognition recognise(const std::string& bytes, bool suname = false) {
  return recognisesegy(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int64_t>(bytes.size()),
                       readerof(bytes), suname);
}

// `traces` traces of `samples` IEEE samples whose headers say `says` samples
// (-1: their own number) and interval `interval`.
SegySpec tracesof(int traces, int samples, int says, int interval) {
  SegySpec s;
  s.format = 5, s.samples = samples;
  for (int i = 0; i < traces; ++i) {
    SegyTrace t = test::segytrace(i + 1, 1, std::vector<double>(static_cast<size_t>(samples), 0.5));
    t.fields[115] = says < 0 ? samples : says;
    t.fields[117] = interval;
    s.traces.push_back(t);
  }
  return s;
}

// Stale and missing counts: which one governs, and what the file then holds.
TEST(SegyLayout, TheSampleCountsComeFromTheEvidenceInItsOrder) {
  struct Case {
    const char* name;
    std::function<SegySpec()> make;
    SampleCounts counts;
    int32_t samples;   // the first trace's
    int64_t traces;    // whole traces counted at the open (binary counts)
    int64_t cuttrace;  // the trace the file ends inside
  };
  const Case cases[] = {
      {"fixed length, trace headers stale (a cut of a 3D survey)",
       [] {
         SegySpec s = tracesof(5, 75, 462, 4000);
         s.fixedlength = true;
         return s;
       },
       SampleCounts::binary, 75, 5, 0},
      {"fixed length governs even where the traces' own counts walk to the end",
       [] {
         SegySpec s = tracesof(2, 8, -1, 2000);
         s.fixedlength = true, s.samples = 4;
         return s;
       },
       SampleCounts::binary, 4, 2, 3},
      {"rev 0, trace headers stale, the binary count fills the file",
       [] {
         SegySpec s = tracesof(3, 600, 1500, 1000);
         s.revision = 0;
         return s;
       },
       SampleCounts::binary, 600, 3, 0},
      {"binary and trace counts both fill the file: the binary one wins",
       [] {
         SegySpec s = tracesof(8, 4, 8, 2000);
         return s;
       },
       SampleCounts::binary, 4, 8, 0},
      {"no binary count: each trace's own",
       [] {
         SegySpec s = tracesof(3, 6, -1, 2000);
         s.samples = 0;
         return s;
       },
       SampleCounts::traces, 6, 0, 0},
      {"traces of their own lengths that walk to the end",
       [] {
         SegySpec s = tracesof(2, 4, -1, 2000);
         SegyTrace t = test::segytrace(3, 1, {1, 2, 3, 4, 5, 6});
         t.fields[117] = 2000;
         s.traces.push_back(t);
         return s;
       },
       SampleCounts::traces, 4, 0, 0},
      {"neither fills the file: the binary count and the file is cut",
       [] {
         SegySpec s = tracesof(3, 10, 7, 2000);
         s.tail = std::string(17, '\0');
         return s;
       },
       SampleCounts::binary, 10, 3, 4},
      {"fixed length, cut inside the third trace",
       [] {
         SegySpec s = tracesof(3, 10, -1, 2000);
         s.fixedlength = true;
         s.traces[2].samples.resize(3);
         return s;
       },
       SampleCounts::binary, 10, 2, 3},
      {"rev 2: the extended count overrides the short one",
       [] {
         SegySpec s = tracesof(2, 70000, 0, 2000);
         s.revision = 2, s.samples = 4464;  // 70000 cut to 16 bits
         s.binary[3269] = {4, 70000};
         return s;
       },
       SampleCounts::binary, 70000, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bytes = test::segybytes(c.make());
    const SegyRecognition r = recognise(bytes);
    ASSERT_EQ(r.verdict, Verdict::segy) << r.why;
    EXPECT_EQ(r.layout.counts, c.counts);
    EXPECT_EQ(r.layout.samples, c.samples);
    EXPECT_EQ(r.layout.tracecount, c.traces);
    EXPECT_EQ(r.layout.cuttrace, c.cuttrace);
  }
}

// A walk by the traces' own counts never takes sample bytes for a header.
TEST(SegyLayout, AWalkThatStepsOntoSampleBytesIsNotTheLayout) {
  // The first trace says 2 samples: its "next header" lies in its own IEEE samples.
  SegySpec s = tracesof(3, 100, -1, 2000);
  s.samples = 90;  // no whole traces of 90 either
  s.traces[0].fields[115] = 2;
  const std::string bytes = test::segybytes(s);
  const SegyRecognition r = recognise(bytes);
  ASSERT_EQ(r.verdict, Verdict::segy) << r.why;
  EXPECT_EQ(r.layout.counts, SampleCounts::binary);

  SegyLayout l = r.layout;
  l.counts = SampleCounts::traces;
  unsigned char raw[240];
  const int64_t inside = 3600 + 240 + 2 * 4;  // where the 2-sample count puts the next header
  ASSERT_TRUE(readerof(bytes)(inside, raw, 240));
  TracePlace p;
  EXPECT_EQ(traceplace(l, inside, raw, readerof(bytes), p), TraceEnd::notaheader);

  // A code of optional use that every trace has is no sign of sample bytes.
  SegySpec own = tracesof(3, 10, -1, 2000);
  for (SegyTrace& t : own.traces) t.fields[29] = 300;
  const std::string ownbytes = test::segybytes(own);
  const SegyRecognition o = recognise(ownbytes);
  ASSERT_EQ(o.verdict, Verdict::segy) << o.why;
  const int64_t second = 3600 + 240 + 40;
  ASSERT_TRUE(readerof(ownbytes)(second, raw, 240));
  EXPECT_EQ(traceplace(o.layout, second, raw, readerof(ownbytes), p), TraceEnd::whole);
}

TEST(SegyLayout, TheIntervalIsTheBinaryHeadersElseTheTracesElseAssumed) {
  struct Case {
    const char* name;
    int binary, trace;
    double extended;  // rev 2's extended interval, 0 none
    double interval;
    IntervalFrom from;
  } const cases[] = {
      {"binary header's", 2000, 1000, 0, 2000, IntervalFrom::binary},
      {"trace's where the binary header has none", 0, 1000, 0, 1000, IntervalFrom::trace},
      {"neither: assumed", 0, 0, 0, kAssumedInterval, IntervalFrom::assumed},
      {"rev 2's extended one, fractional", 2000, 0, 62.5, 62.5, IntervalFrom::binary},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SegySpec s = tracesof(2, 4, -1, c.trace);
    s.interval = c.binary;
    if (c.extended != 0) {
      s.revision = 2;
      uint64_t bits;
      std::memcpy(&bits, &c.extended, 8);
      s.binary[3273] = {8, static_cast<int64_t>(bits)};
    }
    const SegyRecognition r = recognise(test::segybytes(s));
    ASSERT_EQ(r.verdict, Verdict::segy) << r.why;
    EXPECT_EQ(r.layout.interval, c.interval);
    EXPECT_EQ(r.layout.intervalfrom, c.from);
  }
  EXPECT_EQ(engineinterval(62.5), 62);
  EXPECT_EQ(engineinterval(2000.0), 2000);
  EXPECT_EQ(engineinterval(32767.4), 32767);
  EXPECT_EQ(engineinterval(40000.0), 0);
  EXPECT_EQ(engineinterval(0.2), 0);
}

// The file is SEG-Y by its binary header and its shape whatever its textual
// header holds; a native file stays native.
TEST(SegyLayout, TheBinaryHeaderAndTheShapeMakeSegyWhateverTheTextHolds) {
  SegySpec s = tracesof(4, 50, -1, 1000);
  s.ebcdic = false;
  const std::string good = test::segybytes(s);
  struct Case {
    const char* name;
    std::function<void(std::string&)> text;
    const char* firstline;  // of the history
  };
  const Case cases[] = {
      {"ASCII padded with NULs", [](std::string& b) { std::fill(b.begin() + 116, b.begin() + 3200, '\0'); },
       "C 1 TARNELL TEST LINE\r\n"},
      {"all NUL", [](std::string& b) { std::fill(b.begin(), b.begin() + 3200, '\0'); }, "\r\n"},
      {"Latin-1", [](std::string& b) { b.replace(0, 8, "C 1 K\xf6ln"); }, "C 1 K\xf6lnELL TEST LINE\r\n"},
      {"GBK",
       [](std::string& b) {
         for (int i = 0; i < 3200; i += 2) b[i] = '\xb5', b[i + 1] = '\xd8';
       },
       "\xb5\xd8\xb5\xd8"},
      {"EBCDIC with some ASCII lines",
       [](std::string& b) {
         std::string e = test::segybytes([] {
           SegySpec t;
           t.text = "C 1 EBCDIC LINE";
           return t;
         }());
         b.replace(0, 1600, e, 0, 1600);  // the first 20 lines EBCDIC, then ASCII blanks
         b.replace(1600, 10, "C21 ASCII ");
       },
       "C 1 EBCDIC LINE\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = good;
    c.text(bytes);
    const SegyRecognition r = recognise(bytes);
    ASSERT_EQ(r.verdict, Verdict::segy) << r.why;
    EXPECT_EQ(r.layout.samples, 50);
    EXPECT_EQ(r.layout.history.rfind(c.firstline, 0), 0u) << r.layout.history.substr(0, 90);
  }

  // Unreadable text: a file cut short is SEG-Y where its first two trace
  // headers are plausible ones, not where the second is sample bytes.
  std::string cut = good;
  std::fill(cut.begin(), cut.begin() + 3200, '\0');
  cut.resize(cut.size() - 7);
  EXPECT_EQ(recognise(cut).verdict, Verdict::segy);
  std::string noise = cut;
  noise.replace(3600 + 440 + 28, 2, "\x42\xc8");
  EXPECT_EQ(recognise(noise).verdict, Verdict::notsegy);
  // A native file of whole records stays native, also where its bytes at
  // 3201-3600 happen to read as a binary header that fits.
  std::string native = good;
  std::fill(native.begin(), native.begin() + 3200, '\0');
  const int nativesamples = 550;  // 16-bit samples: 4 records of 1340 bytes make the 5360 of the file
  native[114] = static_cast<char>(nativesamples & 0xFF), native[115] = static_cast<char>(nativesamples >> 8);
  native[116] = 1;
  ASSERT_EQ(native.size() % (240 + 2 * nativesamples), 0u);
  std::string unnative = native;
  unnative[114] = unnative[115] = '\0';
  ASSERT_EQ(recognise(unnative).verdict, Verdict::segy) << "without the native record the bytes are SEG-Y";
  EXPECT_EQ(recognise(native).verdict, Verdict::notsegy);
  // The SU name asks for readable text before the file is taken for SEG-Y.
  std::string nuls = good;
  std::fill(nuls.begin(), nuls.begin() + 3200, '\0');
  EXPECT_EQ(recognise(nuls, true).verdict, Verdict::notsegy);
  EXPECT_EQ(recognise(good, true).verdict, Verdict::segy);
}

TEST(SegyLayout, TheHistoryDecodesEachLineAsEbcdicElseLatin1) {
  std::string text(240, ' ');
  text.replace(0, 4, "\xc3\x40\xf1\x40");  // "C 1 " in EBCDIC
  std::fill(text.begin() + 4, text.begin() + 80, '\x40');
  text.replace(80, 6,
               "A\x01"
               "B\xe9\x00Z",
               6);
  std::fill(text.begin() + 160, text.end(), '\0');
  EXPECT_EQ(historylines(reinterpret_cast<const unsigned char*>(text.data()), 240), "C 1\r\nA B\xe9 Z\r\n\r\n");
}

TEST(SegyLayout, TheRevisionBytesAreReadByTheirRules) {
  struct Case {
    const char* name;
    bool little;
    unsigned char b3501, b3502;
    int revision;
  } const cases[] = {
      {"major 1 in byte 3501", false, 1, 0, 1},
      {"major 2 and minor 1", false, 2, 1, 2},
      {"little-endian 00 01: a byte-swapped rev 1", true, 0, 1, 1},
      {"little-endian 00 02: a byte-swapped rev 2", true, 0, 2, 2},
      {"big-endian 00 01 is not rev 1", false, 0, 1, 0},
      {"3 is no revision", false, 3, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SegySpec s = tracesof(2, 4, -1, 2000);
    s.little = c.little;
    // A trace count a trusted rev 2 header would read: 1 trace of the 2.
    s.binary[3513] = {8, 1};
    s.fixedlength = true;
    std::string bytes = test::segybytes(s);
    bytes[3500] = static_cast<char>(c.b3501), bytes[3501] = static_cast<char>(c.b3502);
    const SegyRecognition r = recognise(bytes);
    ASSERT_EQ(r.verdict, Verdict::segy) << r.why;
    EXPECT_EQ(r.layout.revision, c.revision);
    EXPECT_EQ(r.layout.order, c.little ? ByteOrder::little : ByteOrder::big);
    EXPECT_EQ(r.layout.tracecount, c.revision == 2 ? 1 : 2) << "rev 2 fields are read only in a rev 2 file";
  }
}

TEST(SegyLayout, ExtendedTextualHeadersAreCountedInEveryRevisionWhereTheTracesThenFit) {
  struct Case {
    const char* name;
    int revision;
    std::vector<std::string> records;
    int count;
    int32_t headers;  // records read
  } const cases[] = {
      {"rev 0 with its records", 0, {"C 1 MORE"}, 1, 1},
      {"rev 0 with a count but no records", 0, {}, 1, 0},
      {"to an end stanza of other case and blanks", 1, {"C 1 MORE", "((  seg: endTEXt  ))"}, -1, 2},
      {"to the end stanza as the standard writes it", 2, {"((SEG: EndText))"}, -1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SegySpec s = tracesof(3, 30, -1, 2000);
    s.revision = c.revision, s.extended = c.records, s.extendedcount = c.count;
    const SegyRecognition r = recognise(test::segybytes(s));
    ASSERT_EQ(r.verdict, Verdict::segy) << r.why;
    EXPECT_EQ(r.layout.extendedheaders, c.headers);
    EXPECT_EQ(r.layout.dataoffset, 3600 + 3200 * c.headers);
    EXPECT_EQ(r.layout.tracecount, 3);
  }
  EXPECT_TRUE(hasendstanza("((SEG: EndText))"));
  EXPECT_TRUE(hasendstanza("x ((  seg: endTEXt  )) y"));
  EXPECT_FALSE(hasendstanza("((SEG: End))"));
}

TEST(SegyLayout, APairSwappedFileIsRefusedByName) {
  SegySpec s = tracesof(2, 4, -1, 2000);
  s.binary[3297] = {4, 0x02010403};
  const SegyRecognition r = recognise(test::segybytes(s));
  EXPECT_EQ(r.verdict, Verdict::refused);
  EXPECT_NE(r.why.find("pair-swapped"), std::string::npos) << r.why;
}

// A trace of 4 int8 samples behind `additional` additional headers, the
// first of which says how many it has (0: the binary header's most).
SegyTrace withadditional(int additional, int says) {
  std::vector<double> bytes(static_cast<size_t>(240 * additional), 0);
  if (additional > 0) bytes[157 - 1] = says >> 8, bytes[158 - 1] = says & 0xFF;
  for (double v : {1, 2, 3, 4}) bytes.push_back(v);
  SegyTrace t = test::segytrace(1, 1, bytes);
  t.fields[115] = 4, t.fields[117] = 2000;
  return t;
}

TEST(SegyLayout, AdditionalTraceHeadersAndTrailerStanzasAreReadPast) {
  struct Case {
    const char* name;
    int minor;
    std::vector<std::pair<int, int>> traces;  // additional headers, what the first says
    int most;
    int trailer;        // trailer stanzas; -1 up to the end stanza
    int64_t tracedata;  // bytes of traces
  } const cases[] = {
      {"rev 2.1: the most in 3507-3508", 1, {{1, 0}, {1, 0}}, 1, 0, 2 * 484},
      {"rev 2.0: the most in 3507-3510", 0, {{2, 0}, {2, 0}}, 2, 0, 2 * 724},
      {"each trace's own count", 1, {{2, 2}, {1, 1}, {2, 2}}, 2, 0, 724 + 484 + 724},
      {"trailer stanzas counted", 1, {{1, 0}}, 1, 2, 484},
      {"trailer stanzas to the end stanza", 1, {{1, 0}, {1, 0}}, 1, -1, 2 * 484},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SegySpec s;
    s.revision = 2, s.format = 8, s.samples = 4, s.interval = 2000;
    for (auto [n, says] : c.traces) s.traces.push_back(withadditional(n, says));
    if (c.minor == 1) s.binary[3507] = {2, c.most};
    else s.binary[3507] = {4, c.most};
    s.binary[3529] = {4, c.trailer};
    if (c.trailer > 0) s.tail = std::string(3200 * c.trailer, ' ');
    if (c.trailer < 0) s.tail = "((SEG: EndText))" + std::string(3184, ' ');
    std::string bytes = test::segybytes(s);
    bytes[3501] = static_cast<char>(c.minor);
    const SegyRecognition r = recognise(bytes);
    ASSERT_EQ(r.verdict, Verdict::segy) << r.why;
    EXPECT_EQ(r.layout.additionalheaders, c.most);
    EXPECT_EQ(r.layout.dataend - r.layout.dataoffset, c.tracedata);
    // Each record as the reader walks them.
    int64_t pos = r.layout.dataoffset;
    size_t walked = 0;
    unsigned char raw[240];
    TracePlace p;
    while (readerof(bytes)(pos, raw, 240) && traceplace(r.layout, pos, raw, readerof(bytes), p) == TraceEnd::whole) {
      ASSERT_LT(walked, c.traces.size());
      EXPECT_EQ(p.headers, 1 + c.traces[walked].first);
      EXPECT_EQ(p.samples, 4);
      pos += p.bytes, ++walked;
    }
    EXPECT_EQ(walked, c.traces.size());
    EXPECT_EQ(pos, r.layout.dataend);
  }
}

}  // namespace
}  // namespace tarnell
