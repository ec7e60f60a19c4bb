// SPDX-License-Identifier: GPL-3.0-or-later
// What a plot paints and writes: wiggles, fill, timing lines, times, ticks,
// trace numbers, dead and panel-marker marks, colours.
#include <gtest/gtest.h>

#include <cmath>

#include "library/numtext.h"
#include "plotfixture.h"

namespace tarnell::test {
namespace {

using Draw = FixedTextEngine::Draw;

const Draw* finddraw(const std::vector<Draw>& draws, const std::string& text) {
  for (const auto& d : draws) {
    if (d.text == text) return &d;
  }
  return nullptr;
}

TEST_F(PlotTest, EachTraceIsPaintedAtItsColumnWithTheFillOnThePositiveSide) {
  // Rows 10, 20 (multiples of 10) carry timing lines; the swings lie between.
  std::vector<float> a(30, 0.0f), b(30, 0.0f), c(30, 0.0f);
  for (int i = 11; i <= 13; ++i) a[i] = 0.8f;   // 8 pixels right
  for (int i = 14; i <= 16; ++i) b[i] = -0.6f;  // 6 pixels left
  open(tracebytes(cdptrace(1, 1, a)) + tracebytes(cdptrace(1, 2, b)) + tracebytes(cdptrace(1, 3, c, true)));
  next(v);
  const int x0 = kLabelWidth, x1 = x0 + 10, x2 = x0 + 20;
  const int y = kHeaderHeight;
  // Trace 1: the peak and the solid fill between zero line and peak.
  for (int x = x0; x <= x0 + 8; ++x) EXPECT_TRUE(ink(x, y + 12)) << x;
  EXPECT_FALSE(ink(x0 + 9, y + 12));
  // Trace 2: the trough is drawn, the negative side is not filled.
  EXPECT_TRUE(ink(x1 - 6, y + 15));
  for (int x = x1 - 5; x < x1; ++x) EXPECT_FALSE(ink(x, y + 15)) << x;
  // Trace 3: flat, a straight line down its zero line over every data row.
  for (int r = 1; r < 30; ++r) {
    EXPECT_TRUE(ink(x2, y + r)) << r;
    if (r % 10 != 0) {
      EXPECT_FALSE(ink(x2 + 1, y + r)) << r;
    }
  }
  // Nothing below the data rows except the background.
  EXPECT_EQ(v.picture1.height(), 30 + 69);
  for (int x = 0; x < v.picture1.width(); ++x) EXPECT_FALSE(ink(x, y + 31)) << x;
}

TEST_F(PlotTest, TimingLinesLieAtTheirRowsAndStopAfterTheLastTrace) {
  open(cdpgathers(1, 3, 30));
  next(v);
  const int last = kLabelWidth + 20;  // zero line of the last trace
  for (int t : {0, 10, 20, 30}) {
    const int y = kHeaderHeight + t;
    SCOPED_TRACE(t);
    EXPECT_FALSE(ink(kLabelWidth - 11, y));
    for (int x = kLabelWidth - 10; x < last + 5; ++x) EXPECT_TRUE(ink(x, y)) << x;
    for (int x = last + 5; x < v.picture1.width(); ++x) EXPECT_FALSE(ink(x, y)) << x;
  }
  EXPECT_FALSE(ink(kLabelWidth - 5, kHeaderHeight + 5));
  // Times at the left, centred on the lines, and again right of the last
  // trace; the 13-pixel times of lines 10 rows apart have room on every other.
  std::vector<std::pair<int, int>> left, right;
  for (const auto& d : platform.text.draws) {
    if (d.x == 6) left.push_back({std::stoi(d.text), d.y});
    if (d.x == last + 15) right.push_back({std::stoi(d.text), d.y});
  }
  const std::vector<std::pair<int, int>> expected = {{0, 40}, {20, 60}};
  EXPECT_EQ(left, expected);  // 46 + t - 6.5, halves to even
  EXPECT_EQ(right, expected);
}

TEST_F(PlotTest, TimesAddTheFirstSampleTimeAndStartAtTheStartTime) {
  std::string bytes;
  for (int k = 1; k <= 2; ++k)
    bytes += tracebytes(cdptrace(1, k, std::vector<float>(50, 0.0f), k == 2, 0, {{55, -20}}));
  open(bytes);
  v.settings.starttime = 10;
  v.settings.ips = 20;  // lines 20 rows apart: room for every time
  next(v);
  std::vector<std::string> left;
  for (const auto& d : platform.text.draws)
    if (d.x == 6) left.push_back(d.text);
  EXPECT_EQ(left, (std::vector<std::string>{"-10", "0", "10", "20", "30"}));
  // The start row's line is the top of the data area.
  EXPECT_TRUE(ink(kLabelWidth - 10, kHeaderHeight));
  EXPECT_TRUE(ink(kLabelWidth - 10, kHeaderHeight + 80));
}

TEST_F(PlotTest, ATimeThatWouldOverlapTheLastOneOnItsSideIsLeftOutAndItsLineStays) {
  // 13-pixel times on lines 5, 10 and 14 rows apart (one row per ms).
  struct Case {
    float interval;  // us
    std::vector<std::string> times;
  };
  const Case cases[] = {
      {5000, {"0", "15", "30", "45", "60"}},
      {10000, {"0", "20", "40", "60"}},
      {14000, {"0", "14", "28", "42", "56"}},
  };
  const int right = kLabelWidth + 20 + 15;  // right of the last of three traces
  for (const auto& c : cases) {
    SCOPED_TRACE(c.interval);
    open(cdpgathers(1, 3, 61));
    v.settings.timingdivisor = c.interval;
    platform.text.draws.clear();
    next(v);
    std::vector<std::string> left, rightside;
    for (const auto& d : platform.text.draws) {
      if (d.x == 6) left.push_back(d.text);
      if (d.x == right) rightside.push_back(d.text);
    }
    EXPECT_EQ(left, c.times);
    EXPECT_EQ(rightside, c.times);
    // Every line is drawn, with or without its time.
    for (float t = 0; t <= 60; t += c.interval / 1000)
      EXPECT_TRUE(ink(kLabelWidth - 10, kHeaderHeight + static_cast<int>(t))) << t;
    lclose(v.file.datafile);
  }
}

TEST_F(PlotTest, TimesOnBothSidesAddTheFirstSampleTimeOfThePicturesFirstTrace) {
  // Word 55 is 100 * gather + trace number: every header says another time.
  std::string bytes;
  for (int g = 1; g <= 2; ++g)
    for (int k = 1; k <= 3; ++k)
      bytes += tracebytes(
          cdptrace(g, k, std::vector<float>(20, 0.0f), k == 3, 0, {{55, static_cast<int16_t>(100 * g + k)}}));
  struct Case {
    const char* name;
    bool batch;
  };
  const Case cases[] = {{"the second gather, after the first", false},
                        {"a batch whose range begins with the second gather", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    open(bytes);
    if (c.batch) {
      v.settings.outdevice = 1;
      v.batch.batchflag = true;
      v.batch.batchfrom = 2;
      v.batch.batchto = 2;
    } else {
      next(v);
    }
    platform.text.draws.clear();
    next(v);
    // The first time on each side: at the left, and right of the third trace.
    std::string left, right;
    for (const auto& d : platform.text.draws) {
      if (d.x == 6 && left.empty()) left = d.text;
      if (d.x == kLabelWidth + 20 + 15 && right.empty()) right = d.text;
    }
    EXPECT_EQ(left, "201");
    EXPECT_EQ(right, "201");
    EXPECT_EQ(v.fileinfo.label1, "3 Traces in gather. CDP # 2");
    lclose(v.file.datafile);
  }
}

TEST_F(PlotTest, TextIsMeasuredAndDrawnAtTheReferenceDevicesResolution) {
  // The printer's 600 pixels per inch make the fixed metrics 6.25 times the
  // screen's: a character 38 pixels wide, a line 81 high; the label width
  // and the header band follow the measured text.
  struct Case {
    int16_t outdevice;
    float dpi;
    double ppi;
    int16_t labelwidth, headerheight;
  };
  const Case cases[] = {{0, 100, 0, kLabelWidth, kHeaderHeight}, {1, 600, 600, 5 * 38, 2 * 81 + 20}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.outdevice);
    open(cdpgathers(1, 2, 20));
    v.settings.outdevice = c.outdevice;
    v.settings.dpi = c.dpi;
    platform.text.draws.clear();
    next(v);
    EXPECT_EQ(v.plot.labelwidth, c.labelwidth);
    EXPECT_EQ(v.plot.headerheight, c.headerheight);
    ASSERT_FALSE(platform.text.draws.empty());
    for (const auto& d : platform.text.draws) EXPECT_EQ(d.ppi, c.ppi) << d.text;
    lclose(v.file.datafile);
  }
}

TEST_F(PlotTest, TraceNumbersFollowTheLabelIntervalOfTheSpacing) {
  struct Case {
    float spacing;
    std::vector<std::string> numbers;
  };
  const Case cases[] = {
      {10, {"5", "10", "15", "20", "25", "30", "35", "40", "45", "50", "55", "60"}},
      {4.5f, {"10", "20", "30", "40", "50", "60"}},
      {1.5f, {"50"}},
  };
  std::string bytes;
  for (int k = 1; k <= 60; ++k) bytes += tracebytes(cdptrace(1, k, std::vector<float>(10, 0.0f), k == 60));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.spacing);
    open(bytes);
    v.picture1.setWidth(1000);
    v.settings.tracespacing = c.spacing;
    platform.text.draws.clear();
    next(v);
    EXPECT_EQ(textsat(26), c.numbers);  // 46 - 1.5 * 13, halves to even
    // Each number is centred on its tick.
    const Draw* d = nullptr;
    for (const auto& e : platform.text.draws)
      if (e.y == 26 && e.text == c.numbers[0]) d = &e;
    ASSERT_NE(d, nullptr);
    const float tx = kLabelWidth + (std::stoi(c.numbers[0]) - 1) * c.spacing;
    int16_t expect = 0;
    ASSERT_TRUE(r16(tx - 6.0 * c.numbers[0].size() / 2, expect));
    EXPECT_EQ(d->x, expect);
    const int tick = kHeaderHeight - 3;
    EXPECT_TRUE(ink(static_cast<int>(std::floor(tx)), tick) || ink(static_cast<int>(std::ceil(tx)), tick));
    lclose(v.file.datafile);
  }
}

