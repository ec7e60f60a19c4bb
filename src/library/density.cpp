// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/density.h"

#include <algorithm>

namespace tarnell {

namespace {

uint32_t rgb(int r, int g, int b) {
  return 0xFF000000u | static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b);
}

// a + (b - a) * k / kDensityLevels, rounded, for 0 <= k <= kDensityLevels.
int blend(int a, int b, int k) { return a + ((b - a) * k * 2 + (b >= a ? kDensityLevels : -kDensityLevels)) / (2 * kDensityLevels); }

}  // namespace

DensityTable densitytable(ColorMap map) {
  DensityTable t{};
  for (int32_t d = -kDensityLevels; d <= kDensityLevels; ++d) {
    const int k = d < 0 ? -d : d;  // 0 at the zero line, kDensityLevels at full colour
    uint32_t c;
    if (map == ColorMap::BlueWhiteRed) {
      const int fade = blend(255, 0, k);  // the other two channels fade from white
      c = d < 0 ? rgb(fade, fade, 255) : rgb(255, fade, fade);
    } else {
      // White at full negative, black at full positive: 255 - 255 * (d + L) / 2L.
      const int grey = 255 - ((d + kDensityLevels) * 255 * 2 + 2 * kDensityLevels) / (4 * kDensityLevels);
      c = rgb(grey, grey, grey);
    }
    t[static_cast<size_t>(d + kDensityLevels)] = c;
  }
  return t;
}

int32_t densitypaint(const int32_t* rows, DeviceContext* hdc, int32_t xa, int32_t xb, int32_t y0, int32_t nrows,
                     const DensityTable& table) {
  if (!hdc || !hdc->bits || !rows || nrows <= 0) return 0;
  DeviceContext& dc = *hdc;
  // The column and the rows that lie inside the raster.
  const int64_t left = std::max<int64_t>(std::min(xa, xb), 0);
  const int64_t right = std::min<int64_t>(std::max(xa, xb), static_cast<int64_t>(dc.width) - 1);
  const int64_t kfrom = std::max<int64_t>(0, -static_cast<int64_t>(y0));
  const int64_t kto = std::min<int64_t>(nrows, static_cast<int64_t>(dc.height) - y0);
  if (left > right || kfrom >= kto) return nrows;
  const int64_t stride = dc.stride;
  const int64_t n = right - left + 1;
  uint32_t* row = dc.bits + (static_cast<int64_t>(y0) + kfrom) * stride + left;
  for (int64_t k = kfrom; k < kto; ++k, row += stride) {
    int32_t d = rows[k];
    d = d < kDensityLevels ? d : kDensityLevels;
    d = d > -kDensityLevels ? d : -kDensityLevels;
    const uint32_t c = table[static_cast<size_t>(d + kDensityLevels)];
    for (int64_t x = 0; x < n; ++x) row[x] = c;
  }
  return nrows;
}

}  // namespace tarnell
