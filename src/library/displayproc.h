// SPDX-License-Identifier: GPL-3.0-or-later
// Display processing: what the View menu's Display Processing applies to each
// trace's samples as they are plotted, before the gain, normalisation,
// divisor and clip of Change Graphics. Nothing here is written to any file.
//
// The steps run in this order on one trace (applytrace): AGC, t-power gain,
// trace balance, polarity reversal. The percentile clip is a page-wide value
// found over the processed traces of a page (percentileabs) and applied as a
// symmetric clip of every sample (clipsamples).
//
// Every function works in place and reads NaN and infinite samples as 0, as
// the plot draws them. Only agc allocates (one prefix sum per trace).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace tarnell {

struct DisplayProcessing {
  double agcms = 0;      // AGC window length in ms; 0: off
  double tpower = 0;     // t-power exponent 0..4; 0: off
  bool balance = false;  // each trace scaled to an RMS of 1 over the plotted window
  bool reverse = false;  // polarity reversed
  double pclip = 0;      // percentile clip in percent (0 < p <= 100); 0: off
  bool operator==(const DisplayProcessing&) const = default;
  // Any step is on.
  bool any() const { return agcms > 0 || tpower > 0 || balance || reverse || pclip > 0; }
  // A step that changes the trace's level (AGC or balance) is on, so the
  // picture no longer shows sample values.
  bool relevels() const { return agcms > 0 || balance; }
};

// Each sample divided by the RMS of the samples in a window of windowsamples
// centred on it (shortened at the trace's ends); a window of zeros leaves
// its sample 0. A window of 1 sample or fewer leaves the trace's signs.
void agc(std::span<float> s, int32_t windowsamples);

// Samples times t^power, t = t0 + k * dt in seconds (t0 the trace's first
// sample's time); a sample at a time of 0 or less becomes 0 (for power > 0).
void tpowergain(std::span<float> s, double t0, double dt, double power);

// The trace scaled to an RMS of 1 (a dead trace stays 0).
void balancetrace(std::span<float> s);
// The trace scaled so that the part `over` (a part of s) has an RMS of 1.
void balancetrace(std::span<float> s, std::span<const float> over);

// Every step of p but the percentile clip, in order, on one trace whose
// first sample is at t0 seconds, dt seconds apart; the balance takes the
// RMS of the samples [from, from + count) (the plotted window), the whole
// trace when count is 0.
void applytrace(const DisplayProcessing& p, std::span<float> s, double t0, double dt, size_t from = 0,
                size_t count = 0);

// The p-th percentile (nearest rank, 0 < p <= 100) of the absolute values
// given; scratch is overwritten. 0 for no values.
float percentileabs(std::vector<float>& scratch, double p);

// Every sample clamped to -clip..clip (clip > 0).
void clipsamples(std::span<float> s, float clip);

}  // namespace tarnell
