// SPDX-License-Identifier: GPL-3.0-or-later
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "formats/tracefile.h"
#include "library/lowfile.h"
#include "support/fixtures.h"

using namespace tarnell;
using test::TraceSpec;

namespace {

// Opens bytes as a data file; closes it at the end of the test.
struct DataFile {
  // The bytes go through a temporary file because the reader works on an open handle. That handle
  // has one file position, shared by header reads, sample reads and llseek, so the order of the
  // calls in a test decides which bytes each one sees.
  explicit DataFile(const std::string& bytes) : h(lopen(test::writetempfile(bytes), kOpenReadShared)) {}
  ~DataFile() { lclose(h); }
  int32_t h;
};

// Word 58 is set after the caller's words and so overrides any count passed in; a test that needs
// a false count builds its TraceSpec directly. Word 60 stays as the caller gave it.
TraceSpec trace16(std::vector<float> samples, std::map<int, int16_t> words = {}) {
  words[58] = static_cast<int16_t>(samples.size());
  return {words, samples, false};
}

// The marker in word 60 and the final true belong together: the first tells the reader that the
// samples are floats, the second makes the fixture write them as floats.
TraceSpec tracefloat(std::vector<float> samples, std::map<int, int16_t> words = {}) {
  words[58] = static_cast<int16_t>(samples.size());
  words[60] = kFloatMarker;
  return {words, samples, true};
}

// Sample k lies at trdata[k], so element 0 is skipped and trdata must hold at least n + 1
// elements.
std::vector<float> samplesof(const TraceBuffers& b, int n) {
  return std::vector<float>(b.trdata.begin() + 1, b.trdata.begin() + 1 + n);
}

}  // namespace

// The file is laid out by hand: word k starts at offset 2 * (k - 1), low byte first, so word 58 is
// at offset 114. The header takes 240 bytes and three 16-bit samples take 6, which makes 246.
TEST(TraceFile, TheSmallest246ByteFileReadsAsOneTraceOfThreeSamples) {
  std::string bytes(246, '\0');
  bytes[0] = 1;                                          // word 1: CDP gathers
  bytes[2] = 1;                                          // word 2: one trace
  bytes[114] = 3;                                        // word 58: 3 samples
  // 0xD0 + 7 * 256 = 208 + 1792 = 2000.
  bytes[116] = static_cast<char>(0xD0), bytes[117] = 7;  // word 59: 2000 us
  bytes[174] = 1;                                        // word 88: end of gather
  bytes[240] = 5;                                        // samples 5, -1, 300
  bytes[242] = bytes[243] = static_cast<char>(0xFF);
  // 0x2C + 1 * 256 = 44 + 256 = 300.
  bytes[244] = 0x2C, bytes[245] = 1;
  ASSERT_EQ(test::tracebytes({{{1, 1}, {2, 1}, {58, 3}, {59, 2000}, {88, 1}}, {5, -1, 300}}), bytes)
      << "the fixture builder writes the same bytes";

  DataFile f(bytes);
  ASSERT_GT(f.h, 0);
  TraceBuffers b;
  dimtrdata(b, 3);
  ASSERT_GT(readtraceheader(b, f.h), 0);
  EXPECT_EQ(b.trhead[0], 0);
  EXPECT_EQ(b.trhead[word::kDataType], 1);
  EXPECT_EQ(b.trhead[word::kTraceCount], 1);
  EXPECT_EQ(b.trhead[word::kSamples], 3);
  EXPECT_EQ(b.trhead[word::kInterval], 2000);
  EXPECT_EQ(b.trhead[word::kEncoding], 0);
  EXPECT_EQ(b.trhead[word::kEndOfGather], 1);
  EXPECT_EQ(b.trhead[word::kHistLength], 0);
  EXPECT_EQ(std::string(b.rawheader.begin(), b.rawheader.end()), bytes.substr(0, 240)) << "the bytes as read";
  // Encoding and block length come from the header words just read, so this call belongs between
  // the header read and the sample read. Here 3 samples of 2 bytes give 6.
  settraceformat(b);
  EXPECT_FALSE(b.float32flag);
  EXPECT_EQ(b.tracebytes, 6);
  const SampleResult s = readtracesamples(b, f.h);
  EXPECT_GT(s.readresult, 0);
  EXPECT_FALSE(s.cut);
  EXPECT_EQ(samplesof(b, 3), (std::vector<float>{5, -1, 300}));
  EXPECT_EQ(readtraceheader(b, f.h), 0) << "the file ends after its one trace";
  EXPECT_EQ(b.trhead[word::kSamples], 3) << "nothing read, nothing changed";
}

