// SPDX-License-Identifier: GPL-3.0-or-later
// Display processing: AGC, t-power gain, balance, reversal and the
// percentile clip, each against a direct computation.
#include "library/displayproc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tarnell {
namespace {

// The AGC of sample i computed the slow way: the RMS of its window.
std::vector<float> slowagc(const std::vector<float>& in, int32_t window) {
  const int64_t n = static_cast<int64_t>(in.size()), half = std::max(window, 1) / 2;
  std::vector<float> out(in.size());
  for (int64_t i = 0; i < n; ++i) {
    double sum = 0;
    int64_t count = 0;
    for (int64_t k = std::max<int64_t>(0, i - half); k <= std::min(n - 1, i + half); ++k, ++count)
      sum += static_cast<double>(in[static_cast<size_t>(k)]) * in[static_cast<size_t>(k)];
    const double rms = std::sqrt(sum / static_cast<double>(count));
    out[static_cast<size_t>(i)] = rms > 0 ? static_cast<float>(in[static_cast<size_t>(i)] / rms) : 0.0f;
  }
  return out;
}

TEST(Agc, EachSampleIsDividedByTheRmsOfItsCentredWindowShortenedAtTheEnds) {
  // A decaying, sign-changing trace with a dead stretch in the middle.
  std::vector<float> trace(400);
  for (size_t k = 0; k < trace.size(); ++k)
    trace[k] = (k >= 150 && k < 260) ? 0.0f : static_cast<float>(std::sin(0.3 * k) * std::exp(-0.01 * k) * 1000.0);
  for (int32_t window : {1, 2, 5, 63, 64, 1000}) {
    std::vector<float> got = trace;
    agc(got, window);
    const std::vector<float> want = slowagc(trace, window);
    for (size_t k = 0; k < trace.size(); ++k)
      ASSERT_NEAR(got[k], want[k], 1e-4 * (1 + std::fabs(want[k]))) << "window " << window << " sample " << k;
  }
  // A window of zeros leaves its samples 0, and the result is level: the
  // loud start and the quiet end both come out near 1 in RMS.
  std::vector<float> got = trace;
  agc(got, 51);
  EXPECT_EQ(got[200], 0.0f);
  double early = 0, late = 0;
  for (size_t k = 0; k < 100; ++k) early += got[k] * got[k];
  for (size_t k = 290; k < 390; ++k) late += got[k] * got[k];
  EXPECT_NEAR(std::sqrt(early / 100), 1.0, 0.2);
  EXPECT_NEAR(std::sqrt(late / 100), 1.0, 0.2);
}

TEST(DisplaySteps, TPowerBalanceAndReversalMatchTheirFormulas) {
  // t-power: samples at t = 0.1 + 0.004 k s times t^2; a sample at t <= 0 is 0.
  std::vector<float> s(5, 2.0f);
  tpowergain(s, -0.004, 0.004, 2.0);
  EXPECT_EQ(s[0], 0.0f);
  EXPECT_EQ(s[1], 0.0f);
  EXPECT_FLOAT_EQ(s[2], static_cast<float>(2.0 * 0.004 * 0.004));
  EXPECT_FLOAT_EQ(s[4], static_cast<float>(2.0 * 0.012 * 0.012));
  // Balance: an RMS of 1; a dead trace stays dead.
  std::vector<float> b = {3, -4, 0, 0};
  balancetrace(b);
  EXPECT_FLOAT_EQ(b[0], 3.0f / 2.5f);
  EXPECT_FLOAT_EQ(b[1], -4.0f / 2.5f);
  std::vector<float> dead(4, 0.0f);
  balancetrace(dead);
  EXPECT_EQ(dead, std::vector<float>(4, 0.0f));
  // The steps in order: AGC before t-power (t-power is then visible), balance, reversal.
  DisplayProcessing p;
  p.tpower = 1;
  p.balance = true;
  p.reverse = true;
  std::vector<float> t = {1, 1, 1, 1};
  applytrace(p, t, 0.001, 0.001);  // t = 1..4 ms: 0.001, 0.002, 0.003, 0.004, then RMS 1, reversed
  const double rms = std::sqrt((1 + 4 + 9 + 16) / 4.0) * 0.001;
  for (size_t k = 0; k < t.size(); ++k)
    EXPECT_FLOAT_EQ(t[k], static_cast<float>(-(static_cast<double>(k) + 1) * 0.001 / rms));
  // NaN and infinite samples count as 0.
  std::vector<float> bad = {NAN, INFINITY, 2.0f};
  balancetrace(bad);
  EXPECT_EQ(bad[0], 0.0f);
  EXPECT_EQ(bad[1], 0.0f);
  EXPECT_FLOAT_EQ(bad[2], std::sqrt(3.0f));
}

TEST(PercentileClip, TheNearestRankOfTheAbsoluteValues) {
  struct Case {
    double p;
    float want;
  };
  // |values| sorted: 1..100
  std::vector<float> values;
  for (int k = 1; k <= 100; ++k) values.push_back(k % 2 ? static_cast<float>(k) : static_cast<float>(-k));
  for (const Case& c : {Case{99, 99}, Case{100, 100}, Case{50, 50}, Case{0.5, 1}, Case{99.5, 100}}) {
    std::vector<float> scratch = values;
    EXPECT_EQ(percentileabs(scratch, c.p), c.want) << c.p;
  }
  std::vector<float> none;
  EXPECT_EQ(percentileabs(none, 99), 0.0f);
  std::vector<float> s = {-5, 2, 7, NAN};
  clipsamples(s, 3);
  EXPECT_EQ(s, (std::vector<float>{-3, 2, 3, 0}));
}

}  // namespace
}  // namespace tarnell
