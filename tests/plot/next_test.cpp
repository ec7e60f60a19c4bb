// SPDX-License-Identifier: GPL-3.0-or-later
// The Next command: geometry, gathers, end of file, scrolling displays.
#include <gtest/gtest.h>

#include <cmath>

#include "plotfixture.h"

namespace tarnell::test {
namespace {

constexpr int64_t record(int n) { return 240 + 4 * n; }

// One float trace of n samples at the interval us.
std::string onetrace(int n, int interval) {
  return tracebytes(cdptrace(1, 1, std::vector<float>(n, 0.0f), true, 0, {{59, static_cast<int16_t>(interval)}}));
}

struct GeometryCase {
  const char* name;
  int nsamp, srate;
  float dpi, ips, starttime, endtime;
  int16_t clipon;
  float clippct;
  // Expected.
  int32_t endrow, startrow, nrows;
  float usperrow;
  double samplesperrow;
  int height;
  int16_t firstslotx, slotsfit, clipamp, overlapslots;
  float starttimeafter, endtimeafter;
};

TEST_F(PlotTest, GeometryFollowsTheSettings) {
  const GeometryCase cases[] = {
      {"defaults on a 2 ms file",
       1000,
       2000,
       96,
       10,
       0,
       100,
       0,
       0,
       96,
       0,
       96,
       1041.6666f,
       0.5208333,
       96 + 69,
       30,
       36,
       0,
       0,
       0,
       100},
      {"the open's own scale, starting at 100 ms",
       1000,
       2000,
       96,
       1e6f / (2000 * 96),
       100,
       2000,
       0,
       0,
       1000,
       50,
       950,
       2000,
       1.0,
       950 + 69,
       30,
       36,
       0,
       0,
       100,
       2000},
      {"clipping moves the first column",
       1000,
       2000,
       96,
       10,
       0,
       100,
       1,
       150,
       96,
       0,
       96,
       1041.6666f,
       0.5208333,
       96 + 69,
       50,
       34,
       15,
       3,
       0,
       100},
      {"end time 0 is the record length",
       100,
       1000,
       100,
       10,
       0,
       0,
       0,
       0,
       100,
       0,
       100,
       1000,
       1.0,
       100 + 69,
       30,
       36,
       0,
       0,
       0,
       100},
      {"end time past the record is the record length",
       100,
       1000,
       100,
       10,
       0,
       5000,
       0,
       0,
       100,
       0,
       100,
       1000,
       1.0,
       100 + 69,
       30,
       36,
       0,
       0,
       0,
       100},
      {"start at or after the end starts at 0",
       100,
       1000,
       100,
       10,
       80,
       50,
       0,
       0,
       50,
       0,
       50,
       1000,
       1.0,
       50 + 69,
       30,
       36,
       0,
       0,
       0,
       50},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    open(onetrace(c.nsamp, c.srate));
    v.settings.dpi = c.dpi;
    v.settings.ips = c.ips;
    v.settings.starttime = c.starttime;
    v.settings.endtime = c.endtime;
    v.settings.clipon = c.clipon;
    v.settings.clippct = c.clippct;
    next(v);
    const PlotState& p = v.plot;
    EXPECT_EQ(p.endrow, c.endrow);
    EXPECT_EQ(p.rowspertrace, c.endrow);
    EXPECT_EQ(p.startrow, c.startrow);
    EXPECT_EQ(p.nrows, c.nrows);
    EXPECT_FLOAT_EQ(p.usperrow, c.usperrow);
    EXPECT_NEAR(p.samplesperrow, c.samplesperrow, 1e-6);
    EXPECT_EQ(v.picture1.height(), c.height);
    EXPECT_EQ(p.tracerows.size(), static_cast<size_t>(c.nrows) + 1);
    EXPECT_EQ(p.labelwidth, kLabelWidth);
    EXPECT_EQ(p.headerheight, kHeaderHeight);
    EXPECT_EQ(p.firstslotx, c.firstslotx);
    EXPECT_EQ(p.slotsfit, c.slotsfit);
    EXPECT_EQ(p.clipamp, c.clipamp);
    EXPECT_EQ(p.overlapslots, c.overlapslots);
    EXPECT_EQ(v.settings.starttime, c.starttimeafter);
    EXPECT_EQ(v.settings.endtime, c.endtimeafter);
    EXPECT_EQ(p.picwidth, 400);
    EXPECT_EQ(v.ui.vscrollmax, c.height - v.ui.picture2height + 20);
    EXPECT_TRUE(platform.boxes.empty());
    lclose(v.file.datafile);
  }
}

TEST_F(PlotTest, ImageTooTallAsksAndCancelLeavesThePictureClearedAndNextEnabled) {
  open(onetrace(20000, 1000));
  v.picture1.setWidth(60);
  platform.answers = {Answer::Cancel};
  next(v);
  ASSERT_EQ(platform.boxes.size(), 1u);
  EXPECT_EQ(platform.boxes[0].text,
            "The requested image is more than 16384 pixel elements high.\r\nOnly the first 16K will be visible.");
  EXPECT_EQ(platform.boxes[0].buttons, Buttons::OKCancel);
  EXPECT_EQ(platform.boxes[0].icon, Icon::Information);
  EXPECT_EQ(platform.boxes[0].title, "Image too tall");
  EXPECT_EQ(position(), 0);  // nothing read
  EXPECT_TRUE(v.ui.command3);
  EXPECT_TRUE(platform.text.draws.empty());

  platform.answers = {Answer::OK};
  next(v);
  EXPECT_EQ(v.plot.nrows, 20000);
  EXPECT_EQ(v.picture1.height(), 20069);
  EXPECT_EQ(v.ui.vscrollmax, 20069 - v.ui.picture2height + 20);
  EXPECT_EQ(v.plot.tracesplotted, 1);
  EXPECT_TRUE(ink(kLabelWidth, kHeaderHeight + 19999));  // the wiggle reaches the last row
}

TEST_F(PlotTest, TooManySamplesComesFirstThenImageTooTall) {
  open(onetrace(20000, 1000));
  v.picture1.setWidth(60);
  v.settings.ips = 20;  // two rows per sample: 40000 rows
  // The picture is then taller than the 16-bit scroll maximum and the 16-bit
  // text positions can say: those overflows go to the plot error handler,
  // which is told not to repeat itself, and the plot goes on.
  platform.answers = {Answer::OK, Answer::OK, Answer::No};
  next(v);
  ASSERT_EQ(platform.boxes.size(), 3u);
  EXPECT_EQ(platform.boxes[0].title, "Too Many Samples.");
  EXPECT_EQ(platform.boxes[0].icon, Icon::Critical);
  EXPECT_EQ(platform.boxes[0].text,
            "Your settings for total record length, combined with\r\n"
            "your Inches/Second setting have exceeded system ablities.\r\n"
            "Please reduced the Inches/Second setting and/or displayed\r\n"
            "record length.");
  EXPECT_EQ(platform.boxes[1].title, "Image too tall");
  EXPECT_EQ(platform.boxes[2].title, "TARNELL RUNTIME PLOT ERROR");
  EXPECT_TRUE(v.plot.quiet);
  EXPECT_EQ(v.plot.nrows, 40000);
  EXPECT_EQ(v.plot.tracesplotted, 1);
}

TEST_F(PlotTest, EachNextPlotsOneGatherAndLeavesTheFileAtTheNext) {
  open(cdpgathers(3, 4, 20));
  next(v);
  EXPECT_EQ(v.plot.gatherpos, 0);
  EXPECT_EQ(position(), 4 * record(20));
  EXPECT_EQ(v.plot.tracesplotted, 4);
  EXPECT_EQ(v.fileinfo.label1, "4 Traces in gather. CDP # 1");
  EXPECT_TRUE(v.fileinfo.created);
  EXPECT_EQ(v.file.datatypetext, "4 Traces in gather.");
  EXPECT_EQ(v.ui.caption, "TARNELL - " + path);
  EXPECT_TRUE(v.ui.command3);
  EXPECT_FALSE(platform.busy);
  EXPECT_TRUE(platform.boxes.empty());
  // The gather key ends at the gather's last trace; the closing label names it.
  ASSERT_GE(platform.text.draws.size(), 2u);
  auto closing = platform.text.draws.back();
  EXPECT_EQ(closing.text, " CDP # 1");
  EXPECT_EQ(closing.x, kLabelWidth);
  EXPECT_EQ(closing.y, 15);
  EXPECT_EQ(textsat(15), (std::vector<std::string>{"1", " CDP # 1"}));
  for (const auto& d : platform.text.draws) {
    if (d.text == "1" && d.y == 15) {
      EXPECT_EQ(d.x, 60 - 6);
    }
  }

  next(v);
  EXPECT_EQ(v.plot.gatherpos, 4 * record(20));
  EXPECT_EQ(position(), 8 * record(20));
  EXPECT_EQ(v.fileinfo.label1, "4 Traces in gather. CDP # 2");
}

TEST_F(PlotTest, SeekingToGatherposRedrawsTheSamePicture) {
  std::string bytes;
  for (int g = 1; g <= 2; ++g)
    for (int k = 1; k <= 3; ++k) {
      std::vector<float> s(30, 0.0f);
      s[5 + k] = 0.3f * g * (k % 2 ? 1 : -1);
      bytes += tracebytes(cdptrace(g, k, s, k == 3));
    }
  open(bytes);
  next(v);
  platform.text.draws.clear();
  next(v);
  std::vector<uint32_t> first(v.picture1.bits(), v.picture1.bits() + v.picture1.width() * v.picture1.height());
  auto firsttexts = texts();
  platform.text.draws.clear();
  llseek(v.file.datafile, v.plot.gatherpos, 0);
  next(v);
  std::vector<uint32_t> again(v.picture1.bits(), v.picture1.bits() + v.picture1.width() * v.picture1.height());
  EXPECT_EQ(again, first);
  EXPECT_EQ(texts(), firsttexts);
  EXPECT_EQ(v.fileinfo.label1, "3 Traces in gather. CDP # 2");
}

TEST_F(PlotTest, EndOfFileAfterTheLastGatherRewindsWithOneMessage) {
  open(cdpgathers(2, 3, 10));
  next(v);
  next(v);
  EXPECT_TRUE(platform.boxes.empty());
  // The file ends exactly after the last trace: the next header read finds
  // nothing and the end-of-file branch runs.
  next(v);
  ASSERT_EQ(platform.boxes.size(), 1u);
  EXPECT_EQ(platform.boxes[0].text, "End of file reached.\r\nRewinding file");
  EXPECT_EQ(platform.boxes[0].buttons, Buttons::OK);
  EXPECT_EQ(platform.boxes[0].icon, Icon::None);
  EXPECT_EQ(platform.boxes[0].title, kAppTitle);
  EXPECT_EQ(position(), 0);
  EXPECT_EQ(v.fileinfo.label1, "3 Traces in gather. CDP # 2");  // no closing step at the end of the file
  EXPECT_TRUE(v.ui.command3);
  EXPECT_FALSE(platform.busy);
  next(v);
  EXPECT_EQ(v.plot.gatherpos, 0);
  EXPECT_EQ(v.fileinfo.label1, "3 Traces in gather. CDP # 1");
  EXPECT_EQ(platform.boxes.size(), 1u);
}

TEST_F(PlotTest, EndOfFileInsideAGatherKeepsThePartialGatherOnScreen) {
  std::string bytes = cdpgathers(1, 3, 10);
  std::vector<float> swing(10, 0.0f);
  swing[4] = 0.5f;
  bytes += tracebytes(cdptrace(2, 1, swing)) + tracebytes(cdptrace(2, 2, swing));
  open(bytes);
  next(v);
  next(v);
  EXPECT_EQ(boxes(kAppTitle), 1);
  EXPECT_EQ(v.plot.tracesplotted, 2);
  EXPECT_TRUE(ink(kLabelWidth + 5, kHeaderHeight + 4));  // both traces painted
  EXPECT_TRUE(ink(kLabelWidth + 15, kHeaderHeight + 4));
  EXPECT_EQ(position(), 0);
  next(v);
  EXPECT_EQ(v.fileinfo.label1, "3 Traces in gather. CDP # 1");
  EXPECT_EQ(platform.boxes.size(), 1u);
}

TEST_F(PlotTest, ATraceWithoutSamplesEndsTheGatherWithoutEndOfFile) {
  TraceSpec empty = cdptrace(1, 2, {});
  std::string bytes = tracebytes(cdptrace(1, 1, std::vector<float>(10, 0.0f))) + tracebytes(empty) +
                      tracebytes(cdptrace(1, 3, std::vector<float>(10, 0.0f), true));
  open(bytes);
  next(v);
  EXPECT_TRUE(platform.boxes.empty());
  EXPECT_EQ(v.plot.tracesplotted, 1);
  EXPECT_EQ(v.fileinfo.label1, "1 Traces in gather. CDP # 1");
  EXPECT_EQ(position(), record(10) + 240);
  next(v);
  EXPECT_EQ(v.plot.tracesplotted, 1);
  EXPECT_EQ(v.buf.trhead[14], 3);
}

TEST_F(PlotTest, TracesBeyondTheRightEdgeAreCountedAndPaintedOnlyWithClipping) {
  // Ten traces swing 20 pixels left over rows 10..20; the picture is 100 wide.
  std::vector<float> s(30, 0.0f);
  for (int i = 10; i <= 20; ++i) s[i] = -2.0f;
  std::string bytes;
  for (int k = 1; k <= 10; ++k) bytes += tracebytes(cdptrace(1, k, s, k == 10));
  const int mid = kHeaderHeight + 15;
  for (int16_t clipon : {0, 1}) {
    SCOPED_TRACE(clipon);
    open(bytes);
    v.picture1.setWidth(100);
    v.settings.clipon = clipon;
    v.settings.clippct = 200;  // 20 pixels, 3 overlap slots
    next(v);
    EXPECT_EQ(v.plot.tracesplotted, 10);
    EXPECT_EQ(v.fileinfo.label1, "10 Traces in gather. CDP # 1");
    // Without clipping trace 9 (zero line at 110) is not painted, so nothing
    // swings to x = 90; with clipping trace 7 (zero line at 110) is.
    EXPECT_TRUE(ink(80, mid));
    EXPECT_EQ(ink(90, mid), clipon == 1);
    lclose(v.file.datafile);
  }
}

TEST_F(PlotTest, StackedDataStopsAtTheRightEdgeAndGoesOnFromThere) {
  std::string bytes;
  for (int k = 1; k <= 20; ++k) bytes += tracebytes(cdptrace(k, k, std::vector<float>(10, 0.0f)));
  open(bytes, 2, 12, 12);
  v.picture1.setWidth(100);
  next(v);
  // Columns 30, 40, ... 90: the trace at 90 is past picwidth - 2 spacings.
  EXPECT_EQ(v.plot.tracesplotted, 7);
  EXPECT_EQ(position(), 7 * record(10));
  EXPECT_EQ(v.fileinfo.label1, "7 Traces shown. CDP # 7");
  EXPECT_TRUE(textsat(15) == std::vector<std::string>{" CDP # 7"});  // no gather labels
  next(v);
  EXPECT_EQ(v.plot.gatherpos, 7 * record(10));
  EXPECT_EQ(v.fileinfo.label1, "7 Traces shown. CDP # 14");
  EXPECT_TRUE(platform.boxes.empty());
}

// Twelve traces of 30 samples, swinging 20 pixels left over samples 10 to
// 20, in a scrolling display 100 pixels wide with clipping at 200 %.
class OverlapTest : public PlotTest {
 protected:
  void openstrip() {
    std::vector<float> s(30, 0.0f);
    for (int i = 10; i <= 20; ++i) s[i] = -2.0f;
    std::string bytes;
    for (int k = 1; k <= 12; ++k) bytes += tracebytes(cdptrace(1, k, s));
    open(bytes);
    v.picture1.setWidth(100);
    v.settings.scrolling = 1;
    v.settings.clipon = 1;
    v.settings.clippct = 200;
  }
};

TEST_F(OverlapTest, ScrollingWithClippingPaintsOverlapPassesAndComesBack) {
  openstrip();
  next(v);
  // The first pass ends with the trace at 90 (the fifth); three overlap passes
  // read one trace each and the first two paint theirs, the sixth (100) and
  // the seventh (110), whose swings reach 80 and 90.
  const int mid = kHeaderHeight + 15;
  EXPECT_EQ(v.plot.tracesplotted, 8);
  EXPECT_TRUE(ink(80, mid));
  EXPECT_TRUE(ink(90, mid));
  EXPECT_EQ(position(), 5 * record(30));
  EXPECT_EQ(v.plot.nextgatherpos, 5 * record(30));
  EXPECT_FALSE(v.plot.overlaprun);
  EXPECT_EQ(v.plot.overlapslots, 0);
  EXPECT_EQ(v.plot.overlappass, 0);
  // Scrolling: no closing label, File Information unchanged.
  EXPECT_EQ(v.fileinfo.label1, "label1");
  EXPECT_TRUE(textsat(15).empty());
  next(v);
  EXPECT_EQ(v.plot.gatherpos, 5 * record(30));
}

TEST_F(OverlapTest, AnOverlapPassThatMeetsTheEndOfTheFileLeavesTheLastTracesForTheNextPlot) {
  openstrip();
  next(v);
  // Traces 6 to 10, then the overlap passes read 11 and 12 and meet the end
  // of the file: the first pass did not, so the plot ends normally after 10.
  next(v);
  EXPECT_EQ(v.plot.tracesplotted, 7);
  EXPECT_TRUE(platform.boxes.empty());
  EXPECT_EQ(position(), 10 * record(30));
  // Traces 11 and 12 get their own plot, which reaches the end of the file.
  next(v);
  EXPECT_EQ(v.plot.gatherpos, 10 * record(30));
  EXPECT_EQ(v.plot.tracesplotted, 2);
  ASSERT_EQ(platform.boxes.size(), 1u);
  EXPECT_EQ(platform.boxes[0].text, "End of file reached.\r\nRewinding file");
  EXPECT_EQ(position(), 0);
}

TEST_F(PlotTest, BatchPrintingSkipsTracesOutsideTheRangeAndEndsTheDocumentAtTheEnd) {
  open(cdpgathers(3, 2, 10));
  v.batch.batchflag = true;
  v.batch.batchfrom = 2;
  v.batch.batchto = 2;
  v.settings.outdevice = 1;  // built for the printer: Print asks no scale question
  next(v);
  EXPECT_FALSE(v.batch.batchflag);
  EXPECT_TRUE(platform.boxes.empty());  // no end-of-file message in a batch
  EXPECT_EQ(platform.memprinter.documents, 1);
  EXPECT_FALSE(platform.memprinter.docopen);
  EXPECT_EQ(position(), 0);
  EXPECT_EQ(v.fileinfo.label1, "2 Traces in gather. CDP # 2");
}

// Whether a page shows trace k of the strip below whole: its fill at data row
// 2k - 1 as one run of ink from its zero line x to x + 0.9 spacing, with the
// whole spacing right of x inside the page (a run from the left edge may be cut).
bool wholeon(const MemoryPrinter::Page& page, int k, float spacing, int headerheight) {
  const int y = headerheight + 2 * k - 1;
  const int need = static_cast<int>(std::lround(0.9 * spacing)) + 1;
  for (int x = 0; x < page.width; ++x) {
    int run = 0;
    while (x + run < page.width && page.pixels[y * page.width + x + run] == 0xFF000000u) ++run;
    if (run >= need && x > 0 && x + spacing <= page.width) return true;
    x += run;
  }
  return false;
}

TEST_F(PlotTest, ABatchStripShowsEveryTraceWholeOnSomePageAndNeverRepeatsAPage) {
  // Three gathers of 11 traces in a scrolling display 100 pixels wide; trace
  // k swings 0.9 spacings right at its own data row 2k - 1. A gather end can
  // step over the column a page marks its repeat from; at spacing 70 a page
  // holds one column.
  struct Case {
    const char* name;
    float spacing;
    int16_t clipon;
    size_t pages;
  };
  const Case cases[] = {
      {"a gather end steps over the repeat column", 10, 0, 6},
      {"one column to a page", 70, 0, 33},
      {"clipped traces repeat left of the first column", 10, 1, 7},
  };
  std::string bytes;
  for (int g = 0; g < 3; ++g)
    for (int k = 1; k <= 11; ++k) {
      std::vector<float> s(70, 0.0f);
      s[2 * (11 * g + k) - 1] = 0.9f;
      bytes += tracebytes(cdptrace(g + 1, k, s, k == 11));
    }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    open(bytes);
    platform.memprinter.pages.clear();
    v.picture1.setWidth(100);
    v.settings.tracespacing = c.spacing;
    v.settings.clipon = c.clipon;
    v.settings.clippct = 200;
    v.settings.scrolling = 1;
    v.settings.outdevice = 1;
    v.batch.batchflag = true;
    v.batch.batchfrom = 0;
    v.batch.batchto = 32767;
    next(v);
    const auto& pages = platform.memprinter.pages;
    EXPECT_EQ(pages.size(), c.pages);
    for (int k = 1; k <= 33; ++k) {
      bool whole = false;
      for (const auto& page : pages) whole = whole || wholeon(page, k, c.spacing, v.plot.headerheight);
      EXPECT_TRUE(whole) << "trace " << k;
    }
    for (size_t i = 1; i < pages.size(); ++i) EXPECT_NE(pages[i].pixels, pages[i - 1].pixels) << "page " << i + 1;
    EXPECT_FALSE(v.batch.batchflag);
    EXPECT_EQ(position(), 0);
    lclose(v.file.datafile);
  }
}

TEST_F(PlotTest, NoFileOpenPlotsNothing) {
  v.file.datafile = -1;
  next(v);
  EXPECT_TRUE(platform.boxes.empty());
  EXPECT_TRUE(platform.text.draws.empty());
  EXPECT_EQ(v.ui.caption, "Tarnell");
}

}  // namespace
}  // namespace tarnell::test