// One set of buffers serves a 16-bit, a float and again a 16-bit trace, so a flag, length or
// sample left over from the trace before would show. The block lengths are 5 * 2 = 10, 3 * 4 = 12
// and 2 * 2 = 4 bytes.
TEST(TraceFile, EachTraceIsReadWithItsOwnEncodingAndLength) {
  const std::string bytes = test::tracebytes(trace16({1, -2, 32767, -32768, 7}, {{12, -1}, {88, 0}})) +
                            test::tracebytes(tracefloat({0.5f, -1e6f, 3.25f}, {{12, 2}})) +
                            test::tracebytes(trace16({9, -9}, {{60, 1}, {88, 1}}));  // 60 = 1: 16-bit
  DataFile f(bytes);
  TraceBuffers b;
  // Room for 5 gives trdata[0..6], which is why six samples can be compared below although no
  // trace has more than five.
  dimtrdata(b, 5);
  struct Want {
    bool floats;
    float tracebytes;
    int16_t word12;
    std::vector<float> samples;  // trdata[1..6]: the trace, then zeros
  } want[] = {
      {false, 10, -1, {1, -2, 32767, -32768, 7, 0}},
      {true, 12, 2, {0.5f, -1e6f, 3.25f, 0, 0, 0}},
      {false, 4, 0, {9, -9, 0, 0, 0, 0}},
  };
  for (const auto& w : want) {
    ASSERT_GT(readtraceheader(b, f.h), 0);
    settraceformat(b);
    EXPECT_EQ(b.float32flag, w.floats);
    EXPECT_EQ(b.tracebytes, w.tracebytes);
    EXPECT_EQ(b.trhead[12], w.word12) << "FFFF is -1";
    EXPECT_GT(readtracesamples(b, f.h).readresult, 0);
    EXPECT_EQ(samplesof(b, 6), w.samples) << "a shorter trace never shows the samples of the one before";
  }
  EXPECT_EQ(b.intdata.size(), 3u) << "intdata sized 0..word 58 of the last 16-bit trace";
  EXPECT_EQ(readtraceheader(b, f.h), 0);
}

// 32767 is the largest count a signed 16-bit word 58 can hold. Its block of 65534 bytes no longer
// fits a signed 16-bit length.
TEST(TraceFile, TheLongest16BitTraceReadsWhole) {
  std::vector<float> s(32767);
  // A ramp from -16384 to 16382 in which no value repeats, so a lost, doubled or shifted sample
  // breaks the comparison.
  for (size_t k = 0; k < s.size(); ++k) s[k] = static_cast<float>(static_cast<int>(k % 65536) - 16384);
  DataFile f(test::tracebytes(trace16(s)));
  TraceBuffers b;
  dimtrdata(b, 32767);
  ASSERT_GT(readtraceheader(b, f.h), 0);
  settraceformat(b);
  EXPECT_EQ(b.tracebytes, 65534);
  const SampleResult r = readtracesamples(b, f.h);
  EXPECT_GT(r.readresult, 0);
  EXPECT_FALSE(r.cut);
  EXPECT_EQ(samplesof(b, 32767), s);
}

