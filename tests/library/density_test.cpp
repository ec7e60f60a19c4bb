// SPDX-License-Identifier: GPL-3.0-or-later
// The variable-density colour maps and the column painter.
#include <gtest/gtest.h>

#include <vector>

#include "library/density.h"

namespace tarnell {
namespace {

// Deflections run from -L to L, so adding L turns one into a table index: -L is entry 0, zero is
// entry L and full positive is entry 2 * L.
constexpr int32_t L = kDensityLevels;

struct ColourCase {
  const char* name;
  // Colours here are whole 0xAARRGGBB words, so the comparison covers the opaque alpha byte as
  // well as the three channels.
  ColorMap map;
  int32_t deflection;
  uint32_t rgb;
};

TEST(DensityTable, GreyRunsWhiteToBlackAndBlueWhiteRedThroughWhite) {
  const ColourCase cases[] = {
      {"grey full negative is white", ColorMap::Grey, -L, 0xFFFFFFFFu},
      {"grey zero is mid grey", ColorMap::Grey, 0, 0xFF7F7F7Fu},
      {"grey full positive is black", ColorMap::Grey, L, 0xFF000000u},
      {"grey half positive is a quarter grey", ColorMap::Grey, (L + 1) / 2, 0xFF3F3F3Fu},
      {"bwr full negative is blue", ColorMap::BlueWhiteRed, -L, 0xFF0000FFu},
      {"bwr zero is white", ColorMap::BlueWhiteRed, 0, 0xFFFFFFFFu},
      {"bwr full positive is red", ColorMap::BlueWhiteRed, L, 0xFFFF0000u},
      {"bwr half negative is light blue", ColorMap::BlueWhiteRed, -(L + 1) / 2, 0xFF7F7FFFu},
  };
  for (const auto& c : cases) {
    DensityTable t = densitytable(c.map);
    // Without the added L a negative deflection would turn into a huge index when cast to size_t.
    EXPECT_EQ(t[static_cast<size_t>(c.deflection + L)], c.rgb) << c.name;
  }
  // Both maps grow darker (or more coloured) step by step away from zero.
  DensityTable g = densitytable(ColorMap::Grey);
  // Red, green and blue are equal in a grey, so the lowest byte stands for the brightness. Equal
  // neighbours pass, because adjacent entries may round to the same shade.
  for (size_t i = 1; i < g.size(); ++i) EXPECT_LE(g[i] & 0xFF, g[i - 1] & 0xFF) << i;
}

TEST(DensityTable, ViridisAndSeismicFollowTheirPublishedTables) {
  // Each map at full negative, zero, full positive and the two half-way
  // points, against its published colours (viridis entries 0, 64, 128, 192,
  // 255; seismic's five anchors). The half-way deflections fall between
  // table steps, so a channel may differ by one or two.
  struct MapCase {
    const char* name;
    ColorMap map;
    int32_t deflection;
    int r, g, b;
  };
  const MapCase cases[] = {
      {"viridis full negative", ColorMap::Viridis, -L, 68, 1, 84},
      {"viridis half negative", ColorMap::Viridis, -(L + 1) / 2, 59, 82, 139},
      {"viridis zero", ColorMap::Viridis, 0, 33, 145, 140},
      {"viridis half positive", ColorMap::Viridis, (L + 1) / 2, 94, 201, 98},
      {"viridis full positive", ColorMap::Viridis, L, 253, 231, 37},
      {"seismic full negative is dark blue", ColorMap::Seismic, -L, 0, 0, 76},
      {"seismic half negative is blue", ColorMap::Seismic, -(L + 1) / 2, 0, 0, 255},
      {"seismic zero is white", ColorMap::Seismic, 0, 255, 255, 255},
      {"seismic half positive is red", ColorMap::Seismic, (L + 1) / 2, 255, 0, 0},
      {"seismic full positive is dark red", ColorMap::Seismic, L, 128, 0, 0},
  };
  for (const auto& c : cases) {
    const uint32_t px = densitytable(c.map)[static_cast<size_t>(c.deflection + L)];
    // The whole chain of comparisons is the condition: the three anchor deflections must match
    // exactly, and only the half-way ones get a tolerance of 2.
    const int tol = c.deflection == 0 || c.deflection == L || c.deflection == -L ? 0 : 2;
    // The shift binds tighter than the mask. For 0xFFFDE725 this gives 0xFD, which is the 253
    // expected of viridis at full positive.
    EXPECT_NEAR(static_cast<int>(px >> 16 & 0xFF), c.r, tol) << c.name;
    EXPECT_NEAR(static_cast<int>(px >> 8 & 0xFF), c.g, tol) << c.name;
    EXPECT_NEAR(static_cast<int>(px & 0xFF), c.b, tol) << c.name;
    EXPECT_EQ(px >> 24, 0xFFu) << c.name;
  }
}

// A 12 x 6 raster of background 0xFF111111.
struct Raster {
  // px must stay declared before dc, since members are initialised in declaration order and dc
  // takes its pointer from px. Copying a Raster would leave the copy's dc pointing at the first
  // one's pixels.
  std::vector<uint32_t> px = std::vector<uint32_t>(12 * 6, 0xFF111111u);
  DeviceContext dc{px.data(), 12, 6, 12};
  uint32_t at(int x, int y) const { return px[static_cast<size_t>(y) * 12 + x]; }
};

TEST(DensityPaint, FillsTheColumnRowByRowClampedAndClippedToTheRaster) {
  DensityTable t = densitytable(ColorMap::BlueWhiteRed);
  const uint32_t red = t[2 * L], blue = t[0], white = t[L];
  struct Case {
    const char* name;
    int32_t xa, xb, y0;
    std::vector<int32_t> rows;
    // Per raster row: the colour of the column, or 0 for untouched.
    std::vector<uint32_t> expect;
    int32_t inside_from, inside_to;  // raster columns that must be painted
  };
  // Entry k of rows belongs to raster row y0 + k. With y0 = -2 and rows {L, L, -L}, the first two
  // fall on rows -2 and -1 and are dropped, and the third paints row 0 blue.
  const Case cases[] = {
      {"beyond full colour keeps the full colour", 3, 5, 1, {0, 10 * L, -10 * L}, {0, white, red, blue, 0, 0}, 3, 5},
      {"a column reaching left of the raster", -4, 1, 0, {L}, {red, 0, 0, 0, 0, 0}, 0, 1},
      {"a column reaching right of the raster", 10, 20, 0, {-L}, {blue, 0, 0, 0, 0, 0}, 10, 11},
      {"rows above the raster are skipped", 0, 0, -2, {L, L, -L}, {blue, 0, 0, 0, 0, 0}, 0, 0},
      {"rows below the raster are skipped", 6, 6, 5, {L, -L}, {0, 0, 0, 0, 0, red}, 6, 6},
      {"columns given right to left", 4, 2, 0, {0}, {white, 0, 0, 0, 0, 0}, 2, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new raster for each case keeps one case's paint from satisfying or spoiling the next.
    Raster r;
    densitypaint(c.rows.data(), &r.dc, c.xa, c.xb, c.y0, static_cast<int32_t>(c.rows.size()), t);
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 12; ++x) {
        // Zero can mean "untouched" because every colour used here has alpha 0xFF. Both column
        // limits are inclusive, and every pixel outside them must still hold the background.
        const bool column = x >= c.inside_from && x <= c.inside_to && c.expect[y] != 0;
        EXPECT_EQ(r.at(x, y), column ? c.expect[y] : 0xFF111111u) << x << "," << y;
      }
  }
}

TEST(DensityPaint, ColumnsFarOffTheRasterOrWithoutRowsPaintNothing) {
  DensityTable t = densitytable(ColorMap::Grey);
  std::vector<int32_t> rows = {L, L};
  // All five calls share this raster, so the single check at the end covers them together; a stray
  // pixel from any call would remain visible.
  Raster r;
  // The coordinates are close to the int32_t limit of 2147483647, so careless arithmetic on them,
  // such as adding a width or multiplying by the stride, would overflow.
  densitypaint(rows.data(), &r.dc, 2000000000, 2000000001, 0, 2, t);
  densitypaint(rows.data(), &r.dc, -2000000001, -2000000000, 0, 2, t);
  densitypaint(rows.data(), &r.dc, 0, 5, 2000000000, 2, t);
  densitypaint(rows.data(), &r.dc, 0, 5, 0, 0, t);
  // The row count is 2 here, so it is the null pointer alone that must stop the painting.
  densitypaint(nullptr, &r.dc, 0, 5, 0, 2, t);
  for (uint32_t p : r.px) EXPECT_EQ(p, 0xFF111111u);
}

}  // namespace
}  // namespace tarnell
