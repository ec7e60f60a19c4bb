// SPDX-License-Identifier: GPL-3.0-or-later
// Previous, First and Last Gather: each picture exactly as Next shows it.
#include <gtest/gtest.h>

#include "plot/gathernav.h"
#include "plotfixture.h"

namespace tarnell::test {
namespace {

// What a plot leaves on screen and in the File Information window.
struct Shown {
  int64_t gatherpos;
  std::vector<uint32_t> pixels;
  std::string label1, caption;
  bool operator==(const Shown&) const = default;
};

class GatherNavTest : public PlotTest {
 protected:
  // Gathers of the given sizes, numbered from cdp 1, each trace's samples
  // telling it apart (n samples of its trace number / 10).
  void opengathers(const std::vector<int>& sizes, int16_t datatype = 1) {
    std::string bytes;
    int16_t cdp = 1;
    for (int size : sizes) {
      for (int k = 1; k <= size; ++k)
        bytes += tracebytes(cdptrace(cdp, k, std::vector<float>(8, k / 10.0f), k == size));
      ++cdp;
    }
    open(bytes, datatype);
    v.ui.nexttrace = v.ui.command3 = true;  // as the open leaves them
  }
  Shown shown() const {
    const Picture& p = v.picture1;
    return {v.plot.gatherpos, std::vector<uint32_t>(p.bits(), p.bits() + p.stride() * p.height()), v.fileinfo.label1,
            v.ui.caption};
  }
  // Next from the start until the end of the file: every picture.
  std::vector<Shown> everynext() {
    llseek(v.file.datafile, 0, 0);
    std::vector<Shown> all;
    for (;;) {
      next(v);
      if (v.plot.readresult == 0) break;
      all.push_back(shown());
    }
    llseek(v.file.datafile, 0, 0);
    platform.boxes.clear();
    return all;
  }
  static constexpr int64_t kRecord = 240 + 4 * 8;
};

TEST_F(GatherNavTest, PreviousFirstAndLastShowEachGatherAsNextShowedIt) {
  opengathers({3, 1, 4, 2});
  const std::vector<Shown> gathers = everynext();
  ASSERT_EQ(gathers.size(), 4u);
  EXPECT_EQ(gathers[3].gatherpos, 8 * kRecord);

  lastgather(v);
  EXPECT_EQ(shown(), gathers[3]);
  for (int g = 2; g >= 0; --g) {
    SCOPED_TRACE(g);
    ASSERT_TRUE(gathercommands(v).previous);
    previousgather(v);
    EXPECT_EQ(shown(), gathers[g]);
    EXPECT_EQ(position(), g < 3 ? gathers[g + 1].gatherpos : -1);
  }
  // At the first gather there is nothing before it.
  EXPECT_FALSE(gathercommands(v).previous);
  EXPECT_FALSE(gathercommands(v).first);
  EXPECT_TRUE(gathercommands(v).last);
  next(v);
  next(v);
  firstgather(v);
  EXPECT_EQ(shown(), gathers[0]);
  EXPECT_TRUE(platform.boxes.empty());
}

TEST_F(GatherNavTest, AfterASearchInsideAGatherPreviousShowsTheGatherHoldingTheTraceBefore) {
  opengathers({3, 1, 4, 2});
  const std::vector<Shown> gathers = everynext();
  struct Case {
    int trace;   // the first trace on display (from 0), as a search leaves it
    int gather;  // the gather Previous shows
  } cases[] = {{1, 0}, {2, 0}, {3, 0}, {4, 1}, {6, 2}, {7, 2}, {9, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trace);
    v.nav = {};  // also walked afresh each time
    llseek(v.file.datafile, c.trace * kRecord, 0);
    next(v);
    previousgather(v);
    EXPECT_EQ(shown(), gathers[c.gather]);
  }
}

TEST_F(GatherNavTest, LastGatherOfAFileEndingInsideAGatherShowsThatGatherAndTheEnd) {
  std::string bytes = cdpgathers(2, 3, 8);
  bytes += tracebytes(cdptrace(3, 1, std::vector<float>(8, 0.0f)));  // no gather end: the file ends
  open(bytes);
  v.ui.nexttrace = v.ui.command3 = true;
  lastgather(v);
  EXPECT_EQ(v.plot.gatherpos, 6 * kRecord);
  EXPECT_EQ(boxes(kAppTitle), 1);  // "End of file reached.", as Next says it
  EXPECT_EQ(position(), 0);
}

TEST_F(GatherNavTest, NothingToDoWithoutAFileOrWhileAPlotRuns) {
  EXPECT_FALSE(gathercommands(v).last);
  lastgather(v);
  previousgather(v);
  EXPECT_TRUE(platform.boxes.empty());
  opengathers({2, 2});
  next(v);
  next(v);
  v.plot.running = true;
  EXPECT_FALSE(gathercommands(v).previous);
  EXPECT_FALSE(gathercommands(v).last);
}

TEST_F(GatherNavTest, TheWalkReadsEachTraceOnceAndStartsAgainForAnotherFile) {
  opengathers({3, 1, 4, 2});
  next(v);
  lastgather(v);
  EXPECT_TRUE(v.nav.complete);
  EXPECT_EQ(v.nav.trace.size(), 10u);
  previousgather(v);
  EXPECT_EQ(v.nav.trace.size(), 10u);
  // Another file: its own traces.
  lclose(v.file.datafile);
  opengathers({2, 2});
  next(v);
  next(v);
  previousgather(v);
  EXPECT_EQ(v.plot.gatherpos, 0);
  EXPECT_EQ(v.nav.trace.size(), 4u);  // the traces the two Nexts read
  EXPECT_EQ(v.nav.file, path);
}

// Paging forward with Next from the file's start keeps the traces it reads,
// exactly as the walk would have kept them, so Previous walks no further.
TEST_F(GatherNavTest, TracesNextReadsFromTheStartAreKeptAsTheWalkKeepsThem) {
  struct Case {
    const char* name;
    int16_t datatype;
    int16_t scrolling;
  } cases[] = {{"gathers", 1, 0}, {"scrolling display", 2, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    v.nav = GatherIndex{};
    if (v.file.datafile > 0) lclose(v.file.datafile);
    opengathers({3, 1, 4, 2, 5, 6, 7}, c.datatype);
    v.settings.scrolling = c.scrolling;
    v.picture1.setWidth(c.scrolling ? 90 : 400);
    next(v);
    next(v);
    next(v);
    const GatherIndex bynext = v.nav;
    ASSERT_GE(bynext.trace.size(), 8u);
    ASSERT_NE(v.plot.readresult, 0);  // not at the end yet
    // (The scrolling display reads ahead of its page, so its walk stands further on.)
    EXPECT_EQ(bynext.walkedto, c.scrolling ? bynext.trace.back() + kRecord : llseek(v.file.datafile, 0, 1));
    const Shown third = shown();
    previousgather(v);
    EXPECT_EQ(v.nav.walkedto, bynext.walkedto) << "no walk";
    const Shown second = shown();
    // The same index and the same picture from a walk of the headers.
    v.nav = GatherIndex{};
    llseek(v.file.datafile, third.gatherpos, 0);
    next(v);
    v.nav = GatherIndex{};
    previousgather(v);
    EXPECT_EQ(shown(), second);
    EXPECT_EQ(std::vector<int64_t>(v.nav.trace.begin(), v.nav.trace.begin() + 3),
              (std::vector<int64_t>{0, kRecord, 2 * kRecord}));
    const size_t n = std::min(v.nav.trace.size(), bynext.trace.size());
    EXPECT_EQ(std::vector<int64_t>(bynext.trace.begin(), bynext.trace.begin() + n),
              std::vector<int64_t>(v.nav.trace.begin(), v.nav.trace.begin() + n));
    EXPECT_EQ(std::vector<uint8_t>(bynext.flags.begin(), bynext.flags.begin() + n),
              std::vector<uint8_t>(v.nav.flags.begin(), v.nav.flags.begin() + n));
  }
  // Next from inside the file, past where any walk stands, keeps nothing.
  v.nav = GatherIndex{};
  llseek(v.file.datafile, 4 * kRecord, 0);
  next(v);
  EXPECT_TRUE(v.nav.trace.empty());
}

// The scrolling displays: a page ends at the right edge. Previous shows the
// page ending with the trace before the display, and Next after it brings
// the display back.
TEST_F(GatherNavTest, PreviousThenNextInTheScrollingDisplaysGivesTheSamePictureBack) {
  struct Case {
    const char* name;
    std::vector<int> sizes;
    int16_t datatype;  // 2: stacked data, no gather ends
    int16_t scrolling;
    int width;
  } cases[] = {
      {"stacked data", {40}, 2, 0, 150},
      {"scrolling gathers", {3, 5, 2, 7, 1, 6, 4}, 1, 1, 150},
      {"scrolling gathers, wider", {3, 5, 2, 7, 1, 6, 4}, 1, 1, 230},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    opengathers(c.sizes, c.datatype);
    v.settings.scrolling = c.scrolling;
    v.picture1.setWidth(c.width);
    int traces = 0;
    for (int s : c.sizes) traces += s;
    for (int t = 1; t < traces; ++t) {
      SCOPED_TRACE(t);
      llseek(v.file.datafile, t * kRecord, 0);
      next(v);
      if (v.plot.readresult == 0) break;
      const Shown display = shown();
      previousgather(v);
      EXPECT_LT(v.plot.gatherpos, display.gatherpos);
      next(v);
      EXPECT_EQ(shown(), display);
    }
    lclose(v.file.datafile);
    platform.boxes.clear();
  }
}

TEST_F(GatherNavTest, PagesOfStackedDataStepBackAsNextSteppedForward) {
  opengathers({40}, 2);
  v.picture1.setWidth(150);
  std::vector<Shown> pages = everynext();
  ASSERT_GE(pages.size(), 3u);
  llseek(v.file.datafile, pages.back().gatherpos, 0);
  next(v);
  for (int k = static_cast<int>(pages.size()) - 2; k >= 0; --k) {
    SCOPED_TRACE(k);
    previousgather(v);
    EXPECT_EQ(shown(), pages[k]);
  }
}

}  // namespace
}  // namespace tarnell::test
