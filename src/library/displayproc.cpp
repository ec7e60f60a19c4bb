// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/displayproc.h"

#include <algorithm>
#include <cmath>

namespace tarnell {

namespace {

// NaN and infinity count as zero; otherwise a single one would spoil every later prefix sum in
// agc.
double finite(float x) { return std::isfinite(x) ? static_cast<double>(x) : 0.0; }

}  // namespace

// Divides each sample by the RMS of the window centred on it. Half the window lies on either side,
// so 4 and 5 both span five samples; near the ends the window shrinks and the mean uses the
// smaller count. The sums are taken before s is overwritten.
void agc(std::span<float> s, int32_t windowsamples) {
  const size_t n = s.size();
  if (n == 0) return;
  const size_t half = static_cast<size_t>(std::max<int32_t>(windowsamples, 1) / 2);
  // Prefix sums of the squares in long double: a window's sum is the
  // difference of two, exact enough for any dynamic range a trace holds.
  std::vector<long double> prefix(n + 1, 0.0L);
  for (size_t k = 0; k < n; ++k) prefix[k + 1] = prefix[k] + finite(s[k]) * finite(s[k]);
  for (size_t i = 0; i < n; ++i) {
    const size_t lo = i > half ? i - half : 0, hi = std::min(n - 1, i + half);
    const long double sum = prefix[hi + 1] - prefix[lo];
    const double ms = sum > 0 ? static_cast<double>(sum / static_cast<long double>(hi - lo + 1)) : 0.0;
    s[i] = ms > 0 ? static_cast<float>(finite(s[i]) / std::sqrt(ms)) : 0.0f;
  }
}

// Multiplies by t to the power: at t = 2 and power 2, by 4. Samples at or before time zero become
// 0.
void tpowergain(std::span<float> s, double t0, double dt, double power) {
  if (power <= 0) return;
  for (size_t k = 0; k < s.size(); ++k) {
    const double t = t0 + static_cast<double>(k) * dt;
    s[k] = t > 0 ? static_cast<float>(finite(s[k]) * std::pow(t, power)) : 0.0f;
  }
}

// The scale is complete before s is written, so over may be part of s. For {3, 4} the mean square
// is 12.5 and the scale about 0.283. An empty or silent window leaves s unchanged.
void balancetrace(std::span<float> s, std::span<const float> over) {
  long double sum = 0;
  for (float x : over) sum += finite(x) * finite(x);
  if (over.empty() || sum <= 0) return;
  const double scale = 1.0 / std::sqrt(static_cast<double>(sum / static_cast<long double>(over.size())));
  for (float& x : s) x = static_cast<float>(finite(x) * scale);
}

void balancetrace(std::span<float> s) { balancetrace(s, s); }

void applytrace(const DisplayProcessing& p, std::span<float> s, double t0, double dt, size_t from, size_t count) {
  // dt is in seconds: 500 ms at 0.004 gives 125 samples.
  if (p.agcms > 0 && dt > 0) agc(s, static_cast<int32_t>(std::lround(p.agcms / 1000.0 / dt)));
  if (p.tpower > 0) tpowergain(s, t0, dt, p.tpower);
  from = std::min(from, s.size());
  // A count of 0 means up to the end. Balancing follows the gains, so it measures the samples they
  // produced.
  count = count == 0 ? s.size() - from : std::min(count, s.size() - from);
  if (p.balance) balancetrace(s, s.subspan(from, count));
  if (p.reverse)
    for (float& x : s) x = -x;
}

// Overwrites scratch with absolute values and reorders it. With ten values, p = 95 gives rank 10,
// the largest; p = 0 is raised to rank 1, the smallest.
float percentileabs(std::vector<float>& scratch, double p) {
  if (scratch.empty()) return 0;
  for (float& x : scratch) x = std::isfinite(x) ? std::fabs(x) : 0.0f;
  p = std::clamp(p, 0.0, 100.0);
  // Nearest rank: the smallest value with at least p percent of the values at or below it.
  const double rank = std::ceil(p / 100.0 * static_cast<double>(scratch.size()));
  const size_t k = static_cast<size_t>(std::clamp(rank, 1.0, static_cast<double>(scratch.size()))) - 1;
  std::nth_element(scratch.begin(), scratch.begin() + static_cast<std::ptrdiff_t>(k), scratch.end());
  return scratch[k];
}

void clipsamples(std::span<float> s, float clip) {
  // Written this way so that a NaN clip also leaves the samples untouched, as zero does.
  if (!(clip > 0)) return;
  for (float& x : s) x = std::isfinite(x) ? std::clamp(x, -clip, clip) : 0.0f;
}

}  // namespace tarnell
