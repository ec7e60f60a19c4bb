// SPDX-License-Identifier: GPL-3.0-or-later
// SEG-Y and SU files through the open command, the reader, Next, the search
// and the history, on small byte-exact files.
#include "formats/segy.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "data/gathers.h"
#include "data/history.h"
#include "data/search.h"
#include "formats/samplecodes.h"
#include "library/lowfile.h"
#include "library/numtext.h"
#include "plot/gathernav.h"
#include "plot/next.h"
#include "plot/traceheaders.h"
#include "support/fixtures.h"

namespace tarnell {
namespace {

using test::SegySpec;
using test::SegyTrace;

enum class Gathers { cdp, raw, stacked };

// Six traces: two CDP gathers (CDP 120345 and 120346, whole values past 16
// bits), two shots (field records 1001, 1002), or six stacked CDPs.
std::vector<SegyTrace> sixtraces(Gathers g, int format) {
  const bool floats = format == 1 || format == 5;
  const std::vector<double> samples =
      floats ? std::vector<double>{1, -2.5, 100, 0.5} : std::vector<double>{1, -2, 100, 3};
  std::vector<SegyTrace> t;
  for (int i = 0; i < 6; ++i) {
    SegyTrace s = test::segytrace(0, 0, samples);
    if (g == Gathers::cdp) s.fields[21] = 120345 + i / 3, s.fields[25] = i % 3 + 1, s.fields[9] = 77;
    if (g == Gathers::raw) s.fields[9] = 1001 + i / 3, s.fields[13] = i % 3 + 1, s.fields[21] = 0;
    if (g == Gathers::stacked) s.fields[21] = 500 + i, s.fields[9] = 1;
    s.fields[117] = 2000;
    t.push_back(s);
  }
  return t;
}

struct Kind {
  const char* name;
  SegySpec spec;
  Gathers gathers;
  const char* formatname;
  void (*traces)(SegySpec&) = nullptr;    // changes to the traces
  void (*bytes)(std::string&) = nullptr;  // changes to the file's bytes
};

// samples is 4 to agree with the traces sixtraces() makes. The fixed-length kinds need this, since
// there the binary header's count must match each trace.
SegySpec spec(int revision, bool little, bool ebcdic, int format, int sorting) {
  SegySpec s;
  s.revision = revision, s.little = little, s.ebcdic = ebcdic, s.format = format, s.sorting = sorting;
  s.samples = 4;
  return s;
}

std::vector<Kind> kinds() {
  std::vector<Kind> k;
  k.push_back({"rev0 IBM EBCDIC CDP", spec(0, false, true, 1, 2), Gathers::cdp, "SEG-Y rev 0, IBM float, big-endian"});
  k.push_back({"rev1 IBM EBCDIC CDP", spec(1, false, true, 1, 2), Gathers::cdp, "SEG-Y rev 1, IBM float, big-endian"});
  k.push_back(
      {"rev1 int32 ASCII raw", spec(1, false, false, 2, 1), Gathers::raw, "SEG-Y rev 1, 32-bit integer, big-endian"});
  k.push_back(
      {"rev1 int16 stacked", spec(1, false, true, 3, 4), Gathers::stacked, "SEG-Y rev 1, 16-bit integer, big-endian"});
  k.push_back({"rev1 IEEE ASCII no sorting: CDP runs", spec(1, false, false, 5, 0), Gathers::cdp,
               "SEG-Y rev 1, IEEE float, big-endian"});
  Kind le8{"rev2 little-endian int8 with an extended header", spec(2, true, true, 8, 2), Gathers::cdp,
           "SEG-Y rev 2, 8-bit integer, little-endian"};
  le8.spec.byteorderword = true;
  le8.spec.extended = {"C 1 EXTENDED ONE"};
  k.push_back(le8);
  Kind stanza{"rev2 little-endian IEEE, extended headers to the end stanza", spec(2, true, false, 5, 1), Gathers::raw,
              "SEG-Y rev 2, IEEE float, little-endian"};
  stanza.spec.extended = {"((SEG: SOMETHING))", "((SEG: EndText))"};
  stanza.spec.extendedcount = -1;
  k.push_back(stanza);
  Kind extinterval{"rev2 fixed length, extended interval", spec(2, false, true, 1, 2), Gathers::cdp,
                   "SEG-Y rev 2, IBM float, big-endian"};
  extinterval.spec.interval = 0;
  extinterval.spec.fixedlength = true;
  uint64_t bits;
  const double us = 2000.0;
  std::memcpy(&bits, &us, 8);
  extinterval.spec.binary[3273] = {8, static_cast<int64_t>(bits)};
  k.push_back(extinterval);
  // Rev 2 may place the first trace further on and give the number of traces:
  // the bytes between and after are not traces (here they would not even
  // make whole traces).
  Kind placed{"rev2 first trace at an offset, a trace count, bytes after the traces", spec(2, false, false, 5, 2),
              Gathers::cdp, "SEG-Y rev 2, IEEE float, big-endian"};
  placed.spec.fixedlength = true;
  placed.spec.gap = std::string(100, '\x55');
  placed.spec.tail = std::string(300, '\x7f');
  placed.spec.binary[3513] = {8, 6};
  placed.spec.binary[3521] = {8, 3600 + 100};
  k.push_back(placed);
  k.push_back({"rev1 little-endian int16 no sorting: shots", spec(1, true, true, 3, 0), Gathers::raw,
               "SEG-Y rev 1, 16-bit integer, little-endian"});
  // Files other programs write.
  Kind stale{"rev1 fixed length, every trace header's count stale", spec(1, false, true, 1, 2), Gathers::cdp,
             "SEG-Y rev 1, IBM float, big-endian"};
  stale.spec.fixedlength = true;
  stale.traces = [](SegySpec& s) {
    for (SegyTrace& t : s.traces) t.fields[115] = 462;
  };
  k.push_back(stale);
  Kind rev0stale{"rev0, trace header counts stale, whole traces of the binary count", spec(0, false, true, 5, 2),
                 Gathers::cdp, "SEG-Y rev 0, IEEE float, big-endian"};
  rev0stale.traces = [](SegySpec& s) {
    for (SegyTrace& t : s.traces) t.fields[115] = 15;
  };
  k.push_back(rev0stale);
  Kind nuls{"rev1 ASCII padded with NULs", spec(1, false, false, 2, 1), Gathers::raw,
            "SEG-Y rev 1, 32-bit integer, big-endian"};
  nuls.bytes = [](std::string& b) { std::fill(b.begin() + 116, b.begin() + 3200, '\0'); };
  k.push_back(nuls);
  Kind code0{"rev1 format code 0", spec(1, false, true, 1, 2), Gathers::cdp,
             "SEG-Y rev 1, format code 0 read as IBM float, big-endian"};
  code0.bytes = [](std::string& b) { b[3224] = b[3225] = '\0'; };
  k.push_back(code0);
  Kind sule{"SU little-endian", spec(0, true, false, 5, 0), Gathers::cdp, "SU, IEEE float, little-endian"};
  sule.spec.su = true;
  k.push_back(sule);
  Kind sube{"SU big-endian stacked", spec(0, false, false, 5, 0), Gathers::stacked, "SU, IEEE float, big-endian"};
  sube.spec.su = true;
  k.push_back(sube);
  return k;
}

std::string bytesof(const Kind& k) {
  SegySpec s = k.spec;
  s.traces = sixtraces(k.gathers, s.format);
  if (k.spec.interval == 0)
    for (SegyTrace& t : s.traces) t.fields.erase(117);
  if (k.traces) k.traces(s);
  std::string bytes = test::segybytes(s);
  if (k.bytes) k.bytes(bytes);
  return bytes;
}

// Opens the kind's file as a user does, in a picture 400 pixels wide.
void openkind(test::ViewerFixture& f, const Kind& k) {
  f.v.picture1.setWidth(400);
  f.openbytes(bytesof(k), k.spec.su ? "line.su" : "line.sgy");
  ASSERT_TRUE(f.datacommands());
}

int16_t datatypeof(Gathers g) { return g == Gathers::raw ? 0 : g == Gathers::cdp ? 1 : 2; }

TEST(SegyFile, EveryKindOpensReadsItsSamplesAndEndsItsGathersWhereTheKeyChanges) {
  for (const Kind& k : kinds()) {
    SCOPED_TRACE(k.name);
    test::ViewerFixture f;
    openkind(f, k);
    // An ASSERT that fails in openkind() returns only from that function, so the test has to ask
    // for the failure and stop by itself.
    if (HasFatalFailure()) return;
    const TraceBuffers& b = f.v.buf;
    for (const MessageBoxSpec& box : f.p.boxes) EXPECT_EQ(box.text.find("corrupt"), std::string::npos) << box.text;
    // Stacked data: the scrolling display's notice, and its one picture reaches the end.
    ASSERT_EQ(f.p.boxes.size(), k.gathers == Gathers::stacked ? 2u : 0u) << f.p.boxes.back().text;
    EXPECT_EQ(f.v.file.nsamp, 4);
    EXPECT_EQ(f.v.file.srate, 2000);
    EXPECT_EQ(f.v.file.datatype, datatypeof(k.gathers));
    // Header words of the native format: 6 holds the field record of a shot and 12 the CDP number.
    // Next and the search use them for SEG-Y and SU too.
    EXPECT_EQ(f.v.file.keyword1, k.gathers == Gathers::raw ? 6 : 12);
    EXPECT_NE(f.v.fileinfo.label2.find(std::string(" ") + k.formatname + crlf), std::string::npos)
        << f.v.fileinfo.label2;

    // Every trace, as the plot and the search read them.
    const int32_t h = f.v.file.datafile;
    // Reading starts from position 0 for every kind, although the traces of a SEG-Y file begin
    // only after its file headers.
    llseek(h, 0, 0);
    std::vector<int> ends;
    std::vector<int64_t> keys;
    // A copy, so that reading through the file does not change the traces the viewer holds.
    TraceBuffers r = b;
    // The order matters: the header is read first, settraceformat() derives the trace's length
    // from it, and only then can the samples be read.
    while (readtraceheader(r, h) > 0) {
      settraceformat(r);
      ASSERT_GE(r.tracebytes, 2);
      ASSERT_GT(readtracesamples(r, h).readresult, 0);
      const bool floats = k.spec.format == 1 || k.spec.format == 5;
      // Samples are counted from 1 in trdata, so the four of them are elements 1 to 4.
      EXPECT_EQ(std::vector<float>(r.trdata.begin() + 1, r.trdata.begin() + 5),
                floats ? std::vector<float>({1, -2.5f, 100, 0.5f}) : std::vector<float>({1, -2, 100, 3}));
      // 8-bit and 16-bit integers keep the encoding 0. All other kinds here carry the float
      // marker, the 32-bit integers among them.
      EXPECT_EQ(r.trhead[word::kEncoding], k.spec.format == 3 || k.spec.format == 8 ? 0 : kFloatMarker);
      // SEG-Y has no such flag, so it must come from comparing keys: trace 3 ends its gather
      // because trace 4 has another key, and trace 6 because the file ends.
      ends.push_back(r.trhead[word::kEndOfGather]);
      keys.push_back(headervalue(r, f.v.file.keyword1));
    }
    ASSERT_EQ(ends.size(), 6u);
    if (k.gathers != Gathers::stacked) {
      EXPECT_EQ(ends, (std::vector<int>{0, 0, 1, 0, 0, 1}));
    }
    // Zero stands for stacked data, whose keys are not compared here.
    const int64_t key = k.gathers == Gathers::cdp ? 120345 : k.gathers == Gathers::raw ? 1001 : 0;
    if (key != 0) {
      EXPECT_EQ(keys, (std::vector<int64_t>{key, key, key, key + 1, key + 1, key + 1}));
    }
  }
}

// Every format code, code 0 (read as IBM float) included, opens in either
// byte order; the plot and the readout read the samples' values.
TEST(SegyFile, EverySampleFormatOpensInBothByteOrdersAndReadsItsValues) {
  const std::vector<double> values = {1, 3, 100, 7};
  for (int code : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 15, 16})
    for (bool little : {false, true}) {
      SCOPED_TRACE("format code " + std::to_string(code) + (little ? ", little-endian" : ", big-endian"));
      SegySpec s = spec(1, little, true, code, 2);
      for (int i = 0; i < 2; ++i) s.traces.push_back(test::segytrace(5, i + 1, values));
      for (SegyTrace& t : s.traces) t.fields[117] = 2000;
      test::ViewerFixture f;
      f.openbytes(test::segybytes(s), "codes.sgy");
      ASSERT_TRUE(f.datacommands()) << (f.p.boxes.empty() ? "" : f.p.boxes.back().text);
      const std::string name = std::string("SEG-Y rev 1, ") + samplecodename(code) + (little ? ", little" : ", big");
      EXPECT_NE(f.v.fileinfo.label2.find(name), std::string::npos) << f.v.fileinfo.label2;
      const int32_t h = f.v.file.datafile;
      TraceBuffers r = f.v.buf;
      llseek(h, 0, 0);
      int traces = 0;
      while (readtraceheader(r, h) > 0) {
        settraceformat(r);
        ASSERT_EQ(r.tracebytes, 4 * samplecodebytes(code));
        ASSERT_GT(readtracesamples(r, h).readresult, 0);
        EXPECT_EQ(std::vector<float>(r.trdata.begin() + 1, r.trdata.begin() + 5), std::vector<float>({1, 3, 100, 7}));
        ++traces;
      }
      EXPECT_EQ(traces, 2);
      float last = 0;
      ASSERT_TRUE(readsampleat(f.v.buf.format, h, f.v.buf.format.dataoffset, true, 3, last));
      EXPECT_EQ(last, 7.0f);
    }
}

TEST(SegyFile, EveryKindPagesToItsEndSearchesAWholeFieldAndShowsItsHistory) {
  for (const Kind& k : kinds()) {
    SCOPED_TRACE(k.name);
    test::ViewerFixture f;
    openkind(f, k);
    if (HasFatalFailure()) return;
    const int64_t record = 240 + 4 * (k.spec.format == 3 ? 2 : k.spec.format == 8 ? 1 : 4);
    const int64_t first = f.v.buf.format.dataoffset;

    if (k.gathers != Gathers::stacked) {
      const std::string label =
          k.gathers == Gathers::cdp ? "3 Traces in gather. CDP # 12034" : "3 Traces in shot. File # 100";
      const char* one = k.gathers == Gathers::cdp ? "5" : "1";
      const char* two = k.gathers == Gathers::cdp ? "6" : "2";
      EXPECT_EQ(f.v.fileinfo.label1, label + one);
      lastgather(f.v);
      EXPECT_EQ(f.v.fileinfo.label1, label + two);
      previousgather(f.v);
      EXPECT_EQ(f.v.fileinfo.label1, label + one);
      next(f.v);
      EXPECT_EQ(f.v.fileinfo.label1, label + two);
    } else {
      bool numbered = false;  // the last CDP's number above its trace, whole
      for (const auto& draw : f.p.text.draws) numbered |= draw.text == "505";
      EXPECT_TRUE(numbered);
    }
    next(f.v);  // past the end: rewound
    EXPECT_EQ(llseek(f.v.file.datafile, 0, 1), 0);

    // The search finds the fourth trace by its whole key value.
    EditsearState d;
    editsear_load(f.v, d);
    d.Text2 = k.gathers == Gathers::raw ? "6" : "12";
    d.Text1 = k.gathers == Gathers::raw ? "1002" : k.gathers == Gathers::cdp ? "120346" : "503";
    f.v.plot.gatherpos = 0;
    ASSERT_EQ(editsear_search(f.v, d), SearchEnd::Hit) << (f.p.boxes.empty() ? "" : f.p.boxes.back().text);
    EXPECT_EQ(f.v.plot.gatherpos, first + 3 * record);
    EXPECT_EQ(d.Text3, "Record " + d.Text1.insert(0, " ") + " found!");

    // The history: the textual header's lines, then the extended ones; none in SU.
    const size_t before = f.p.boxes.size();
    f.p.text.draws.clear();
    f.v.picture1.setHeight(4000);
    opthist(f.v);
    if (k.spec.su) {
      ASSERT_EQ(f.p.boxes.size(), before + 1);
      EXPECT_EQ(f.p.boxes.back().title, "Tarnell-No History Available");
      continue;
    }
    EXPECT_EQ(f.p.boxes.size(), before);
    std::vector<std::string> lines;
    for (const auto& draw : f.p.text.draws) lines.push_back(draw.text);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "C 1 TARNELL TEST LINE");
    EXPECT_EQ(lines[1], "");
    const size_t pages = 40 * (1 + k.spec.extended.size());
    EXPECT_EQ(f.v.ui.opthistcaption, "View History") << "one page holds it all";
    ASSERT_EQ(lines.size(), pages);
    if (!k.spec.extended.empty()) {
      EXPECT_EQ(lines[40], k.spec.extended[0]);
    }
  }
}

}  // namespace
}  // namespace tarnell

