// SPDX-License-Identifier: GPL-3.0-or-later
// Display processing in the plot: AGC and t-power against a direct
// computation, the page's percentile clip, the colour bar and the spectrum
// of the traces on display.
#include "plot/displaypass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "plot/display.h"
#include "plotfixture.h"

namespace tarnell::test {
namespace {

constexpr int32_t L = kDensityLevels;

// A decaying sine of `hz` at 1 ms samples.
std::vector<float> decaying(int n, double hz, double amp, double decay) {
  std::vector<float> s(static_cast<size_t>(n));
  for (int k = 0; k < n; ++k)
    s[static_cast<size_t>(k)] =
        static_cast<float>(amp * std::exp(-decay * k) * std::sin(2 * std::numbers::pi * hz * k / 1000.0));
  return s;
}

class DisplayPassTest : public PlotTest {
 protected:
  // Density rows are deflections scaled to full colour (unclamped; the
  // painter clamps): with divisor 1, spacing 10 and no clip, a sample of x
  // gives the row round(x * L).
  DisplayPassTest() { v.view.density = true; }

  // The rows of the last trace painted against the samples they should show.
  void expectrows(const std::vector<float>& want) {
    const PlotState& p = v.plot;
    ASSERT_GT(p.nrows, 0);
    for (int32_t k = 1; k <= p.nrows; ++k) {
      const int64_t i = static_cast<int64_t>(p.startrow) + k;
      const double x = i >= 0 && i < static_cast<int64_t>(want.size()) ? want[static_cast<size_t>(i)] : 0.0;
      ASSERT_NEAR(p.tracerows[static_cast<size_t>(k)], x * L, 1.0) << "sample " << i;
    }
  }
};

TEST_F(DisplayPassTest, AgcAndTPowerInThePlotMatchADirectComputation) {
  const int n = 300;
  const std::vector<float> s = decaying(n, 25, 40.0, 0.01);
  struct Case {
    const char* name;
    double agcms, tpower;
    int16_t delay;  // word 55, ms
  };
  for (const Case& c : {Case{"AGC of 50 ms", 50, 0, 0}, Case{"t squared, 100 ms delay", 0, 2, 100},
                        Case{"AGC then t to the 0.5", 40, 0.5, 20}}) {
    SCOPED_TRACE(c.name);
    open(tracebytes(cdptrace(1, 1, s, true, 0, {{55, c.delay}})));
    v.view.proc = {};
    v.view.proc.agcms = c.agcms;
    v.view.proc.tpower = c.tpower;
    v.settings.endtime = n;
    next(v);
    // The direct computation: AGC as the RMS of a centred window of agcms
    // samples, shortened at the ends; then t^n with t from the trace's delay.
    std::vector<float> want(s);
    if (c.agcms > 0) {
      const int half = static_cast<int>(c.agcms) / 2;
      for (int i = 0; i < n; ++i) {
        double sum = 0;
        int count = 0;
        for (int k = std::max(0, i - half); k <= std::min(n - 1, i + half); ++k, ++count) sum += double(s[k]) * s[k];
        want[static_cast<size_t>(i)] = static_cast<float>(s[static_cast<size_t>(i)] / std::sqrt(sum / count));
      }
    }
    if (c.tpower > 0)
      for (int i = 0; i < n; ++i)
        want[static_cast<size_t>(i)] *= static_cast<float>(std::pow((c.delay + i) / 1000.0, c.tpower));
    expectrows(want);
    lclose(v.file.datafile);
  }
}

TEST_F(DisplayPassTest, ThePercentileClipIsTakenOverThePageAndLeavesTheFileWhereItStood) {
  // Two gathers: the page is the first gather's three traces, whose absolute
  // values are 0..99 (and those of the second gather, 1000 and more, do not count).
  std::string bytes;
  for (int k = 1; k <= 3; ++k) {
    std::vector<float> s(40);
    for (size_t i = 0; i < s.size(); ++i)
      s[i] = static_cast<float>((k - 1) * 33 + static_cast<int>(i) % 33) * (i % 2 ? -1.0f : 1.0f);
    bytes += tracebytes(cdptrace(1, k, s, k == 3));
  }
  for (int k = 1; k <= 2; ++k) bytes += tracebytes(cdptrace(2, k, std::vector<float>(40, 1000.0f + k), k == 2));
  open(bytes);
  v.view.proc.pclip = 50;
  v.settings.endtime = 40;
  next(v);
  EXPECT_EQ(v.plot.plotted.size(), 3u);
  // Nearest rank over the samples the page plots (its window of each trace).
  const SampleWindow w = plottedwindow(v, 40);
  ASSERT_GT(w.end - w.first, 30);
  std::vector<float> all;
  for (int k = 1; k <= 3; ++k)
    for (int i = w.first; i < w.end; ++i) all.push_back(static_cast<float>((k - 1) * 33 + i % 33));
  std::sort(all.begin(), all.end());
  EXPECT_EQ(v.plot.pclipvalue, all[(all.size() + 1) / 2 - 1]);
  // The clipped samples paint at the clip at most.
  int32_t most = 0;
  for (int32_t k = 1; k <= v.plot.nrows; ++k) most = std::max(most, std::abs(v.plot.tracerows[static_cast<size_t>(k)]));
  EXPECT_EQ(most, static_cast<int32_t>(std::lround(v.plot.pclipvalue * L)));
  // The next page is the second gather, clipped by its own value.
  next(v);
  EXPECT_EQ(v.plot.plotted.size(), 2u);
  EXPECT_EQ(v.plot.pclipvalue, 1001.0f);
  lclose(v.file.datafile);
}

TEST_F(DisplayPassTest, TheColourBarRunsFromFullPositiveToFullNegativeWithItsLabels) {
  struct Case {
    const char* name;
    int16_t normalize;
    float gain;
    double agc;
    std::vector<std::string> labels;
  };
  const Case cases[] = {
      {"sample values at 0 dB", 0, 0, 0, {"1", "0", "-1"}},
      {"sample values at +6.0206 dB", 0, 6.0206f, 0, {"0.5", "0", "-0.5"}},
      {"normalised: a fraction of full colour", 1, 0, 0, {"+1", "0", "-1"}},
      {"AGC: a fraction of full colour", 0, 0, 20, {"+1", "0", "-1"}},
  };
  v.picture1.setWidth(400);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    open(tracebytes(cdptrace(1, 1, decaying(400, 30, 1, 0), true)));
    v.settings.normalize = c.normalize;
    v.settings.normdivisor = c.gain;
    v.view.proc = {};
    v.view.proc.agcms = c.agc;
    v.view.colorbar = true;
    v.view.colormap = static_cast<int16_t>(ColorMap::BlueWhiteRed);
    next(v);
    EXPECT_EQ(colorbarlabels(v), c.labels);
    const std::vector<std::string> t = texts();
    for (const auto& label : c.labels) EXPECT_NE(std::find(t.begin(), t.end(), label), t.end()) << label;
    // The bar's column: its top row full positive, its bottom row full negative.
    const int x = v.picture1.width() - 6 - 8;
    int top = -1, bottom = -1;
    for (int y = 0; y < v.picture1.height(); ++y) {
      if (v.picture1.pixel(x, y) == densitytable(ColorMap::BlueWhiteRed)[2 * L]) top = top < 0 ? y : top;
      if (v.picture1.pixel(x, y) == densitytable(ColorMap::BlueWhiteRed)[0]) bottom = y;
    }
    EXPECT_GE(top, 0);
    EXPECT_GT(bottom, top + 100);
    lclose(v.file.datafile);
  }
  // Off, or without density: no bar.
  open(tracebytes(cdptrace(1, 1, decaying(400, 30, 1, 0), true)));
  v.view.density = false;
  next(v);
  for (int y = 0; y < v.picture1.height(); ++y)
    ASSERT_NE(v.picture1.pixel(v.picture1.width() - 14, y), densitytable(ColorMap::BlueWhiteRed)[2 * L]);
}

TEST_F(DisplayPassTest, TheSpectrumOfAFortyHertzGatherPeaksAtFortyHertz) {
  std::string bytes;
  for (int k = 1; k <= 4; ++k) bytes += tracebytes(cdptrace(1, k, decaying(500, 40, k, 0), k == 4));
  open(bytes);
  v.plot.keepsamples = true;
  v.settings.endtime = 500;
  next(v);
  ASSERT_EQ(v.plot.pagesamples.size(), 4u);
  const Spectrum s = plotspectrum(v);
  ASSERT_FALSE(s.db.empty());
  const size_t peak = static_cast<size_t>(std::max_element(s.db.begin(), s.db.end()) - s.db.begin());
  EXPECT_NEAR(s.hz[peak], 40.0, 1.0);
  EXPECT_NEAR(s.hz.back(), 500.0, 1.5);  // Nyquist of 1 ms samples (the window's 499 samples)
  const std::string csv = spectrumcsv(s);
  EXPECT_EQ(csv.rfind("Frequency (Hz),Average amplitude (dB)\n0,", 0), 0u);
  EXPECT_EQ(static_cast<size_t>(std::count(csv.begin(), csv.end(), '\n')), s.hz.size() + 1);
  EXPECT_EQ(tracespectrum(v, 3).hz.size(), s.hz.size());
  lclose(v.file.datafile);
}

}  // namespace
}  // namespace tarnell::test
