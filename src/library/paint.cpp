// SPDX-License-Identifier: GPL-3.0-or-later
// Trace painting: turning a trace into one deflection per image row
// (normaltot) and drawing those deflections as a wiggle with optional
// variable-area fill (rapidpaintint).
//
// normaltot, the arithmetic:
//   Row element k (k = 1..nrows, stored in rows[k-1]) is record row
//   startrow + k, whose time lies at sample position p = (startrow + k) *
//   samplesperrow, counted in samples from the trace's first sample.
//   - Stretching (samplesperrow <= 1, a row is shorter than a sample): the
//     value is the linear interpolation between the two samples around p.
//   - Compressing (samplesperrow > 1, a row spans several samples): the row
//     owns the samples i with p <= i < p + samplesperrow (every sample belongs
//     to exactly one row) and keeps the one of largest magnitude, sign and
//     all, so that peaks survive the compression.
//   Positions before the first or after the last sample give 0.
//   The value is then scaled by
//       g = 10^(gain/20) * spacing / norm,
//   where norm is the trace's own peak (largest finite magnitude of its nsamp
//   samples) when normalize is on, and divisor when it is off; at 0 dB a
//   full-scale sample therefore deflects exactly one trace spacing. A trace of
//   zeros (or a zero, NaN or infinite divisor) paints flat. When clipamp > 0
//   the deflection is limited to +-clipamp pixels; otherwise to +-kMaxSwing
//   (far beyond any raster, small enough for every later sum). It is stored
//   as a whole number of pixels, rounded to the nearest (halves away from 0).
//   NaN gives 0 and infinities the limit: every value is clamped in float
//   before the conversion, so no float-to-int conversion is ever undefined.
//
// rapidpaintint draws the polyline from the device context's current position
// through (x + rows[k-1] * scale, y0 + k - 1), k = 1..nrows, in the pen colour
// (line ends excluded, as a line-to does), and with fill set paints the
// positive deflections solid: on each row the span from the zero line x to
// x + deflection. All drawing is clipped to the raster.
//
// Both run once per painted trace: each row is touched once, nothing is
// allocated, the row loops have no library calls and only predictable branches.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "library/proclib.h"

