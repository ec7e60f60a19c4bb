// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "data/search.h"
#include "gathers.h"
#include "library/lowfile.h"

using namespace tarnell;

namespace {

constexpr int64_t kTrace = 240 + 10 * 2;  // one trace of the gather files: 10 16-bit samples

// Three CDP gathers (1001..1003) of three traces, opened, with the first
// gather "on display": the file stands after it and trhead holds its last header.
struct SearchFixture : test::ViewerFixture {
  EditsearState d;
  // The display state is set by hand after the open, replacing what the open left. editsear_load()
  // comes last because it derives the default search value from trhead[12].
  SearchFixture(int gathers = 3) {
    openbytes(test::gatherfile(gathers, 3, 1, 10, 2000, {}));
    v.plot.gatherpos = 0;
    llseek(v.file.datafile, 3 * kTrace, 0);
    v.buf.trhead[12] = 1001;
    v.buf.trhead[14] = 3;
    editsear_load(v, d);
  }
  // A seek by 0 from the current place (origin 1) returns the position without moving it.
  int64_t position() { return llseek(v.file.datafile, 0, 1); }
};

}  // namespace

TEST(Search, TheDefaultsAreTheGatherKeyWordAndTheNextGathersKey) {
  SearchFixture f;
  EXPECT_EQ(f.d.Text2, " 12");
  // One more than the key in trhead[12], with the leading blank that the dialog's numbers carry.
  EXPECT_EQ(f.d.Text1, " 1002");
  EXPECT_TRUE(f.d.stopflag);
  EXPECT_EQ(f.d.Text3, "Ready for search");
  // The largest header value does not overflow the default.
  f.v.buf.trhead[12] = 32767;
  editsear_load(f.v, f.d);
  EXPECT_EQ(f.d.Text1, " 32768");
}

TEST(Search, AHitPositionsTheFileAtTheMatchingTraceAndHidesTheDialog) {
  SearchFixture f;
  // The search starts at gatherpos, not where the file stands: it passes the three traces of
  // gather 1001 and then sets the file back to the start of the matching trace, 3 * 260 = 780.
  EXPECT_EQ(editsear_search(f.v, f.d), SearchEnd::Hit);
  EXPECT_EQ(f.v.plot.gatherpos, 3 * kTrace);
  EXPECT_EQ(f.position(), 3 * kTrace);
  EXPECT_EQ(f.d.Text3, "Record  1002 found!");
  EXPECT_FALSE(f.d.visible);
  EXPECT_FALSE(f.p.busy);
  EXPECT_EQ(f.p.yields, 3);  // one per trace of gather 1001 that did not match
  EXPECT_TRUE(f.p.boxes.empty());
}

TEST(Search, TheFirstTraceOfTheGatherOnDisplayCanMatchAtOnce) {
  SearchFixture f;
  f.v.plot.gatherpos = 3 * kTrace;  // gather 1002 on display
  f.d.Text1 = "1002";
  EXPECT_EQ(editsear_search(f.v, f.d), SearchEnd::Hit);
  EXPECT_EQ(f.v.plot.gatherpos, 3 * kTrace);
  EXPECT_EQ(f.position(), 3 * kTrace);
  EXPECT_EQ(f.p.yields, 0);
}

TEST(Search, EveryTraceIsComparedNotOnlyTheFirstOfAGather) {
  SearchFixture f;
  // Word 14 numbers the traces within a gather. From 780 on, the first trace holds 1 and the
  // second 2, so the hit at 1040 lies inside gather 1002.
  f.d.Text2 = "14";
  f.d.Text1 = "2";
  f.v.plot.gatherpos = 3 * kTrace;
  EXPECT_EQ(editsear_search(f.v, f.d), SearchEnd::Hit);
  EXPECT_EQ(f.v.plot.gatherpos, 4 * kTrace);
}

TEST(Search, WordNumbersAndValuesOutsideTheirRangesAreRefused) {
  struct Case {
    const char* word;
    const char* value;
    const char* text;
  } cases[] = {
      {"121", "1002", "Header index value out of range. 0<x<121"},
      {"0", "1002", "Header index value out of range. 0<x<121"},
      {"0.4", "1002", "Header index value out of range. 0<x<121"},
      {"", "1002", "Header index value out of range. 0<x<121"},
      {"12", "0", "Search value out of range. 0<x<32768"},
      {"12", "32768", "Search value out of range. 0<x<32768"},
      {"12", "-5", "Search value out of range. 0<x<32768"},
      {"12", "abc", "Search value out of range. 0<x<32768"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.word) + " = " + c.value);
    SearchFixture f;
    f.d.Text2 = c.word;
    f.d.Text1 = c.value;
    EXPECT_EQ(editsear_search(f.v, f.d), SearchEnd::Refused);
    ASSERT_EQ(f.p.boxes.size(), 1u);
    EXPECT_EQ(f.p.boxes[0].text, c.text);
    EXPECT_EQ(f.p.boxes[0].buttons, Buttons::OK);
    EXPECT_EQ(f.p.boxes[0].icon, Icon::Critical);
    EXPECT_EQ(f.p.boxes[0].title, "Tarnell Search Error");
    EXPECT_TRUE(f.d.stopflag);
    EXPECT_EQ(f.d.Text3, "Ready for search");
    // The checks come before any reading, so a refusal leaves the file where it was.
    EXPECT_EQ(f.position(), 3 * kTrace);
    EXPECT_EQ(f.p.yields, 0);
  }
}

