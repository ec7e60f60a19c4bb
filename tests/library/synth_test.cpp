// SPDX-License-Identifier: GPL-3.0-or-later
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "formats/tracefile.h"
#include "library/lowfile.h"
#include "library/proclib.h"
#include "support/fixtures.h"
#include "synth/synth.h"
#include "synthfiles.h"

using namespace tarnell;
using synth::Kind;

namespace {

using test::readall;
using test::slurp;
using test::Trace;
using test::written;

// Uses the magnitude from maxfinder, so a strong negative swing counts, and a result of 0 means
// the trace has no finite nonzero sample.
float peak(const Trace& t) { return maxfinder(t.s.data(), static_cast<int32_t>(t.s.size())); }

// Index of the first sample whose magnitude exceeds limit (the first strong arrival).
size_t firstarrival(const Trace& t, float limit) {
  // A trace that never exceeds the limit gives its length, one past the last index, so it compares
  // as later than any real arrival.
  for (size_t k = 0; k < t.s.size(); ++k)
    if (std::fabs(t.s[k]) > limit) return k;
  return t.s.size();
}

}  // namespace

// Header words in h are numbered from 1. Each kind has its own key words, checked by the case's
// keys function, while the loop checks the words common to them all.
TEST(Synth, EveryKindWritesItsHeaderWordsAndGatherEnds) {
  struct Case {
    Kind kind;
    int16_t datatype;
    int gathertraces;  // traces per gather
    int gathers;
    std::function<void(const Trace&, int gather, int trace)> keys;  // gather, trace 0-based
  } cases[] = {
      {Kind::Raw, 0, 8, 3,
       [](const Trace& t, int g, int i) {
         EXPECT_EQ(t.h[92], 1 + g);
         EXPECT_EQ(t.h[6], 101 + g);
         EXPECT_EQ(t.h[8], 1 + i);
       }},
      {Kind::Cdp, 1, 8, 3,
       [](const Trace& t, int g, int i) {
         EXPECT_EQ(t.h[12], 1001 + g);
         EXPECT_EQ(t.h[14], 1 + i);
       }},
      {Kind::Stack, 2, 8, 1, [](const Trace& t, int, int i) { EXPECT_EQ(t.h[12], 1001 + i); }},
      {Kind::Special, 3, 8, 3,
       [](const Trace& t, int g, int i) {
         EXPECT_EQ(t.h[3], 6);
         EXPECT_EQ(t.h[4], 8);
         EXPECT_EQ(t.h[6], 501 + g);
         EXPECT_EQ(t.h[8], 1 + i);
       }},
      {Kind::Velscan, 4, 9, 3,
       [](const Trace& t, int g, int i) {
         EXPECT_EQ(t.h[12], 1001 + 20 * g);
         // A velocity scan panel holds one marker trace ahead of the eight requested, hence nine
         // traces per gather. The marker has code 9 in word 15 and only zero samples.
         EXPECT_EQ(t.h[15] == 9, i == 0) << "a panel marker opens each panel";
         if (i == 0) {
           EXPECT_EQ(peak(t), 0);
         }
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    synth::Options o;
    o.kind = c.kind;
    o.gathers = 3;
    o.traces = 8;
    o.samples = 300;
    o.interval = 4000;
    const std::vector<Trace> all = readall(written(o));
    ASSERT_EQ(static_cast<int64_t>(all.size()), synth::tracecount(o));
    // Stack is the exception here: it writes a single gather of eight traces although three
    // gathers are asked for.
    ASSERT_EQ(static_cast<int>(all.size()), c.gathers * c.gathertraces);
    int dead = 0;
    for (size_t n = 0; n < all.size(); ++n) {
      const Trace& t = all[n];
      // The position in the file gives both numbers: with eight traces per gather, trace 17 is
      // gather 2, trace 1, both counted from 0.
      const int g = static_cast<int>(n) / c.gathertraces, i = static_cast<int>(n) % c.gathertraces;
      EXPECT_EQ(t.h[1], c.datatype);
      EXPECT_EQ(t.h[2], c.gathertraces);
      EXPECT_EQ(t.h[55], 0);
      EXPECT_EQ(t.h[58], 300);
      EXPECT_EQ(t.h[59], 4000);
      EXPECT_EQ(t.h[60], kFloatMarker);
      // Only the last trace of a gather carries the end flag.
      EXPECT_EQ(t.h[88], i == c.gathertraces - 1 ? 1 : 0) << n;
      EXPECT_EQ(t.h[93], 0);
      c.keys(t, g, i);
      // Word 15 decides what the samples must look like: code 2 is a dead trace and must be
      // silent, code 1 a live one with a clear signal. Anything else has to be the panel marker.
      if (t.h[15] == 2) {
        ++dead;
        EXPECT_EQ(peak(t), 0) << "a dead trace carries no signal";
      } else if (t.h[15] == 1) {
        EXPECT_GT(peak(t), 100) << n;
      } else {
        EXPECT_EQ(t.h[15], 9) << n;
      }
    }
    EXPECT_GE(dead, 1);
    EXPECT_LE(dead, 3) << "a few";
  }
}

TEST(Synth, TheSameSeedGivesTheSameBytesAndAnotherSeedOtherNoise) {
  synth::Options o;
  o.gathers = 2;
  o.traces = 12;
  o.samples = 200;
  const std::string a = slurp(written(o)), b = slurp(written(o));
  // 24 traces, each a 240-byte header and 200 samples of four bytes.
  EXPECT_EQ(a.size(), 24u * (240 + 800));
  EXPECT_TRUE(a == b);
  o.seed = 2;
  EXPECT_FALSE(a == slurp(written(o)));
}

// Both files come from the same options and seed, so sample k of trace n can be compared directly.
// The integer is the float times 20, cut to ±32767, and the tolerance of 0.5 allows for rounding.
TEST(Synth, SixteenBitSamplesAreTheFloatTracesScaledIntoTheIntegerRange) {
  synth::Options o;
  o.gathers = 1;
  o.traces = 6;
  o.samples = 500;
  const std::vector<Trace> floats = readall(written(o));
  o.int16 = true;
  const std::string path = written(o);
  EXPECT_EQ(std::filesystem::file_size(path), 6u * (240 + 1000));
  const std::vector<Trace> ints = readall(path);
  ASSERT_EQ(ints.size(), floats.size());
  float largest = 0;
  for (size_t n = 0; n < ints.size(); ++n) {
    // Zero in word 60 marks 16-bit samples, where float files carry kFloatMarker.
    EXPECT_EQ(ints[n].h[60], 0);
    for (size_t k = 0; k < ints[n].s.size(); ++k)
      ASSERT_NEAR(ints[n].s[k], std::clamp(floats[n].s[k] * 20.0f, -32767.0f, 32767.0f), 0.5f) << n << " " << k;
    largest = std::max(largest, peak(ints[n]));
  }
  EXPECT_GT(largest, 10000) << "the range is used well";
}

TEST(Synth, ArrivalsComeLaterWithOffset) {
  for (Kind kind : {Kind::Raw, Kind::Cdp}) {
    synth::Options o;
    o.kind = kind;
    o.gathers = 1;
    o.traces = 24;
    o.seed = 5;
    std::vector<Trace> all = readall(written(o));
    // Dead traces have no arrival and would give their full length. Removing them keeps the rest
    // in order, so front and back are the live traces nearest to and farthest from the source.
    std::erase_if(all, [](const Trace& t) { return t.h[15] != 1; });
    ASSERT_GE(all.size(), 20u);
    // The far arrival must be more than 20 samples later, so a chance difference of a sample or
    // two does not pass.
    EXPECT_LT(firstarrival(all.front(), 300) + 20, firstarrival(all.back(), 300)) << static_cast<int>(kind);
  }
}

TEST(Synth, TheHistoryFileLiesBesideTheDataAndTheHeaderNamesItByFileName) {
  // Sixty characters cannot fit the header: the name starts at byte 186 of 240, which leaves 54.
  // The long case therefore checks only that the shortened name fits and matches the file on disk.
  const std::string longname(60, 'n');
  for (const std::string& name : {std::string("line7.dat"), longname}) {
    synth::Options o;
    o.gathers = 1;
    o.traces = 2;
    o.samples = 10;
    o.history = true;
    const std::string path = written(o, name);
    const std::string hist = synth::historyname(path);
    EXPECT_LE(hist.size(), 54u);
    if (name.size() < 40) {
      EXPECT_EQ(hist, name + ".hist");
    }
    // The name as the open command cuts it from the first header.
    const std::vector<Trace> all = readall(path);
    ASSERT_EQ(all.size(), 2u);
    // Word 93 holds the length of the name, and only the first trace carries one.
    EXPECT_EQ(all[0].h[93], static_cast<int16_t>(hist.size()));
    EXPECT_EQ(all[1].h[93], 0);
    char bytes[240];
    // Skipping h[0] puts word 1 at byte 0, so the name, which starts in word 94, is found at (94 -
    // 1) * 2 = 186.
    bufmoverf(all[0].h.data() + 1, bytes, 240.0f);
    EXPECT_EQ(std::string(bytes + 186, hist.size()), hist);
    // Found relative to the data file's folder, with CR LF lines.
    const std::string text = slurp((std::filesystem::path(path).parent_path() / hist).string());
    size_t lines = 0;
    for (size_t p = text.find('\n'); p != std::string::npos; p = text.find('\n', p + 1)) {
      ++lines;
      EXPECT_EQ(text[p - 1], '\r');
    }
    EXPECT_GE(lines, 12u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  }
}

TEST(Synth, APaddedFileIsSparseAndItsZeroTailEndsThePass) {
  synth::Options o;
  o.gathers = 1;
  o.traces = 3;
  o.samples = 100;
  o.padto = int64_t{1} << 32;  // 4 GiB
  const std::string path = written(o);
  // The native file ends exactly at padto, even if that cuts through a record, unlike a padded
  // SEG-Y file.
  EXPECT_EQ(std::filesystem::file_size(path), uint64_t{1} << 32);
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_LT(st.st_blocks * 512, 1 << 24) << "sparse";
  // The hole reads as zeros, so the header after the third trace has a sample count of 0 and the
  // reader stops there instead of walking through 4 GiB.
  EXPECT_EQ(readall(path).size(), 3u) << "a zero header has no samples";
}

// Each case changes one field of the default options, so the refusal can only come from that
// field.
TEST(Synth, BadOptionsAreRefusedWithAReason) {
  struct Case {
    const char* what;
    std::function<void(synth::Options&)> change;
  } cases[] = {
      {"no traces", [](synth::Options& o) { o.traces = 0; }},
      {"no gathers", [](synth::Options& o) { o.gathers = 0; }},
      {"no samples", [](synth::Options& o) { o.samples = 0; }},
      {"too many samples", [](synth::Options& o) { o.samples = 32768; }},
      {"interval 0", [](synth::Options& o) { o.interval = 0; }},
  };
  for (const auto& c : cases) {
    synth::Options o;
    c.change(o);
    std::string reason;
    EXPECT_FALSE(synth::write(o, test::tempfolder() + "/x.dat", &reason)) << c.what;
    EXPECT_FALSE(reason.empty()) << c.what;
  }
  std::string reason;
  // The default options are valid, so this failure comes from the missing folder, which write does
  // not create.
  EXPECT_FALSE(synth::write({}, test::tempfolder() + "/no/such/folder/x.dat", &reason));
  EXPECT_NE(reason.find("cannot write"), std::string::npos);
}

TEST(SynthCommand, WritesWhatTheLibraryWritesAndAnswersBadArgumentsWithTheUsage) {
  const test::SynthCommand cmd;
  if (!cmd.present()) GTEST_SKIP() << "no " << cmd.exe;
  const std::string& dir = cmd.dir;
  auto run = [&](const std::string& args) { return cmd.run(args); };
  EXPECT_EQ(run("--type velscan --gathers 2 --traces 5 --samples 64 --interval 1000 --int16 --seed 9 --history -o " +
                dir + "/v.dat"),
            0);
  synth::Options o;
  o.kind = Kind::Velscan;
  o.gathers = 2;
  o.traces = 5;
  o.samples = 64;
  o.interval = 1000;
  o.int16 = true;
  o.seed = 9;
  o.history = true;
  // Both files must be called v.dat, because the first header contains the history file's name,
  // which is derived from it. Another name would make the bytes differ.
  EXPECT_TRUE(slurp(dir + "/v.dat") == slurp(written(o, "v.dat")));
  EXPECT_TRUE(std::filesystem::exists(dir + "/v.dat.hist"));

  EXPECT_EQ(run("--help"), 0);
  // Requested help goes to standard output with exit code 0; the bad arguments below get the same
  // usage text on standard error with exit code 2.
  EXPECT_NE(slurp(dir + "/out.txt").find("Usage: tarnell-synth"), std::string::npos);
  for (const char* bad :
       {"", "--type shots -o x.dat", "--traces 0 -o x.dat", "--samples 12x -o x.dat", "--frobnicate -o x.dat", "-o"}) {
    EXPECT_EQ(run(bad), 2) << bad;
    EXPECT_NE(slurp(dir + "/err.txt").find("Usage: tarnell-synth"), std::string::npos) << bad;
  }
}
