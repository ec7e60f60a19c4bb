// SPDX-License-Identifier: GPL-3.0-or-later
// The device context: a 32-bit raster with a pen colour and a current position.
//
// This is what the painting operations draw into. Pixels are 0xFFRRGGBB (the
// layout of a 32-bit RGB image), row after row, `stride` pixels apart. Drawing
// outside the raster is clipped, never written.
#pragma once

#include <cstdint>

namespace tarnell {

struct DeviceContext {
  uint32_t* bits = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;              // pixels from one row to the next
  uint32_t pen = 0xFF000000u;  // pen colour, 0xFFRRGGBB
  int curx = 0;                // current position
  int cury = 0;
};

// Moves the current position; true when dc is valid.
bool MoveToEx(DeviceContext* dc, int x, int y);
// Draws a line in the pen colour from the current position to (x, y), which
// becomes the current position. The end point itself is not drawn.
bool LineTo(DeviceContext* dc, int x, int y);
// Sets one pixel (clipped).
inline void setpixel(DeviceContext& dc, int x, int y, uint32_t rgb) {
  if (x >= 0 && y >= 0 && x < dc.width && y < dc.height) dc.bits[static_cast<long>(y) * dc.stride + x] = rgb;
}

}  // namespace tarnell