TEST_F(PlotTest, ADeadTraceGetsItsTickAndAnXButNoNumberAndPaintsFlat) {
  std::vector<float> s(20, 0.5f);
  open(tracebytes(cdptrace(1, 4, s)) + tracebytes(cdptrace(1, 5, s, false, 2)) + tracebytes(cdptrace(1, 6, s, true)));
  next(v);
  const int x = kLabelWidth + 10;
  EXPECT_TRUE(textsat(26) == std::vector<std::string>{"x"});
  const Draw* d = finddraw(platform.text.draws, "x");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->x, x);
  EXPECT_EQ(d->y, kHeaderHeight - 20);
  for (int y = kHeaderHeight - 5; y <= kHeaderHeight; ++y) EXPECT_TRUE(ink(x, y)) << y;
  // The dead trace is still painted, with all samples zero: no fill, while
  // its neighbours swing 5 pixels.
  EXPECT_TRUE(ink(x, kHeaderHeight + 12));
  EXPECT_FALSE(ink(x + 3, kHeaderHeight + 12));
  EXPECT_TRUE(ink(x - 10 + 3, kHeaderHeight + 12));
  EXPECT_EQ(v.plot.tracesplotted, 3);
}

TEST_F(PlotTest, APanelMarkerGetsATallTickAVLabelAndTwoEmptyColumns) {
  std::vector<float> s(20, 0.0f);
  open(tracebytes(cdptrace(1500, 1, s)) + tracebytes(cdptrace(1500, 2, s, false, 9)) +
       tracebytes(cdptrace(1500, 3, s)) + tracebytes(cdptrace(1500, 4, s, true)));
  next(v);
  const int marker = kLabelWidth + 10;
  const Draw* d = finddraw(platform.text.draws, "1500V");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->x, marker - 3);  // centred on the marker's trace number "2"
  EXPECT_EQ(d->y, 15 - 13);
  for (int y = 28; y <= kHeaderHeight; ++y) EXPECT_TRUE(ink(marker, y)) << y;
  EXPECT_FALSE(ink(marker, 26));
  // The trace after the marker is three columns on; the two between are empty.
  for (int x : {marker + 10, marker + 20}) EXPECT_FALSE(ink(x, kHeaderHeight + 12)) << x;
  EXPECT_TRUE(ink(marker + 30, kHeaderHeight + 12));
  EXPECT_EQ(v.plot.tracesplotted, 4);
}