namespace tarnell {
namespace {

// Two CDP traces of 4 IEEE samples, rev 1, big-endian, EBCDIC, as the bad inputs start from.
SegySpec goodspec() {
  SegySpec s = spec(1, false, true, 5, 2);
  s.traces = {test::segytrace(1, 1, {1, 2, 3, 4}), test::segytrace(1, 2, {1, 2, 3, 4})};
  return s;
}

TEST(SegyFile, BadInputIsRefusedWithAClearMessageAndTheFileClosed) {
  struct Case {
    const char* name;
    std::function<void(SegySpec&)> change;
    int64_t keep;  // bytes kept: 0 all, below 0 all but that many
    const char* message;
    const char* name_ = "bad.sgy";
  };
  const Case cases[] = {
      {"cut in the binary header", [](SegySpec&) {}, 3500, "This data appears to be corrupt."},
      {"cut in the first trace header", [](SegySpec&) {}, 3700, "ends inside its first trace header"},
      {"cut in the first trace", [](SegySpec&) {}, 3600 + 240 + 7, "The file ends inside a trace."},
      {"pair-swapped byte order",
       [](SegySpec& s) {
         s.binary[3297] = {4, 0x02010403};
       },
       0, "SEG-Y files in the pair-swapped byte order (byte-order word 0x02010403) are not supported."},
      {"cut in the extended headers", [](SegySpec& s) { s.extended = {"C 1"}, s.extendedcount = 2; }, 0,
       "ends inside its extended textual headers"},
      {"no end stanza", [](SegySpec& s) { s.extended = {"C 1"}, s.extendedcount = -1; }, 0,
       "ends inside its extended textual headers"},
      {"no end stanza before the traces, one after them",
       [](SegySpec& s) {
         s.revision = 2, s.extended = {"C 1"}, s.extendedcount = -1;
         for (auto& t : s.traces) t = test::segytrace(1, 1, std::vector<double>(740, 1)), t.fields[117] = 2000;
         s.tail = "((SEG: EndText))" + std::string(3184, ' ');  // 3200-byte traces: it falls on a record
       },
       0, "ends inside its extended textual headers"},
      {"extended header count below -1", [](SegySpec& s) { s.extendedcount = -3; }, 0,
       "count of extended textual headers is not valid"},
      {"an impossible format code", [](SegySpec& s) { s.format = 299; }, 0, "gives no valid sample format"},
      {"a format code between the standard's", [](SegySpec& s) { s.format = 13; }, 0, "gives no valid sample format"},
      {"a first trace inside the file headers",
       [](SegySpec& s) {
         s.revision = 2, s.binary[3521] = {8, 3000};
       },
       0, "offset of the first trace is not valid"},
      {"a first trace past the file's end",
       [](SegySpec& s) {
         s.revision = 2, s.binary[3521] = {8, 1 << 20};
       },
       0, "offset of the first trace is not valid"},
      {"an interval of 32768 us",
       [](SegySpec& s) {
         s.interval = 0;
         for (auto& t : s.traces) t.fields[117] = 32768;
       },
       0, "Number of samples,traces or sample-"},
      {"SU with a wild first header", [](SegySpec& s) { s.su = true, s.traces[0].fields[115] = 0; }, 0,
       "The first SU trace header gives no valid sample count or interval.", "bad.su"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SegySpec s = goodspec();
    for (auto& t : s.traces) t.fields[117] = 2000;
    c.change(s);
    std::string bytes = test::segybytes(s);
    if (c.keep != 0)
      bytes.resize(static_cast<size_t>(c.keep > 0 ? c.keep : static_cast<int64_t>(bytes.size()) + c.keep));
    test::ViewerFixture f;
    f.openbytes(bytes, c.name_);
    ASSERT_EQ(f.p.boxes.size(), 1u);
    EXPECT_NE(f.p.boxes[0].text.find(c.message), std::string::npos) << f.p.boxes[0].text;
    EXPECT_TRUE(f.nodatacommands());
    EXPECT_EQ(f.v.file.datafile, -1);
  }
}

// SU has no byte-order mark: a big-endian count of 256 or 2048 reads as 1 or
// 8 little-endian, which fits the file too (2048 samples even make whole
// traces of 8), so the traces after the first decide.
TEST(SegyFile, AnSuFileIsReadInTheByteOrderItsTracesBearOut) {
  for (const int samples : {256, 2048})
    for (const bool little : {false, true}) {
      SCOPED_TRACE(std::to_string(samples) + (little ? " little-endian" : " big-endian"));
      SegySpec s;
      s.su = true, s.little = little;
      // Three traces are written, because the first one alone can fit both byte orders. All have
      // the same count, so a wrong order goes astray at the second.
      for (int i = 0; i < 3; ++i) s.traces.push_back(test::segytrace(7, i + 1, std::vector<double>(samples, 1)));
      for (auto& t : s.traces) t.fields[117] = 4000;
      test::ViewerFixture f;
      f.openbytes(test::segybytes(s), "order.su");
      ASSERT_TRUE(f.datacommands()) << (f.p.boxes.empty() ? "" : f.p.boxes.back().text);
      EXPECT_EQ(f.v.file.nsamp, samples);
      EXPECT_EQ(f.v.file.srate, 4000);
      EXPECT_EQ(f.v.buf.format.order, little ? ByteOrder::little : ByteOrder::big);
    }
}

// The sample count of every trace the reader reads from the start (and
// each one's first sample).
std::vector<int32_t> tracelengths(test::ViewerFixture& f, std::vector<float>* firsts = nullptr) {
  TraceBuffers b = f.v.buf;
  llseek(f.v.file.datafile, 0, 0);
  std::vector<int32_t> counts;
  while (readtraceheader(b, f.v.file.datafile) > 0) {
    settraceformat(b);
    counts.push_back(b.samples);
    if (readtracesamples(b, f.v.file.datafile).readresult <= 0) break;
    if (firsts) firsts->push_back(b.trdata[1]);
  }
  return counts;
}

// Without the fixed-length flag each trace's count holds, also where the
// length changes only after several traces of the first one's.
TEST(SegyFile, TracesOfTheirOwnLengthsAreReadEachWithItsCount) {
  SegySpec s = goodspec();
  s.traces.push_back(test::segytrace(2, 1, {1, 2, 3, 4, 5, 6}));
  test::ViewerFixture f;
  f.openbytes(test::segybytes(s), "lengths.sgy");
  ASSERT_TRUE(f.datacommands()) << (f.p.boxes.empty() ? "" : f.p.boxes.back().text);
  EXPECT_EQ(tracelengths(f), (std::vector<int32_t>{4, 4, 6}));
}

// SU files are often written with dt = 0; a SEG-Y file may give no interval either.
TEST(SegyFile, AnIntervalNoHeaderGivesIsAssumedAndFileInformationSaysSo) {
  for (const bool su : {true, false}) {
    SCOPED_TRACE(su ? "SU" : "SEG-Y");
    SegySpec s = goodspec();
    s.su = su, s.little = su, s.interval = 0;
    test::ViewerFixture f;
    f.openbytes(test::segybytes(s), su ? "nodt.su" : "nodt.sgy");
    ASSERT_TRUE(f.datacommands()) << (f.p.boxes.empty() ? "" : f.p.boxes.back().text);
    EXPECT_EQ(f.v.file.srate, 4000);
    EXPECT_EQ(f.v.fileinfo.label2.rfind(" 4 Samples  4000 microsec/sample (assumed)" + crlf, 0), 0u)
        << f.v.fileinfo.label2;
  }
}

// A rev 2.1 file with an additional header behind every trace header and a
// trailer stanza after the traces.
TEST(SegyFile, AdditionalTraceHeadersAndTrailerStanzasAreReadPastAndNamed) {
  SegySpec s = goodspec();
  s.revision = 2, s.format = 8, s.samples = 4;
  s.traces.clear();
  for (int i = 0; i < 2; ++i) {
    std::vector<double> bytes(240, 7);  // the additional header (7s: no count of its own)
    for (double v : {1, 2, 3, 4}) bytes.push_back(v + 10 * i);
    SegyTrace t = test::segytrace(1, i + 1, bytes);
    t.fields[115] = 4, t.fields[117] = 2000;
    s.traces.push_back(t);
  }
  s.binary[3507] = {2, 1};
  s.binary[3529] = {4, 1};
  s.tail = std::string(3200, ' ');
  std::string bytes = test::segybytes(s);
  bytes[3501] = 1;  // minor 1
  test::ViewerFixture f;
  f.openbytes(bytes, "rev21.sgy");
  ASSERT_TRUE(f.datacommands()) << (f.p.boxes.empty() ? "" : f.p.boxes.back().text);
  EXPECT_NE(f.v.fileinfo.label2.find(crlf + " 1 additional trace header per trace at most, read past" + crlf +
                                     " 1 trailer stanza after the traces, skipped" + crlf),
            std::string::npos)
      << f.v.fileinfo.label2;

  TraceBuffers b = f.v.buf;
  const int32_t h = f.v.file.datafile;
  llseek(h, 0, 0);
  std::vector<std::vector<float>> samples;
  std::vector<int64_t> places;
  while (true) {
    const int64_t at = std::max<int64_t>(llseek(h, 0, 1), 3600);
    if (readtraceheader(b, h) <= 0) break;
    places.push_back(at);
    settraceformat(b);
    ASSERT_GT(readtracesamples(b, h).readresult, 0);
    samples.emplace_back(b.trdata.begin() + 1, b.trdata.begin() + 5);
  }
  EXPECT_EQ(samples, (std::vector<std::vector<float>>{{1, 2, 3, 4}, {11, 12, 13, 14}}));
  ASSERT_EQ(places.size(), 2u);
  float third = 0;
  ASSERT_TRUE(readsampleat(f.v.buf.format, h, places[1], false, 2, third));
  EXPECT_EQ(third, 13.0f);
}

// A file cut inside a trace, or whose headers turn into sample bytes after a
// lost block, shows its whole traces and says once where they end.
TEST(SegyFile, ADamagedFileShowsItsWholeTracesAndSaysOnceWhereTheyEnd) {
  struct Case {
    const char* name;
    bool fixedlength;
    std::vector<int> lengths;  // of the traces written
    int64_t keep;              // bytes cut off the end
    int damaged;               // the trace whose header turns into sample bytes (from 1), 0 none
    std::vector<int32_t> read;
    int64_t says;
  } const cases[] = {
      {"fixed length, cut inside the third trace", true, {4, 4, 4}, 3, 0, {4, 4}, 3},
      {"own lengths, cut inside the fourth trace", false, {4, 6, 6, 6}, 5, 0, {4, 6, 6}, 4},
      {"own lengths, sample bytes where the third header was", false, {4, 6, 6, 6}, 0, 3, {4, 6}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SegySpec s = goodspec();
    s.fixedlength = c.fixedlength, s.samples = c.fixedlength ? 4 : 0;
    s.traces.clear();
    for (size_t i = 0; i < c.lengths.size(); ++i) {
      s.traces.push_back(test::segytrace(static_cast<int64_t>(i + 1), 1, std::vector<double>(c.lengths[i], 100)));
      s.traces.back().fields[117] = 2000;
    }
    std::string bytes = test::segybytes(s);
    bytes.resize(bytes.size() - static_cast<size_t>(c.keep));
    if (c.damaged != 0) {
      size_t at = 3600;
      for (int i = 0; i < c.damaged - 1; ++i) at += 240 + 4 * static_cast<size_t>(c.lengths[i]);
      for (size_t i = at; i < at + 240; i += 4) bytes.replace(i, 4, "\x42\xc8\x00\x00");  // IEEE 100.0
    }
    test::ViewerFixture f;
    f.v.picture1.setWidth(400);
    f.openbytes(bytes, "damaged.sgy");
    ASSERT_TRUE(f.datacommands()) << (f.p.boxes.empty() ? "" : f.p.boxes.back().text);

    std::vector<float> firsts;
    EXPECT_EQ(tracelengths(f, &firsts), c.read);
    EXPECT_EQ(firsts, std::vector<float>(c.read.size(), 100.0f));

    // Paged to the end twice: the first end says where the traces end.
    std::vector<std::string> ends;
    for (int i = 0; i < 12 && ends.size() < 2; ++i) {
      const size_t before = f.p.boxes.size();
      next(f.v);
      for (size_t k = before; k < f.p.boxes.size(); ++k)
        if (f.p.boxes[k].text.find("End of file reached.") != std::string::npos) ends.push_back(f.p.boxes[k].text);
    }
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(ends[0], "The file ends inside trace " + std::to_string(c.says) + "; the traces before it are shown." +
                           crlf + "End of file reached." + crlf + "Rewinding file");
    EXPECT_EQ(ends[1], "End of file reached." + crlf + "Rewinding file");
  }
}

}  // namespace
}  // namespace tarnell

#include "output/batch.h"

namespace tarnell {
namespace {

TEST(SegyFile, ABatchPrintsTheGathersOfItsRangeOfWholeKeysAndTheHistoryPages) {
  struct Case {
    bool su;
    const char* from;
    const char* to;
    int history;
    size_t pages;          // gather pages (history pages follow)
    const char* shown[2];  // the range as the form shows it again
  } const cases[] = {
      {false, "0", "32767", 0, 2, {" 0", " 2147483647"}},            // the default range reaches the largest key
      {false, "120346", "32767", 0, 1, {" 120346", " 2147483647"}},  // a whole key as the start
      {false, "0", "120345", 1, 1, {" 0", " 120345"}},               // one gather, then the textual header's pages
      {false, "120345", "120345", 0, 1, {" 120345", " 120345"}},     // an ending past 16 bits is that key
      {false, "-5", "120345.4", 0, 1, {"-5", " 120345"}},            // whole keys over the field's range
      {false, "120346", "3000000000", 0, 1, {" 120346", " 2147483647"}},
      {true, "0", "32767", 0, 2, {" 0", " 2147483647"}},
      {true, "120345.5", "120346", 0, 1, {" 120346", " 120346"}},  // the nearest key, halves to even
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + ".." + c.to + (c.su ? " SU" : " SEG-Y"));
    test::ViewerFixture f;
    Viewer& v = f.v;
    v.settings.outdevice = 1;
    v.settings.devwidth = 4800;
    v.settings.devheight = 6300;
    v.printerstate = {2, 1, 1, 2, 600, 1, 1};
    SegySpec s = spec(1, false, true, 1, 2);
    s.su = c.su;
    s.traces = sixtraces(Gathers::cdp, 1);
    f.openbytes(test::segybytes(s), c.su ? "batch.su" : "batch.sgy");
    ASSERT_TRUE(f.datacommands());
    BatchForm form;
    form.text1[0] = c.from, form.text1[1] = c.to, form.check1 = c.history;
    viewbatchcommand(v, form, 1);
    const BatchForm shown = viewbatchload(v);
    EXPECT_EQ(shown.text1[0], c.shown[0]);
    EXPECT_EQ(shown.text1[1], c.shown[1]);
    runbatch(v);
    if (c.history) {
      EXPECT_GT(f.p.memprinter.pages.size(), c.pages);
    } else {
      EXPECT_EQ(f.p.memprinter.pages.size(), c.pages);
    }
    EXPECT_FALSE(v.batch.batchflag);
  }
}

}  // namespace
}  // namespace tarnell

namespace tarnell {
namespace {

// Textual headers whose 80-character lines end in a line break of their own
// character set are text too; the breaks read as blanks in the history.
TEST(SegyFile, ATextualHeaderWithLineBreaksInEveryLineIsText) {
  for (const bool ebcdic : {true, false}) {
    SCOPED_TRACE(ebcdic ? "EBCDIC" : "ASCII");
    SegySpec s = spec(1, false, ebcdic, 1, 2);
    s.traces = sixtraces(Gathers::cdp, 1);
    std::string bytes = test::segybytes(s);
    // Overwrites the last column of each of the 40 lines, so the header stays 3200 bytes long.
    // 0x25 is the line feed in EBCDIC.
    for (size_t line = 0; line < 40; ++line) bytes[line * 80 + 79] = ebcdic ? '\x25' : '\n';
    test::ViewerFixture f;
    f.openbytes(bytes, "breaks.sgy");
    ASSERT_EQ(f.v.buf.format.format, DataFormat::segy);
    EXPECT_TRUE(f.p.boxes.empty()) << f.p.boxes.front().text;
    // The text is 21 characters and CR LF makes 23. The line ends right there, so the break and
    // the blanks before it have been trimmed.
    EXPECT_EQ(f.v.buf.format.history.substr(0, 23), "C 1 TARNELL TEST LINE\r\n");
  }
}

// Two traces of `samples` IEEE floats at `interval` us whose sample i is i,
// opened as a user does (an image taller than 16384 rows is let through).
void openramp(test::ViewerFixture& f, int samples, int interval, bool su = false) {
  SegySpec s = spec(1, su, true, 5, 2);
  s.su = su;
  std::vector<double> ramp(static_cast<size_t>(samples));
  for (int i = 0; i < samples; ++i) ramp[static_cast<size_t>(i)] = i;
  for (int i = 0; i < 2; ++i) s.traces.push_back(test::segytrace(9, i + 1, ramp));
  for (SegyTrace& t : s.traces) t.fields[117] = interval;
  s.samples = samples, s.interval = interval;
  f.p.answers.push_back(Answer::OK);
  f.p.answers.push_back(Answer::OK);
  f.v.picture1.setWidth(400);
  f.openbytes(test::segybytes(s), su ? "long.su" : "long.sgy");
}

// The times written at the left of the picture, top to bottom.
std::vector<std::string> lefttimes(const test::ViewerFixture& f) {
  std::vector<std::string> t;
  for (const auto& d : f.p.text.draws)
    if (d.x < f.v.plot.labelwidth - 10 && d.y > f.v.plot.headerheight / 2) t.push_back(d.text);
  return t;
}

// Plots the gather on display again with timing lines every `lines` ms at
// one image row per `usperrow` us, as Change Graphics does.
void replotat(test::ViewerFixture& f, float start, float end, int lines, double usperrow) {
  Viewer& v = f.v;
  v.settings.starttime = start, v.settings.endtime = end;
  v.settings.timingdivisor = lines * 1000.0f;
  v.settings.ips = static_cast<float>(1000000.0 / (usperrow * v.settings.dpi));
  f.p.text.draws.clear();
  f.p.boxes.clear();
  llseek(v.file.datafile, v.plot.gatherpos, 0);
  next(v);
}

// Traces longer than the engine holds open (SEG-Y and SU): each picture
// reads the window of samples from the Plot Starting Time, its times the
// record's own; File Information gives the whole length.
TEST(SegyFile, TracesLongerThanAPictureHoldsAreReadAWindowFromThePlotStartingTime) {
  for (bool su : {false, true}) {
    SCOPED_TRACE(su ? "SU" : "SEG-Y");
    test::ViewerFixture f;
    openramp(f, 40000, 1000, su);
    ASSERT_TRUE(f.datacommands()) << (f.p.boxes.empty() ? "" : f.p.boxes.back().text);
    const std::vector<std::string> said = f.p.boxtexts();
    ASSERT_EQ(std::count_if(said.begin(), said.end(),
                            [](const std::string& t) { return t.find("The traces hold 40000 samples") == 0; }),
              1);
    EXPECT_NE(std::find(said.begin(), said.end(),
                        "The traces hold 40000 samples, more than one picture holds." + crlf +
                            "A picture shows at most 32500 of them; the Plot Starting Time" + crlf +
                            "(Options > Change Graphics) moves the window."),
              said.end());
    EXPECT_EQ(f.v.file.nsamp, 32500);
    EXPECT_EQ(f.v.settings.endtime, 32500.0f);
    EXPECT_EQ(f.v.fileinfo.label2.rfind(" 40000 Samples  1000 microsec/sample" + crlf, 0), 0u) << f.v.fileinfo.label2;
    EXPECT_NE(f.v.fileinfo.label2.find(" A picture reads 32500 samples of each trace from the" + crlf +
                                       " Plot Starting Time on; normalisation uses those samples" + crlf),
              std::string::npos);
    EXPECT_EQ(f.v.buf.trdata[1], 0.0f);
    EXPECT_EQ(f.v.buf.trdata[32500], 32499.0f);
    EXPECT_EQ(f.v.file.datadivisor, 32499.0f);  // the peak of the windows the open read

    // The window from 30 s: samples 30000 to 39999, times 30000 to 40000.
    replotat(f, 30000, 40000, 2000, 10000);
    EXPECT_TRUE(f.p.boxes.empty()) << f.p.boxes.front().text;
    EXPECT_EQ(f.v.plot.tracesplotted, 2);
    EXPECT_EQ(f.v.buf.trdata[1], 30000.0f);
    EXPECT_EQ(f.v.buf.trdata[10000], 39999.0f);
    EXPECT_EQ(f.v.buf.trdata[10001], 0.0f);
    EXPECT_EQ(f.v.plot.nrows, 1000);
    EXPECT_EQ(lefttimes(f), (std::vector<std::string>{"30000", "32000", "34000", "36000", "38000", "40000"}));
    // The readout under the pointer: the record's time and its sample.
    const std::string readout =
        cursorreadout(f.v, static_cast<int>(f.v.plot.plotted[0].tracex), f.v.plot.headerheight + 500);
    EXPECT_NE(readout.find(" 35000 ms   Amplitude 35000"), std::string::npos) << readout;

    // A window past what the engine holds ends there: 32500 samples from 5 s.
    replotat(f, 5000, 40000, 5000, 50000);
    EXPECT_EQ(f.v.buf.trdata[1], 5000.0f);
    EXPECT_EQ(f.v.plot.nrows, 650);
    EXPECT_EQ(lefttimes(f).back(), "35000");

    // The window follows the file to its next gathers and its end.
    EXPECT_EQ(f.v.buf.format.windowfirst, 5000);
  }
}

// A record longer than 32767 ms labels every timing line (its times are
// 32-bit), where native files keep their 16-bit times.
TEST(SegyFile, ARecordOfMoreThan32767MsLabelsEveryTimingLine) {
  test::ViewerFixture f;
  openramp(f, 20000, 2000);
  ASSERT_TRUE(f.datacommands()) << (f.p.boxes.empty() ? "" : f.p.boxes.back().text);
  EXPECT_EQ(f.v.file.nsamp, 20000);
  replotat(f, 0, 40000, 5000, 40000);
  for (const std::string& box : f.p.boxtexts()) ADD_FAILURE() << box;
  EXPECT_EQ(lefttimes(f),
            (std::vector<std::string>{"0", "5000", "10000", "15000", "20000", "25000", "30000", "35000", "40000"}));
}

// The time scalar of a rev 1 file scales the delay, and with it every time
// the picture and the readout show; the header table and the search keep
// the raw words. Rev 0 has no time scalar.
TEST(SegyFile, TheTimeScalarScalesTheDelayOfEveryTimeShownButNotTheRawFields) {
  struct Case {
    int revision, delay, scalar, ms;
  } const cases[] = {
      {1, 10000, -10, 1000}, {2, 250, 4, 1000},   {1, 1000, 0, 1000},   {1, 25, -10, 2},
      {1, 3, -2, 2},         {1, -500, 2, -1000}, {0, 1000, -10, 1000}, {1, 20000, 10, 32767},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.revision) + ": " + std::to_string(c.delay) + " by " + std::to_string(c.scalar));
    test::ViewerFixture f;
    SegySpec s = spec(c.revision, false, true, 5, 2);
    std::vector<double> ramp(500);
    for (int i = 0; i < 500; ++i) ramp[static_cast<size_t>(i)] = i;
    for (int i = 0; i < 2; ++i) s.traces.push_back(test::segytrace(9, i + 1, ramp));
    for (SegyTrace& t : s.traces) t.fields[109] = c.delay, t.fields[215] = c.scalar;
    s.samples = 500;
    f.openbytes(test::segybytes(s), "delay.sgy");
    ASSERT_TRUE(f.datacommands()) << (f.p.boxes.empty() ? "" : f.p.boxes.back().text);
    EXPECT_EQ(f.v.plot.firsttime, c.ms);
    replotat(f, 0, 1000, 500, 2000);
    const std::vector<std::string> times = lefttimes(f);
    ASSERT_FALSE(times.empty());
    EXPECT_EQ(times.front(), plaintext(c.ms));
    EXPECT_EQ(headervalue(f.v.buf, 55), c.delay) << "the search reads the raw delay";
    const std::vector<std::string> cells = headercells(f.v, 0);
    const std::vector<std::string> captions = headercaptions(f.v);
    for (size_t i = 0; i < captions.size(); ++i) {
      if (captions[i].find("(109-110)") != std::string::npos) {
        EXPECT_EQ(cells[i], std::to_string(c.delay));
      }
    }
  }
}

TEST(SegyFile, ANativeFileOpenedAfterASegyFileReadsAsNativeAgain) {
  test::ViewerFixture f;
  SegySpec s = spec(1, false, true, 1, 2);
  s.traces = sixtraces(Gathers::cdp, 1);
  f.openbytes(test::segybytes(s), "first.sgy");
  ASSERT_EQ(f.v.buf.format.format, DataFormat::segy);
  // The same viewer opens the second file, so anything left over from the SEG-Y file would still
  // be in its buffers.
  f.openbytes(test::gatherfile(2, 3, 1, 10, 2000), "second.dat");
  EXPECT_TRUE(f.p.boxes.empty());
  EXPECT_EQ(f.v.buf.format.format, DataFormat::native);
  // The native format has no file header. An offset kept from the SEG-Y file would make reading
  // start in the wrong place.
  EXPECT_EQ(f.v.buf.format.dataoffset, 0);
  EXPECT_EQ(f.v.fileinfo.label1, "3 Traces in gather. CDP # 1001");
  EXPECT_EQ(f.v.fileinfo.label2.find("SEG-Y"), std::string::npos);
}

}  // namespace
}  // namespace tarnell