TEST(TraceFile, ASampleCountOfZeroOrLessEndsThePassRightAfterTheHeader) {
  for (int16_t n : {int16_t{0}, int16_t{-1}, int16_t{-32768}}) {
    for (bool floats : {false, true}) {
      // Four samples follow the header whatever word 58 says, so the position checks below show
      // that none of them is consumed. The spec is written out because trace16 would replace the
      // count.
      TraceSpec t{{{58, n}, {60, floats ? kFloatMarker : int16_t{0}}}, {1, 2, 3, 4}, false};
      DataFile f(test::tracebytes(t) + test::tracebytes(trace16({1, 2})));
      TraceBuffers b;
      ASSERT_GT(readtraceheader(b, f.h), 0);
      settraceformat(b);
      // Fewer than 2 bytes means not even one 16-bit sample; a caller must test this before it
      // reads or skips samples.
      EXPECT_LT(b.tracebytes, 2) << n;
      EXPECT_EQ(llseek(f.h, 0, 1), 240) << n;
      // Even a negative count must not move the position back into the header: from a trace
      // starting at 0, the skip ends at 240.
      EXPECT_EQ(skiptrace(b, f.h, 0), 240) << n;
    }
  }
}

TEST(TraceFile, AHeaderCutShortReadsAsTheEndAndLeavesTheLastHeader) {
  const std::string whole = test::tracebytes(trace16({1, 2}, {{12, 41}}));
  // One byte, half a header and one byte too few: a partial header counts as none.
  for (size_t extra : {size_t{1}, size_t{120}, size_t{239}}) {
    DataFile f(whole + test::headerbytes({{12, 42}, {58, 2}}).substr(0, extra));
    TraceBuffers b;
    ASSERT_GT(readtraceheader(b, f.h), 0);
    settraceformat(b);
    ASSERT_GT(readtracesamples(b, f.h).readresult, 0);
    EXPECT_EQ(readtraceheader(b, f.h), 0) << extra << " bytes of a header";
    EXPECT_EQ(b.trhead[12], 41) << "no word decoded from a header cut short";
  }
}

