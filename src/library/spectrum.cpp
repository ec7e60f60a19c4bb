// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/spectrum.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>

namespace tarnell {

namespace {

// One mutex serves every SpectrumPlan in the process, for making and for destroying plans, because
// FFTW's planner keeps global state.
std::mutex& plannerlock() {
  static std::mutex m;
  return m;
}

}  // namespace

// A length below 1 becomes 1. The taper is symmetric, 0 at both ends: n = 5 gives 0, 0.5, 1, 0.5,
// 0. A length of 1 would divide by zero, so its weight is 1.
SpectrumPlan::SpectrumPlan(int32_t n) : n_(std::max<int32_t>(n, 1)), taper_(static_cast<size_t>(n_)) {
  for (int32_t k = 0; k < n_; ++k)
    taper_[static_cast<size_t>(k)] =
        n_ > 1 ? static_cast<float>(0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * k / (n_ - 1))) : 1.0f;
  std::lock_guard<std::mutex> lock(plannerlock());
  in_ = fftwf_alloc_real(static_cast<size_t>(n_));
  fftwf_complex* out = fftwf_alloc_complex(static_cast<size_t>(n_ / 2 + 1));
  out_ = out;
  // The plan is bound to these two arrays, so they must live as long as it does.
  plan_ = fftwf_plan_dft_r2c_1d(n_, in_, out, FFTW_ESTIMATE);
}

SpectrumPlan::~SpectrumPlan() {
  std::lock_guard<std::mutex> lock(plannerlock());
  if (plan_) fftwf_destroy_plan(static_cast<fftwf_plan>(plan_));
  fftwf_free(in_);
  fftwf_free(out_);
}

// Works in the plan's own arrays, so two threads must not share one SpectrumPlan here.
void SpectrumPlan::accumulate(std::span<const float> samples, std::vector<double>& sum) {
  const size_t n = static_cast<size_t>(n_), m = std::min(n, samples.size());
  // One NaN or infinity would spread to every frequency, so it counts as 0.
  for (size_t k = 0; k < m; ++k) in_[k] = std::isfinite(samples[k]) ? samples[k] * taper_[k] : 0.0f;
  // The array still holds the previous trace; a shorter one must not inherit its tail.
  std::fill(in_ + m, in_ + n, 0.0f);
  fftwf_execute(static_cast<fftwf_plan>(plan_));
  const auto* out = static_cast<const fftwf_complex*>(out_);
  sum.resize(n / 2 + 1, 0.0);
  for (size_t k = 0; k <= n / 2; ++k)
    sum[k] += std::hypot(static_cast<double>(out[k][0]), static_cast<double>(out[k][1]));
}

Spectrum spectrumdb(const std::vector<double>& sum, int32_t n, double dt) {
  Spectrum s;
  const double top = sum.empty() ? 0.0 : *std::max_element(sum.begin(), sum.end());
  for (size_t k = 0; k < sum.size(); ++k) {
    // With n = 1000 and dt = 0.002, step 1 is 0.5 Hz and step 500 is 250 Hz.
    s.hz.push_back(dt > 0 ? static_cast<double>(k) / (n * dt) : 0.0);
    s.db.push_back(top > 0 && sum[k] > 0 ? std::max(kMinusInfinityDb, 20.0 * std::log10(sum[k] / top))
                                         : kMinusInfinityDb);
  }
  return s;
}

Spectrum averagespectrum(const std::vector<std::span<const float>>& traces, double dt) {
  size_t n = 0;
  for (const auto& t : traces) n = std::max(n, t.size());
  // Without this, spectrumdb would compute 0 / 0 for the first frequency.
  if (n == 0) return {};
  SpectrumPlan plan(static_cast<int32_t>(n));
  std::vector<double> sum(n / 2 + 1, 0.0);
  for (const auto& t : traces) plan.accumulate(t, sum);
  // The mean: dB relative to the largest value is the same for the sum.
  return spectrumdb(sum, static_cast<int32_t>(n), dt);
}

}  // namespace tarnell
