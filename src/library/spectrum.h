// SPDX-License-Identifier: GPL-3.0-or-later
// The amplitude spectrum of the traces on display.
//
// Each trace's samples over the plotted window are tapered with a Hann
// window and transformed (a real FFT); the spectrum is the mean over the
// traces of each trace's amplitude at each frequency, from 0 Hz to Nyquist
// in steps of 1 / (n * dt). It is given in dB relative to its largest value
// (0 dB there; a frequency of amplitude 0 is kMinusInfinityDb). A dead set of
// traces (all zero) gives every frequency kMinusInfinityDb.
//
// The transform plans are made on one thread at a time (the FFT library's
// planner is not thread-safe); the transforms themselves run anywhere.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace tarnell {

inline constexpr double kMinusInfinityDb = -200.0;

struct Spectrum {
  std::vector<double> hz;  // the frequencies, 0 .. Nyquist
  std::vector<double> db;  // the amplitude at each, in dB relative to the largest
  bool operator==(const Spectrum&) const = default;
};

// Makes and keeps the transform of one length; reused for every trace of a page.
class SpectrumPlan {
 public:
  explicit SpectrumPlan(int32_t n);
  ~SpectrumPlan();
  SpectrumPlan(const SpectrumPlan&) = delete;
  SpectrumPlan& operator=(const SpectrumPlan&) = delete;
  int32_t size() const { return n_; }
  // Adds the amplitude spectrum of one trace (its first size() samples,
  // zero-padded when shorter) to sum, which holds size() / 2 + 1 values.
  void accumulate(std::span<const float> samples, std::vector<double>& sum);

 private:
  int32_t n_;
  std::vector<float> taper_;
  float* in_ = nullptr;
  void* out_ = nullptr;  // the library's complex array
  void* plan_ = nullptr;
};

// The mean spectrum of the traces (each its samples over the plotted window),
// dt seconds between samples. n is the transform length (the longest trace).
Spectrum averagespectrum(const std::vector<std::span<const float>>& traces, double dt);

// A spectrum's sums turned into dB relative to their largest value.
Spectrum spectrumdb(const std::vector<double>& sum, int32_t n, double dt);

}  // namespace tarnell
