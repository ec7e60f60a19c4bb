// SPDX-License-Identifier: GPL-3.0-or-later
// The display kinds: variable density on the plot fixture, and the commands
// that switch wiggle, variable area and density.
#include <gtest/gtest.h>

#include <cmath>

#include "plot/display.h"
#include "plotfixture.h"

namespace tarnell::test {
namespace {

constexpr int32_t L = kDensityLevels;

// Sample i lies on picture row kHeaderHeight + i; the timing lines (10 rows
// apart) lie on rows 46, 56, ...; samples 1..9 lie between the first two.
int sampley(int i) { return kHeaderHeight + i; }

class DensityTest : public PlotTest {
 protected:
  DensityTest() { v.view.density = true; }
  uint32_t level(int32_t d, ColorMap map = ColorMap::Grey) { return densitytable(map)[static_cast<size_t>(d + L)]; }
};

TEST_F(DensityTest, FullColourIsOneTraceSpacingOfDeflectionOrTheClip) {
  // With divisor 1 and spacing 10, a sample of 1 deflects one trace spacing.
  const std::vector<float> s = {0, 1.0f, 0.5f, -1.0f, 3.0f, -0.25f, 0.25f, 0, 0, 0, 0, 0};
  struct Case {
    const char* name;
    int16_t clipon;
    float clippct;
    std::vector<int32_t> levels;  // samples 1..6
  };
  const Case cases[] = {
      {"no clip: full colour at one spacing", 0, 0, {L, 128, -L, L, -64, 64}},
      {"clip at half a spacing is full colour there", 1, 50, {L, L, -L, L, -128, 128}},
      {"clip at twice a spacing", 1, 200, {128, 64, -128, L, -32, 32}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    open(tracebytes(cdptrace(1, 1, s, true)));
    v.settings.clipon = c.clipon;
    v.settings.clippct = c.clippct;
    next(v);
    const int x = static_cast<int>(v.plot.plotted.at(0).tracex);
    for (size_t i = 0; i < c.levels.size(); ++i)
      EXPECT_EQ(v.picture1.pixel(x, sampley(static_cast<int>(i) + 1)), level(c.levels[i])) << i + 1;
    lclose(v.file.datafile);
  }
}

TEST_F(DensityTest, ColumnsTileTheTraceSpacingCentredOnEachTrace) {
  for (float spacing : {10.0f, 4.5f, 7.0f}) {
    SCOPED_TRACE(spacing);
    std::string bytes;
    for (int k = 1; k <= 6; ++k)
      bytes += tracebytes(cdptrace(1, k, std::vector<float>(12, k % 2 ? 1.0f : -1.0f), k == 6));
    open(bytes);
    v.settings.tracespacing = spacing;
    v.view.colormap = static_cast<int16_t>(ColorMap::BlueWhiteRed);
    next(v);
    const auto& t = v.plot.plotted;
    ASSERT_EQ(t.size(), 6u);
    const int y = sampley(3);
    const int left = static_cast<int>(std::floor(t.front().tracex - spacing / 2 + 0.5));
    const int right = static_cast<int>(std::floor(t.back().tracex + spacing / 2 + 0.5));
    EXPECT_EQ(v.picture1.pixel(left - 1, y), 0xFFFFFFFFu);
    EXPECT_EQ(v.picture1.pixel(right, y), 0xFFFFFFFFu);
    int changes = 0;
    for (int x = left; x < right; ++x) {
      const uint32_t p = v.picture1.pixel(x, y);
      ASSERT_TRUE(p == level(L, ColorMap::BlueWhiteRed) || p == level(-L, ColorMap::BlueWhiteRed)) << x;
      if (x > left && p != v.picture1.pixel(x - 1, y)) ++changes;
    }
    EXPECT_EQ(changes, 5);
    for (size_t k = 0; k < t.size(); ++k)
      EXPECT_EQ(v.picture1.pixel(static_cast<int>(t[k].tracex), y), level(k % 2 ? -L : L, ColorMap::BlueWhiteRed));
    lclose(v.file.datafile);
  }
}

TEST_F(DensityTest, AreaFillIsKeptButNotDrawnAndTimingLinesLieOnTop) {
  // A trace of full positive colour (black) everywhere.
  open(tracebytes(cdptrace(1, 1, std::vector<float>(30, 1.0f), true)));
  v.settings.areafill = 1;
  next(v);
  const int x = static_cast<int>(v.plot.plotted.at(0).tracex);  // 30: the column is 25..34
  EXPECT_EQ(v.settings.areafill, 1);
  EXPECT_EQ(v.picture1.pixel(x + 4, sampley(3)), level(L));
  EXPECT_EQ(v.picture1.pixel(x + 5, sampley(3)), 0xFFFFFFFFu);  // a filled wiggle would reach x + 10
  // The timing line of 10 ms crosses the column in the line colour.
  v.settings.forecolor = 0x000000FF;  // red lines over a black column
  llseek(v.file.datafile, 0, 0);
  next(v);
  EXPECT_EQ(v.picture1.pixel(x, sampley(10)), 0xFFFF0000u);
  EXPECT_EQ(v.picture1.pixel(x, sampley(9)), level(L));
  // Right of the trace the lines are erased as after any plot.
  EXPECT_EQ(v.picture1.pixel(200, sampley(10)), 0xFFFFFFFFu);
  // The times at the left are written once per plot, over the traces.
  int zeros = 0;
  for (const auto& d : platform.text.draws) zeros += d.text == "0" && d.x < kLabelWidth;
  EXPECT_EQ(zeros, 2);  // one per plot
}

TEST_F(DensityTest, AWideColumnStopsWhereTheTimingLinesBegin) {
  open(tracebytes(cdptrace(1, 1, std::vector<float>(12, 1.0f), true)));
  v.settings.tracespacing = 40;  // the column would reach x = 10, over the times
  next(v);
  EXPECT_EQ(v.picture1.pixel(kLabelWidth - 11, sampley(3)), 0xFFFFFFFFu);
  EXPECT_EQ(v.picture1.pixel(kLabelWidth - 10, sampley(3)), level(L));
  EXPECT_EQ(v.picture1.pixel(kLabelWidth + 19, sampley(3)), level(L));
  EXPECT_EQ(v.picture1.pixel(kLabelWidth + 20, sampley(3)), 0xFFFFFFFFu);
}

struct SwitchCase {
  const char* name;
  int16_t areafill;
  bool density;
  DisplayKind kind;
  int16_t areafillafter;
};

TEST_F(PlotTest, TheDisplayCommandsSetAreaFillOrDensityAndReplotTheGather) {
  const SwitchCase cases[] = {
      {"wiggle clears area fill", 1, true, DisplayKind::Wiggle, 0},
      {"variable area sets it", 0, true, DisplayKind::VariableArea, 1},
      {"density keeps area fill set", 1, false, DisplayKind::Density, 1},
      {"density keeps area fill clear", 0, false, DisplayKind::Density, 0},
  };
  open(cdpgathers(2, 3, 12));
  next(v);
  next(v);  // the second gather is on display
  const int64_t second = v.plot.gatherpos;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    v.settings.areafill = c.areafill;
    v.view.density = c.density;
    const auto before = v.picture1.generation();
    setdisplay(v, c.kind);
    EXPECT_EQ(v.settings.areafill, c.areafillafter);
    EXPECT_EQ(v.view.density, c.kind == DisplayKind::Density);
    EXPECT_EQ(displaykind(v), c.kind);
    EXPECT_GT(v.picture1.generation(), before);
    EXPECT_EQ(v.plot.gatherpos, second);  // the same gather again
    EXPECT_EQ(v.plot.tracesplotted, 3);
  }
  // The colour map re-plots only a density display.
  setdisplay(v, DisplayKind::Wiggle);
  auto before = v.picture1.generation();
  setcolormap(v, ColorMap::BlueWhiteRed);
  EXPECT_EQ(v.picture1.generation(), before);
  EXPECT_EQ(colormapof(v), ColorMap::BlueWhiteRed);
  v.view.density = true;
  setcolormap(v, ColorMap::Grey);
  EXPECT_GT(v.picture1.generation(), before);
}

TEST(DisplayCommands, WithoutAFileTheyOnlyChooseAndPlotNothing) {
  ScriptedPlatform platform;
  Viewer v{platform};
  const auto before = v.picture1.generation();
  setdisplay(v, DisplayKind::Density);
  setcolormap(v, ColorMap::BlueWhiteRed);
  EXPECT_EQ(displaykind(v), DisplayKind::Density);
  EXPECT_EQ(v.picture1.generation(), before);
  EXPECT_TRUE(platform.boxes.empty());
}

TEST(ProcessingFields, EmptyOrZeroIsOffAndABadFieldIsRefusedWithItsReason) {
  struct Case {
    const char *agc, *tpow, *pclip;
    bool ok;
    double wantagc, wanttpow, wantpclip;
    const char* why;
  };
  const Case cases[] = {
      {"", "", "", true, 0, 0, 0, ""},
      {" 250 ", "2", "99.5", true, 250, 2, 99.5, ""},
      {"0", "0", "0", true, 0, 0, 0, ""},
      {"-1", "", "", false, 0, 0, 0, "The AGC window must be a number of milliseconds from 0 to 100000."},
      {"", "4.5", "", false, 0, 0, 0, "The t-power must be a number from 0 to 4."},
      {"", "", "101", false, 0, 0, 0, "The percentile clip must be a number from 0 to 100."},
      {"", "", "9x", false, 0, 0, 0, "The percentile clip must be a number from 0 to 100."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.agc) + "|" + c.tpow + "|" + c.pclip);
    DisplayProcessing p;
    p.agcms = 7;  // untouched on a refusal
    std::string why;
    EXPECT_EQ(processingfromtext(c.agc, c.tpow, true, false, c.pclip, p, why), c.ok);
    EXPECT_EQ(why, c.why);
    EXPECT_EQ(p.agcms, c.ok ? c.wantagc : 7);
    if (c.ok) {
      EXPECT_EQ(p.tpower, c.wanttpow);
      EXPECT_EQ(p.pclip, c.wantpclip);
      EXPECT_TRUE(p.balance);
    }
  }
  EXPECT_EQ(processingtext(0), "");
  EXPECT_EQ(processingtext(99.5), "99.5");
}

}  // namespace
}  // namespace tarnell::test