TEST(TraceFile, ASampleBlockCutShortKeepsWhatItGotZeroesTheRestAndReadsAsTheEnd) {
  struct Case {
    TraceSpec trace;
    size_t keepbytes;  // sample bytes left in the file
    std::vector<float> samples;
  } cases[] = {
      {tracefloat({1.5f, 2.5f, 3.5f, 4.5f}), 10, {1.5f, 2.5f, 0, 0}},  // half a float dropped
      {trace16({11, 12, 13, 14}), 5, {11, 12, 0, 0}},                  // half a word dropped
      {trace16({11, 12, 13, 14}), 0, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    DataFile f(test::tracebytes(c.trace).substr(0, 240 + c.keepbytes));
    TraceBuffers b;
    dimtrdata(b, 4);
    std::fill(b.trdata.begin(), b.trdata.end(), 99.0f);  // stale samples of an earlier trace
    ASSERT_GT(readtraceheader(b, f.h), 0);
    settraceformat(b);
    // The result is 0 although some samples may have arrived, so a caller that stops on 0 also
    // drops this partial trace.
    EXPECT_EQ(readtracesamples(b, f.h).readresult, 0) << c.keepbytes;
    EXPECT_EQ(samplesof(b, 4), c.samples) << c.keepbytes;
  }
}

TEST(TraceFile, ATraceLongerThanTheBufferIsReadWholeAndCutToFit) {
  for (bool floats : {false, true}) {
    std::vector<float> longer = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    const TraceSpec first = floats ? tracefloat(longer) : trace16(longer);
    DataFile f(test::tracebytes(first) + test::tracebytes(trace16({-5}, {{12, 77}})));
    TraceBuffers b;
    dimtrdata(b, 3);  // trdata[0..4]: room for 4 samples
    ASSERT_GT(readtraceheader(b, f.h), 0);
    settraceformat(b);
    // Nine samples meet room for four: the first four are kept, and the other five must still be
    // read past, or the next header read would start inside this block.
    const SampleResult s = readtracesamples(b, f.h);
    EXPECT_GT(s.readresult, 0);
    EXPECT_TRUE(s.cut);
    EXPECT_EQ(b.trdata.size(), 5u) << "never enlarged, never written past";
    EXPECT_EQ(samplesof(b, 4), (std::vector<float>{1, 2, 3, 4}));
    ASSERT_GT(readtraceheader(b, f.h), 0) << "the whole block was consumed";
    EXPECT_EQ(b.trhead[12], 77);
  }
  // Cut and short at once: the end of the file.
  DataFile f(test::tracebytes(tracefloat({1, 2, 3, 4, 5, 6, 7, 8})).substr(0, 240 + 20));
  TraceBuffers b;
  dimtrdata(b, 1);
  ASSERT_GT(readtraceheader(b, f.h), 0);
  settraceformat(b);
  // Of eight floats the file holds 20 bytes, five of them, and the buffer has room for two. The
  // two results are independent: cut reports the buffer, readresult the file.
  const SampleResult s = readtracesamples(b, f.h);
  EXPECT_EQ(s.readresult, 0);
  EXPECT_TRUE(s.cut);
  EXPECT_EQ(samplesof(b, 2), (std::vector<float>{1, 2}));
}

TEST(TraceFile, GathersEndAtWord88AndAHeaderOnlyPassMatchesAFullOne) {
  // Gathers of 2, 3 and 1 traces of mixed lengths and encodings; the file ends
  // without a closing word 88 on the last gather.
  std::string bytes;
  const int sizes[] = {2, 3, 1};
  int id = 0;
  for (int g = 0; g < 3; ++g) {
    for (int t = 1; t <= sizes[g]; ++t) {
      // Word 14 numbers the traces 1 to 6 across all gathers. The same number fills the samples
      // and sets their count to 3 + id, so each trace can be told from its data alone.
      std::map<int, int16_t> w{{12, static_cast<int16_t>(100 + g)}, {14, static_cast<int16_t>(++id)}};
      if (t == sizes[g] && g < 2) w[88] = 1;
      std::vector<float> s(static_cast<size_t>(3 + id), static_cast<float>(id));
      bytes += test::tracebytes(id % 2 ? trace16(s, w) : tracefloat(s, w));
    }
  }
  DataFile f(bytes);
  TraceBuffers b;
  dimtrdata(b, 20);
  // Full reads and header-only skips give the same gathers and positions.
  for (bool skip : {false, true}) {
    llseek(f.h, 0, 0);
    std::vector<int> gathers;
    std::vector<int64_t> starts;
    int count = 0;
    int64_t gatherpos = 0;
    for (;;) {
      // The position is taken before the header is read, since both the skip and the recorded
      // gather start need the start of the trace.
      const int64_t p = llseek(f.h, 0, 1);
      if (count == 0) gatherpos = p;
      if (readtraceheader(b, f.h) <= 0) break;
      settraceformat(b);
      ASSERT_GE(b.tracebytes, 2);
      if (skip) {
        // The skip must move forward, or the loop would read the same header again without end.
        ASSERT_GT(skiptrace(b, f.h, p), p);
      } else {
        ASSERT_GT(readtracesamples(b, f.h).readresult, 0);
        EXPECT_EQ(b.trdata[1], static_cast<float>(b.trhead[14]));
      }
      ++count;
      // Setting count to zero makes the next pass record its position as the start of a new
      // gather.
      if (b.trhead[word::kEndOfGather] == 1) {
        gathers.push_back(count);
        starts.push_back(gatherpos);
        count = 0;
      }
    }
    // The last gather has no closing word 88, so the end of the file must close it; otherwise only
    // {2, 3} would be found.
    if (count > 0) gathers.push_back(count), starts.push_back(gatherpos);
    EXPECT_EQ(gathers, (std::vector<int>{2, 3, 1})) << "skip " << skip;
    // Seeking back to a gather's start reads it again.
    ASSERT_EQ(llseek(f.h, starts[1], 0), starts[1]);
    // The second gather starts at 508, after traces of 240 + 4 * 2 = 248 and 240 + 5 * 4 = 260
    // bytes; its first trace is number 3.
    ASSERT_GT(readtraceheader(b, f.h), 0);
    EXPECT_EQ(b.trhead[12], 101);
    EXPECT_EQ(b.trhead[14], 3);
  }
  // Rewinding puts the reader before the first trace.
  ASSERT_EQ(llseek(f.h, 0, 0), 0);
  ASSERT_GT(readtraceheader(b, f.h), 0);
  EXPECT_EQ(b.trhead[14], 1);
}
