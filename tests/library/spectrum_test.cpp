// SPDX-License-Identifier: GPL-3.0-or-later
// The average amplitude spectrum.
#include "library/spectrum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>
#include <vector>

namespace tarnell {
namespace {

std::vector<float> sine(double hz, double dt, int n, double amp, double phase = 0) {
  std::vector<float> s(static_cast<size_t>(n));
  for (int k = 0; k < n; ++k)
    s[static_cast<size_t>(k)] = static_cast<float>(amp * std::sin(2 * std::numbers::pi * hz * k * dt + phase));
  return s;
}

size_t peak(const Spectrum& s) {
  return static_cast<size_t>(std::max_element(s.db.begin(), s.db.end()) - s.db.begin());
}

TEST(Spectrum, AFortyHertzSinePeaksAtFortyHertzUpToNyquist) {
  const double dt = 0.004;  // Nyquist 125 Hz
  const std::vector<float> a = sine(40, dt, 500, 1.0), b = sine(40, dt, 500, 3.0, 1.0);
  const Spectrum s = averagespectrum({std::span<const float>(a), std::span<const float>(b)}, dt);
  ASSERT_EQ(s.hz.size(), 251u);
  EXPECT_DOUBLE_EQ(s.hz.front(), 0.0);
  EXPECT_DOUBLE_EQ(s.hz.back(), 125.0);
  EXPECT_NEAR(s.hz[peak(s)], 40.0, 0.5);
  EXPECT_DOUBLE_EQ(s.db[peak(s)], 0.0);
  // Far from the peak the taper keeps the leakage low.
  EXPECT_LT(s.db[static_cast<size_t>(100 / 0.5)], -60.0);
}

TEST(Spectrum, TheMeanOfEachTracesAmplitudeNotOfTheirSum) {
  // Two 10 Hz sines of opposite sign would cancel in a sum of the traces, not
  // in the mean of their spectra; a 60 Hz trace of half their amplitude then
  // stands 12 dB under them (mean amplitudes 4/3 against 1/3).
  const double dt = 0.002;
  const std::vector<float> a = sine(10, dt, 1000, 2.0), b = sine(60, dt, 1000, 1.0), c = sine(10, dt, 1000, -2.0);
  const Spectrum s =
      averagespectrum({std::span<const float>(a), std::span<const float>(b), std::span<const float>(c)}, dt);
  const size_t k10 = static_cast<size_t>(std::lround(10 * 1000 * dt)),
               k60 = static_cast<size_t>(std::lround(60 * 1000 * dt));
  EXPECT_DOUBLE_EQ(s.db[k10], 0.0);
  EXPECT_NEAR(s.db[k60], 20 * std::log10(1.0 / 4.0), 0.2);  // mean of |A| at 10 Hz is (2+0+2)/3, at 60 Hz 1/3
  // Dead traces: every frequency at the floor.
  const std::vector<float> zero(64, 0.0f);
  const Spectrum d = averagespectrum({std::span<const float>(zero)}, dt);
  EXPECT_TRUE(std::all_of(d.db.begin(), d.db.end(), [](double x) { return x == kMinusInfinityDb; }));
}

}  // namespace
}  // namespace tarnell