TEST_F(PlotTest, TextIsWrittenInTheFontColourAndLinesInTheForegroundColour) {
  v.settings.forecolor = 0x000000FF;  // red
  v.settings.fontcolor = 0x0000FF00;  // green
  v.settings.backcolor = 0x00FF0000;  // blue
  std::vector<float> s(20, 0.0f);
  s[5] = 0.5f;
  open(tracebytes(cdptrace(1, 5, s, true)));
  next(v);
  ASSERT_FALSE(platform.text.draws.empty());
  for (const auto& d : platform.text.draws) EXPECT_EQ(d.rgb, 0xFF00FF00u) << d.text;
  EXPECT_EQ(v.picture1.pixel(kLabelWidth + 5, kHeaderHeight + 5), 0xFFFF0000u);
  EXPECT_EQ(v.picture1.pixel(kLabelWidth - 10, kHeaderHeight), 0xFFFF0000u);
  EXPECT_EQ(v.picture1.pixel(v.picture1.width() - 1, v.picture1.height() - 1), 0xFF0000FFu);
  EXPECT_EQ(v.picture1.foreColor(), v.settings.forecolor);
}

TEST_F(PlotTest, RawFieldDataIsLabelledByItsFieldFileNumber) {
  std::vector<float> s(10, 0.0f);
  std::string bytes;
  for (int k = 1; k <= 2; ++k) bytes += tracebytes(cdptrace(0, k, s, k == 2, 0, {{1, 0}, {6, 77}, {8, k}, {92, 3}}));
  open(bytes, 0, 92, 8);
  next(v);
  EXPECT_EQ(v.fileinfo.label1, "2 Traces in shot. SSN # 3");
  EXPECT_EQ(textsat(15), (std::vector<std::string>{"77", "Field-File # 77"}));
}