TEST(Search, AWordNumberOfOnePointFiveSearchesWordTwoAnd32767IsAccepted) {
  SearchFixture f;
  f.d.Text2 = " 1.5";
  f.d.Text1 = " 9";  // word 2 holds the trace count, 9
  EXPECT_EQ(editsear_search(f.v, f.d), SearchEnd::Hit);
  EXPECT_EQ(f.d.Text3, "Record  9 found!");
  // Clears the dialog's state from the first search. The value 32767 passes the range check, and
  // since no trace holds it, the result is the end of the file and not a refusal.
  f.d = {};
  f.d.Text2 = "12";
  f.d.Text1 = "32767";
  EXPECT_EQ(editsear_search(f.v, f.d), SearchEnd::EndOfFile);
}

TEST(Search, NoHitEndsWithTheEndOfFileMessageAndRewinds) {
  SearchFixture f;
  f.d.Text1 = "5000";
  EXPECT_EQ(editsear_search(f.v, f.d), SearchEnd::EndOfFile);
  ASSERT_EQ(f.p.boxes.size(), 1u);
  EXPECT_EQ(f.p.boxes[0].text, "End of file reached.\r\nRewinding input file\r\nPress SEARCH to continue");
  EXPECT_EQ(f.p.boxes[0].icon, Icon::None);
  EXPECT_EQ(f.p.boxes[0].title, "");
  // The key of the ninth and last trace, not the value searched for.
  EXPECT_EQ(f.d.Text3, "Last record is  1003");
  EXPECT_EQ(f.position(), 0);
  EXPECT_EQ(f.v.plot.gatherpos, 0);
  EXPECT_EQ(f.v.buf.trhead[12], 1001);  // the first header is in hand again
  EXPECT_TRUE(f.d.visible);
  EXPECT_FALSE(f.d.stopflag);  // the next Stop/Done only sets it
  // With the flag clear, the first call only asks for a stop; the second finds it set and closes
  // the dialog.
  editsear_stopdone(f.d);
  EXPECT_TRUE(f.d.visible);
  editsear_stopdone(f.d);
  EXPECT_FALSE(f.d.visible);
}

TEST(Search, StopDuringASearchLeavesTheDialogOpenAfterTheLastExaminedTrace) {
  SearchFixture f;
  f.d.Text1 = "5000";
  f.p.onYield = [&](int n) {
    // The fourth yield follows the first trace of gather 1002, so the file stops at 4 * 260 =
    // 1040. The flag is set from inside the running search, which has to look at it after each
    // yield.
    if (n == 4) editsear_stopdone(f.d);
  };
  EXPECT_EQ(editsear_search(f.v, f.d), SearchEnd::Stopped);
  EXPECT_EQ(f.d.Text3, "Last record is  1002");  // the fourth trace's, the last one examined
  EXPECT_TRUE(f.d.visible);
  EXPECT_TRUE(f.d.stopflag);
  EXPECT_EQ(f.position(), 4 * kTrace);
  // Only a hit or the end of the file changes the gather on display.
  EXPECT_EQ(f.v.plot.gatherpos, 0);
  EXPECT_FALSE(f.p.busy);
  editsear_stopdone(f.d);
  EXPECT_FALSE(f.d.visible);
}

TEST(Search, ADialogUnloadedDuringTheSearchIsNotTouchedAgain) {
  SearchFixture f;
  f.d.Text1 = "5000";
  f.p.onYield = [&](int n) {
    if (n == 2) {
      f.d.unloaded = true;
      // A marker: if the search wrote its closing text after the unload, this would be
      // overwritten.
      f.d.Text3 = "gone";
    }
  };
  EXPECT_EQ(editsear_search(f.v, f.d), SearchEnd::Unloaded);
  EXPECT_EQ(f.d.Text3, "gone");
  EXPECT_EQ(f.p.yields, 2);
  // The busy state belongs to the viewer, not the dialog, and must be ended even so.
  EXPECT_FALSE(f.p.busy);
  EXPECT_EQ(f.position(), 2 * kTrace);
}

TEST(Search, ATraceWithoutSamplesEndsTheSearchLikeTheEndOfTheFile) {
  test::ViewerFixture f;
  test::TraceSpec empty;
  // Its word 12 holds the very value searched for, yet it is no hit: the sample count is looked at
  // before the key. The last record reported is therefore 1001, from the trace before it.
  empty.words = {{1, 1}, {2, 1}, {12, 1002}, {58, 0}};
  f.openbytes(test::gatherfile(1, 2) + test::tracebytes(empty) + test::gatherfile(1, 1));
  EditsearState d;
  d.Text2 = "12";
  d.Text1 = "1002";
  EXPECT_EQ(editsear_search(f.v, d), SearchEnd::EndOfFile);
  EXPECT_EQ(d.Text3, "Last record is  1001");
}