namespace tarnell {

namespace {

constexpr float kMaxSwing = 1.0e6f;

// The nearest whole number of pixels of a deflection limited to +-lim.
inline int32_t topixel(float d, float lim) {
  d = (d == d) ? d : 0.0f;  // NaN paints flat
  d = d < lim ? d : lim;
  d = d > -lim ? d : -lim;
  return static_cast<int32_t>(d + std::copysign(0.5f, d));
}

// The largest finite magnitude among the samples (0 when there is none).
float tracepeak(const float* s, int32_t n) {
  float peak = 0.0f;
  for (int32_t i = 0; i < n; ++i) {
    float a = std::fabs(s[i]);
    a = a <= std::numeric_limits<float>::max() ? a : 0.0f;  // NaN and infinities ignored
    peak = a > peak ? a : peak;
  }
  return peak;
}

// Sample positions are clamped to this neighbourhood of the trace before any
// conversion, so a wild geometry can neither overflow nor read outside it.
inline double clamppos(double p, int32_t nsamp) {
  p = p > -2.0 ? p : -2.0;
  p = p < nsamp + 2.0 ? p : nsamp + 2.0;
  return p;
}

// The smallest whole number >= p (p within clamppos's range).
inline int64_t ceilpos(double p) {
  int64_t c = static_cast<int64_t>(p);
  return c + (static_cast<double>(c) < p ? 1 : 0);
}

// Fills pixels [xa, xb] (any order) of row y, clipped to the raster.
inline void span(DeviceContext& dc, int64_t y, int64_t xa, int64_t xb, uint32_t pen) {
  if (y < 0 || y >= dc.height) return;
  if (xa > xb) {
    int64_t t = xa;
    xa = xb;
    xb = t;
  }
  if (xa < 0) xa = 0;
  if (xb >= dc.width) xb = dc.width - 1;
  uint32_t* row = dc.bits + y * static_cast<int64_t>(dc.stride);
  for (int64_t x = xa; x <= xb; ++x) row[x] = pen;
}

// The segment from (a, y) to (b, y + 1) without its end point, as a line-to
// draws it: the first half of the run on row y, the rest on row y + 1.
inline void step(DeviceContext& dc, int64_t a, int64_t b, int64_t y, uint32_t pen) {
  int64_t n = b >= a ? b - a : a - b;
  int64_t s = b >= a ? 1 : -1;
  if (n <= 1) {
    span(dc, y, a, a, pen);
    return;
  }
  int64_t h = (n + 1) / 2;
  span(dc, y, a, a + s * (h - 1), pen);
  span(dc, y + 1, a + s * h, a + s * (n - 1), pen);
}

// Pixels [a, b] of a row known to lie inside the raster. Spans are mostly a
// few pixels long: they are written as two overlapping stores of 2, 4 or 8
// pixels (eight at a time before that), never pixel by pixel.
inline void hspan(uint32_t* row, int64_t a, int64_t b, uint32_t pen) {
  uint32_t* p = row + a;
  const int64_t n = b - a + 1;
  auto put = [pen](uint32_t* q, auto width) {
    uint32_t v[decltype(width)::value];
    for (uint32_t& e : v) e = pen;
    std::memcpy(q, v, sizeof v);
  };
  if (n >= 8) {
    uint32_t* const e = p + n - 8;
    for (; p < e; p += 8) put(p, std::integral_constant<int, 8>{});
    put(e, std::integral_constant<int, 8>{});
  } else if (n >= 4) {
    put(p, std::integral_constant<int, 4>{});
    put(p + n - 4, std::integral_constant<int, 4>{});
  } else if (n >= 2) {
    put(p, std::integral_constant<int, 2>{});
    put(p + n - 2, std::integral_constant<int, 2>{});
  } else if (n == 1) {
    *p = pen;
  }
}

// step() on the rows `row` and `below`, both inside the raster, as are a and b.
inline void hstep(uint32_t* row, uint32_t* below, int64_t a, int64_t b, uint32_t pen) {
  if (b >= a) {
    int64_t n = b - a;
    if (n <= 1) {
      row[a] = pen;
      return;
    }
    int64_t h = (n + 1) / 2;
    hspan(row, a, a + h - 1, pen);
    hspan(below, a + h, b - 1, pen);
  } else {
    int64_t n = a - b;
    if (n <= 1) {
      row[a] = pen;
      return;
    }
    int64_t h = (n + 1) / 2;
    hspan(row, a - h + 1, a, pen);
    hspan(below, b + 1, a - h, pen);
  }
}

}  // namespace

int32_t normaltot(const float* samples, int32_t* rows, double samplesperrow, int32_t nrows, int32_t startrow,
                  int32_t nsamp, int32_t clipamp, int32_t normalize, float spacing, float divisor, float gain) {
  if (!rows || nrows <= 0) return 0;
  if (nsamp < 0 || !samples) nsamp = 0;
  const float norm = normalize != 0 ? tracepeak(samples, nsamp) : divisor;
  float g = static_cast<float>(std::pow(10.0, static_cast<double>(gain) / 20.0) * spacing / norm);
  if (!(std::fabs(g) <= std::numeric_limits<float>::max())) g = 0.0f;  // zero or bad norm: flat
  // A clip amplitude beyond kMaxSwing limits nothing more and would overflow the conversion.
  const float lim = clipamp > 0 && clipamp < kMaxSwing ? static_cast<float>(clipamp) : kMaxSwing;
  const bool usable = nsamp > 0 && samplesperrow > 0 && samplesperrow <= 1.0e12;
  if (!usable) {
    for (int32_t k = 0; k < nrows; ++k) rows[k] = 0;
    return 0;
  }
  const int32_t last = nsamp - 1;
  if (samplesperrow == 1.0) {
    // One row per sample (the usual scale): row k is sample startrow + k.
    const int64_t first = std::max<int64_t>(1, -static_cast<int64_t>(startrow));
    const int64_t end = std::min<int64_t>(nrows, static_cast<int64_t>(last) - startrow);
    int64_t k = 1;
    for (; k < first && k <= nrows; ++k) rows[k - 1] = 0;
    for (; k <= end; ++k) rows[k - 1] = topixel(samples[startrow + k] * g, lim);
    for (; k <= nrows; ++k) rows[k - 1] = 0;
  } else if (samplesperrow < 1.0) {
    for (int32_t k = 1; k <= nrows; ++k) {
      double p = clamppos(rowposition(startrow, k, samplesperrow), nsamp);
      float v = 0.0f;
      if (p >= 0.0 && p <= last) {
        int32_t i = static_cast<int32_t>(p);
        int32_t j = i < last ? i + 1 : last;
        float f = static_cast<float>(p - i);
        v = samples[i] + (samples[j] - samples[i]) * f;
        v = f == 0.0f ? samples[i] : v;  // exact on a sample, even beside an infinity
      }
      rows[k - 1] = topixel(v * g, lim);
    }
  } else {
    int64_t lo = ceilpos(clamppos(rowposition(startrow, 1, samplesperrow), nsamp));
    for (int32_t k = 1; k <= nrows; ++k) {
      int64_t hi = ceilpos(clamppos(rowposition(startrow, k + 1, samplesperrow), nsamp));
      int64_t a = lo < 0 ? 0 : lo;
      int64_t b = hi > nsamp ? nsamp : hi;
      float best = 0.0f, bestabs = 0.0f;
      for (int64_t i = a; i < b; ++i) {
        float m = std::fabs(samples[i]);
        bool more = m > bestabs;  // NaN never wins
        best = more ? samples[i] : best;
        bestabs = more ? m : bestabs;
      }
      rows[k - 1] = topixel(best * g, lim);
      lo = hi;
    }
  }
  return nrows;
}

int32_t rapidpaintint(const int32_t* rows, DeviceContext* hdc, int32_t x, int32_t y0, int32_t nrows, int32_t fill,
                      float scale) {
  if (!hdc || !hdc->bits || !rows || nrows <= 0) return 0;
  DeviceContext& dc = *hdc;
  const uint32_t pen = dc.pen;
  const bool scaled = scale != 1.0f;
  auto deflection = [&](int32_t k) -> int64_t {
    return scaled ? topixel(static_cast<float>(rows[k]) * scale, kMaxSwing) : rows[k];
  };
  auto toint = [](int64_t v) {
    return static_cast<int>(v < -2000000000 ? -2000000000 : (v > 2000000000 ? 2000000000 : v));
  };
  const int64_t zx = x;
  // First segment: from wherever the current position is to the first row.
  int64_t px = zx + deflection(0);
  LineTo(&dc, toint(px), y0);
  // Rows outside the raster are neither drawn nor filled; the wiggle's
  // segments need the rows from just above the raster to its last row.
  int64_t ylast = static_cast<int64_t>(y0) + nrows - 1;
  int64_t kfrom = -1 - static_cast<int64_t>(y0);           // row index of y = -1
  int64_t kto = static_cast<int64_t>(dc.height) - 1 - y0;  // row index of the last raster row
  if (kfrom < 0) kfrom = 0;
  if (kto > nrows - 1) kto = nrows - 1;
  if (kfrom <= kto) {
    px = zx + deflection(static_cast<int32_t>(kfrom));
    // Any row, clipped: fill, then the segment down to the next row.
    auto clippedrow = [&](int64_t k) {
      int64_t y = static_cast<int64_t>(y0) + k;
      if (fill && px > zx) span(dc, y, zx, px, pen);
      if (k + 1 < nrows) {
        int64_t nx = zx + deflection(static_cast<int32_t>(k + 1));
        step(dc, px, nx, y, pen);
        px = nx;
      }
    };
    int64_t k = kfrom;
    // The rows whose whole swing, and the next row, lie inside the raster go
    // without any clipping test (the usual case: a trace inside the picture).
    int64_t ka = std::max<int64_t>(kfrom, -static_cast<int64_t>(y0));
    int64_t kb = std::min<int64_t>({kto, static_cast<int64_t>(dc.height) - 2 - y0, static_cast<int64_t>(nrows) - 2});
    if (!scaled && ka <= kb) {
      int32_t lo = 0, hi = 0;
      for (int64_t i = ka; i <= kb + 1; ++i) {
        lo = rows[i] < lo ? rows[i] : lo;
        hi = rows[i] > hi ? rows[i] : hi;
      }
      if (zx + lo >= 0 && zx + hi < dc.width) {
        for (; k < ka; ++k) clippedrow(k);
        const int64_t stride = dc.stride;
        uint32_t* row = dc.bits + (static_cast<int64_t>(y0) + ka) * stride;
        for (; k <= kb; ++k, row += stride) {
          __builtin_prefetch(row + 32 * stride + px, 1);
          if (fill && px > zx) hspan(row, zx, px, pen);
          int64_t nx = zx + rows[k + 1];
          hstep(row, row + stride, px, nx, pen);
          px = nx;
        }
      }
    }
    for (; k <= kto; ++k) clippedrow(k);
  }
  px = zx + deflection(nrows - 1);
  MoveToEx(&dc, toint(px), toint(ylast));
  return nrows;
}

}  // namespace tarnell
