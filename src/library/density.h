// SPDX-License-Identifier: GPL-3.0-or-later
// Variable density: each trace painted as a column of colour, one colour per
// image row, chosen from the row's deflection.
//
// The rows come from normaltot scaled so that a deflection of kDensityLevels
// is full colour (the swing that would fill one trace spacing, or the clip);
// larger deflections keep the full colour. A colour table holds one entry per
// level from -kDensityLevels to +kDensityLevels.
#pragma once

#include <array>
#include <cstdint>

#include "library/devicecontext.h"

namespace tarnell {

inline constexpr int32_t kDensityLevels = 255;

// The colour maps: Grey runs from white (full negative) through mid grey to
// black (full positive); BlueWhiteRed from blue through white to red;
// Viridis is the perceptually uniform map of that name (dark purple through
// green to yellow); Seismic the usual diverging map (dark blue through white
// to dark red).
enum class ColorMap : int { Grey = 0, BlueWhiteRed = 1, Viridis = 2, Seismic = 3 };

// Pixels 0xFFRRGGBB for deflections -kDensityLevels..kDensityLevels (index + kDensityLevels).
using DensityTable = std::array<uint32_t, 2 * kDensityLevels + 1>;
DensityTable densitytable(ColorMap map);

// Paints rows[0..nrows-1] as the column x = xa..xb (inclusive), one row per
// image row from y0 down, each row in the table's colour of its deflection
// (clamped to +-kDensityLevels). Clipped to the raster; allocates nothing.
// Returns the rows given.
int32_t densitypaint(const int32_t* rows, DeviceContext* hdc, int32_t xa, int32_t xb, int32_t y0, int32_t nrows,
                     const DensityTable& table);

}  // namespace tarnell
