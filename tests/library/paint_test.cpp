// SPDX-License-Identifier: GPL-3.0-or-later
// normaltot and rapidpaintint: resampling, scaling, clipping and drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "library/proclib.h"

namespace tarnell {
namespace {

// normaltot with normalisation off, divisor 10, spacing 10 and 0 dB: a
// sample's value is its deflection in pixels.
std::vector<int32_t> unitrows(const std::vector<float>& s, double spr, int32_t nrows, int32_t startrow,
                              int32_t clipamp = 0) {
  std::vector<int32_t> rows(nrows, -777);
  normaltot(s.data(), rows.data(), spr, nrows, startrow, static_cast<int32_t>(s.size()), clipamp, 0, 10.0f, 10.0f,
            0.0f);
  return rows;
}

struct ResampleCase {
  const char* name;
  std::vector<float> samples;
  double spr;
  int32_t startrow;
  std::vector<int32_t> rows;
};

TEST(Normaltot, ResamplesRowsByInterpolationOrByTheLargestMagnitude) {
  const std::vector<ResampleCase> cases = {
      // Row k lies at sample position (startrow + k) * spr.
      {"one row per sample", {1, 2, 3, 4}, 1.0, -1, {1, 2, 3, 4}},
      {"start row skips samples", {1, 2, 3, 4}, 1.0, 1, {3, 4, 0, 0}},
      {"stretch interpolates", {0, 10, -10}, 0.5, -1, {0, 5, 10, 0, -10, 0}},
      {"stretch by four", {0, 8}, 0.25, -1, {0, 2, 4, 6, 8}},
      {"compress keeps the peak with its sign", {1, 2, -9, 3, 4, 5, 0, 0, 7}, 3.0, -1, {-9, 5, 7}},
      {"compress by 1.5 uses every sample once", {1, -6, 2, 3, 5, 4}, 1.5, -1, {-6, 2, 5, 4}},
      {"rows beyond the trace are flat", {5}, 2.0, -1, {5, 0, 0}},
      {"rows before the trace are flat", {5, 6}, 1.0, -3, {0, 0, 5, 6}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(unitrows(c.samples, c.spr, static_cast<int32_t>(c.rows.size()), c.startrow), c.rows) << c.name;
  }
}

TEST(Normaltot, FullScaleAtZeroDecibelsDeflectsOneTraceSpacing) {
  std::vector<float> s = {0, 250, -500, 125};
  std::vector<int32_t> rows(4);
  // Normalised: the trace's own peak is full scale; the divisor does not matter.
  for (float divisor : {1.0f, 1000.0f}) {
    normaltot(s.data(), rows.data(), 1.0, 4, -1, 4, 0, 1, 12.0f, divisor, 0.0f);
    EXPECT_EQ(rows, (std::vector<int32_t>{0, 6, -12, 3})) << divisor;
  }
  // Not normalised: the divisor is full scale.
  normaltot(s.data(), rows.data(), 1.0, 4, -1, 4, 0, 0, 12.0f, 1000.0f, 0.0f);
  EXPECT_EQ(rows, (std::vector<int32_t>{0, 3, -6, 2}));
  // 20 dB is ten times the deflection, -20 dB a tenth.
  normaltot(s.data(), rows.data(), 1.0, 4, -1, 4, 0, 1, 10.0f, 1.0f, 20.0f);
  EXPECT_EQ(rows, (std::vector<int32_t>{0, 50, -100, 25}));
  normaltot(s.data(), rows.data(), 1.0, 4, -1, 4, 0, 1, 200.0f, 1.0f, -20.0f);
  EXPECT_EQ(rows, (std::vector<int32_t>{0, 10, -20, 5}));
}

TEST(Normaltot, ClipAmplitudeLimitsTheDeflectionBothWays) {
  EXPECT_EQ(unitrows({1, 30, -30, -4}, 1.0, 4, -1, 5), (std::vector<int32_t>{1, 5, -5, -4}));
  // A negative clip amplitude clips nothing.
  EXPECT_EQ(unitrows({1, 30, -30}, 1.0, 3, -1, -5), (std::vector<int32_t>{1, 30, -30}));
  // The largest clip amplitude limits a huge sample to a bounded swing, sign kept.
  auto wide = unitrows({1e30f, -1e30f}, 1.0, 2, -1, std::numeric_limits<int32_t>::max());
  EXPECT_GT(wide[0], 100000);
  EXPECT_LT(wide[1], -100000);
}

TEST(Normaltot, NanInfinityAndHugeSamplesGiveBoundedWholePixels) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::vector<float> s = {nan, inf, -inf, 1e30f, -1e30f, 3};
  // Clipped: every wild sample ends at the clip amplitude, NaN flat.
  EXPECT_EQ(unitrows(s, 1.0, 6, -1, 7), (std::vector<int32_t>{0, 7, -7, 7, -7, 3}));
  // Unclipped: bounded far beyond any raster, signs kept.
  auto rows = unitrows(s, 1.0, 6, -1);
  EXPECT_EQ(rows[0], 0);
  EXPECT_GT(rows[1], 100000);
  EXPECT_LT(rows[2], -100000);
  EXPECT_EQ(rows[5], 3);
  // Stretched and compressed through the same samples.
  for (int32_t v : unitrows(s, 0.3, 20, -1)) EXPECT_LE(std::abs(v), 1000000);
  for (int32_t v : unitrows(s, 2.5, 4, -1)) EXPECT_LE(std::abs(v), 1000000);
  // Normalised: the peak ignores NaN and infinities, so the finite samples
  // keep their shape.
  std::vector<float> t = {inf, 5, -10, nan};
  std::vector<int32_t> out(4);
  normaltot(t.data(), out.data(), 1.0, 4, -1, 4, 0, 1, 10.0f, 1.0f, 0.0f);
  EXPECT_EQ(out[1], 5);
  EXPECT_EQ(out[2], -10);
  EXPECT_EQ(out[3], 0);
}

TEST(Normaltot, FlatTraceOrUnusableGeometryPaintsFlat) {
  std::vector<int32_t> rows(3, 9);
  std::vector<float> zeros(3, 0.0f);
  normaltot(zeros.data(), rows.data(), 1.0, 3, 0, 3, 0, 1, 10.0f, 1.0f, 0.0f);
  EXPECT_EQ(rows, (std::vector<int32_t>{0, 0, 0}));
  std::vector<float> s = {4, 4, 4};
  for (double spr : {0.0, -1.0, std::nan("")}) {
    rows.assign(3, 9);
    normaltot(s.data(), rows.data(), spr, 3, 0, 3, 0, 0, 10.0f, 10.0f, 0.0f);
    EXPECT_EQ(rows, (std::vector<int32_t>{0, 0, 0})) << spr;
  }
  rows.assign(3, 9);
  normaltot(s.data(), rows.data(), 1.0, 3, -1, 3, 0, 0, 10.0f, 0.0f, 0.0f);  // divisor 0
  EXPECT_EQ(rows, (std::vector<int32_t>{0, 0, 0}));
  // A huge start row reads nothing outside the samples.
  rows.assign(3, 9);
  normaltot(s.data(), rows.data(), 1000.0, 3, 2000000000, 3, 0, 0, 10.0f, 10.0f, 0.0f);
  EXPECT_EQ(rows, (std::vector<int32_t>{0, 0, 0}));
}

// A small white raster with a black pen.
struct Raster {
  static constexpr uint32_t kWhite = 0xFFFFFFFFu, kPen = 0xFF000000u;
  Raster(int w, int h) : bits(static_cast<size_t>(w) * h, kWhite) {
    dc.bits = bits.data();
    dc.width = w;
    dc.height = h;
    dc.stride = w;
    dc.pen = kPen;
  }
  bool ink(int x, int y) const { return bits[static_cast<size_t>(y) * dc.width + x] == kPen; }
  int inkcount() const {
    int n = 0;
    for (uint32_t p : bits) n += p == kPen;
    return n;
  }
  std::vector<uint32_t> bits;
  DeviceContext dc;
};

TEST(Rapidpaintint, WiggleRunsThroughEachRowsDeflection) {
  Raster r(40, 12);
  std::vector<int32_t> rows = {0, 3, 6, 3, 0, -3, -6, -3, 0};
  MoveToEx(&r.dc, 20, 1);
  rapidpaintint(rows.data(), &r.dc, 20, 2, static_cast<int32_t>(rows.size()), 0, 1.0f);
  for (size_t k = 0; k + 1 < rows.size(); ++k) EXPECT_TRUE(r.ink(20 + rows[k], 2 + static_cast<int>(k))) << k;
  // No fill without the fill flag: row 4 (deflection 6) has ink only near x = 26.
  for (int x = 20; x < 24; ++x) EXPECT_FALSE(r.ink(x, 4)) << x;
  // The current position ends on the last row's point.
  EXPECT_EQ(r.dc.curx, 20);
  EXPECT_EQ(r.dc.cury, 10);
}

TEST(Rapidpaintint, FillPaintsOnlyThePositiveSideFromTheZeroLine) {
  Raster r(40, 12);
  std::vector<int32_t> rows = {0, 3, 6, 3, 0, -3, -6, -3, 0};
  MoveToEx(&r.dc, 20, 1);
  rapidpaintint(rows.data(), &r.dc, 20, 2, static_cast<int32_t>(rows.size()), 1, 1.0f);
  // Positive rows solid from x to x + deflection.
  for (int x = 20; x <= 26; ++x) EXPECT_TRUE(r.ink(x, 4)) << x;
  for (int x = 20; x <= 23; ++x) EXPECT_TRUE(r.ink(x, 3)) << x;
  // Negative rows: the wiggle only, nothing between it and the zero line.
  for (int x = 16; x < 20; ++x) EXPECT_FALSE(r.ink(x, 8)) << x;
  EXPECT_TRUE(r.ink(14, 8));
  // Nothing right of the largest swing or left of the smallest.
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 14; ++x) EXPECT_FALSE(r.ink(x, y));
    for (int x = 27; x < 40; ++x) EXPECT_FALSE(r.ink(x, y));
  }
}

TEST(Rapidpaintint, DrawingIsClippedToTheRaster) {
  Raster r(10, 6);
  std::vector<int32_t> rows(20, 1000000);
  rows[3] = -1000000;
  // Traces far left, far right, above and below: written only inside.
  for (int x : {-2000000000, -5, 0, 9, 12, 2000000000}) {
    for (int y0 : {-2000000000, -10, 0, 4, 100}) {
      MoveToEx(&r.dc, x, y0 - 1);
      rapidpaintint(rows.data(), &r.dc, x, y0, 20, 1, 1.0f);
    }
  }
  EXPECT_GT(r.inkcount(), 0);
  // A trace right of the raster with positive swings only never comes back in.
  Raster q(10, 6);
  std::vector<int32_t> pos(6, 5);
  MoveToEx(&q.dc, 12, 0);
  rapidpaintint(pos.data(), &q.dc, 12, 1, 6, 1, 1.0f);
  EXPECT_EQ(q.inkcount(), 0);
}

}  // namespace
}  // namespace tarnell