TEST_F(PlotTest, ZeroOrNegativeTimingIntervalsDrawNoTimingLines) {
  for (float interval : {0.0f, -10000.0f}) {
    SCOPED_TRACE(interval);
    open(cdpgathers(1, 2, 20));
    v.settings.timingdivisor = interval;
    platform.text.draws.clear();
    next(v);
    EXPECT_EQ(texts(), (std::vector<std::string>{"1", " CDP # 1"}));
    EXPECT_FALSE(ink(kLabelWidth - 10, kHeaderHeight));
    EXPECT_EQ(v.fileinfo.label1, "2 Traces in gather. CDP # 1");
    lclose(v.file.datafile);
  }
}

TEST_F(PlotTest, ATinyTimingIntervalDrawsABoundedNumberOfLines) {
  // 0.1 us on 40 rows of 1 ms would be 400001 lines in each pass.
  open(cdpgathers(1, 2, 40));
  v.settings.timingdivisor = 0.1f;
  next(v);
  // 131072 lines 0.0001 rows apart reach data row 13, not row 14.
  EXPECT_TRUE(ink(kLabelWidth - 10, kHeaderHeight + 13));
  EXPECT_FALSE(ink(kLabelWidth - 10, kHeaderHeight + 14));
  EXPECT_EQ(v.fileinfo.label1, "2 Traces in gather. CDP # 1");
}

}  // namespace
}  // namespace tarnell::test
