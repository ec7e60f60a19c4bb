// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/devicecontext.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace tarnell {

// The position may lie outside the raster; LineTo clips the pixels it draws, not its starting
// point.
bool MoveToEx(DeviceContext* dc, int x, int y) {
  if (!dc) return false;
  dc->curx = x;
  dc->cury = y;
  return true;
}

bool LineTo(DeviceContext* dc, int x, int y) {
  if (!dc) return false;
  int x0 = dc->curx, y0 = dc->cury;
  // A segment much longer than the raster is first cut to the raster's
  // neighbourhood (Liang-Barsky), so walking it costs no more than the raster.
  long span = 4L * (dc->width + dc->height) + 16;
  if (std::labs(static_cast<long>(x) - x0) > span || std::labs(static_cast<long>(y) - y0) > span) {
    double ax = x0, ay = y0, ddx = static_cast<double>(x) - x0, ddy = static_cast<double>(y) - y0;
    double t0 = 0, t1 = 1;
    // The window reaches two pixels past the raster on each side, so the ends made by cutting fall
    // outside the picture.
    double lo[2] = {-2.0, -2.0}, hi[2] = {dc->width + 1.0, dc->height + 1.0};
    double p0[2] = {ax, ay}, d[2] = {ddx, ddy};
    bool visible = true;
    for (int k = 0; k < 2 && visible; ++k) {
      if (d[k] == 0) {
        if (p0[k] < lo[k] || p0[k] > hi[k]) visible = false;
        continue;
      }
      // The parameters where the line crosses the two bounds: from x 0 to 1000 at width 100 they
      // are -0.002 and 0.101, which keeps x from 0 to 101.
      double ta = (lo[k] - p0[k]) / d[k], tb = (hi[k] - p0[k]) / d[k];
      if (ta > tb) std::swap(ta, tb);
      t0 = std::max(t0, ta);
      t1 = std::min(t1, tb);
      if (t0 > t1) visible = false;
    }
    // Set before the visibility test, so a line that misses the raster still moves the position.
    dc->curx = x;
    dc->cury = y;
    if (!visible) return true;
    x0 = static_cast<int>(std::lround(ax + t0 * ddx));
    y0 = static_cast<int>(std::lround(ay + t0 * ddy));
    int ex = static_cast<int>(std::lround(ax + t1 * ddx));
    int ey = static_cast<int>(std::lround(ay + t1 * ddy));
    // The copy shares the pixels but has its own position. The cut piece is shorter than span, so
    // the inner call does not cut again.
    DeviceContext tmp = *dc;
    tmp.curx = x0;
    tmp.cury = y0;
    LineTo(&tmp, ex, ey);
    setpixel(*dc, ex, ey, dc->pen);
    return true;
  }
  // Bresenham over the whole segment; pixels outside the raster are skipped.
  long dx = std::labs(static_cast<long>(x) - x0), sx = x0 < x ? 1 : -1;
  long dy = -std::labs(static_cast<long>(y) - y0), sy = y0 < y ? 1 : -1;
  long err = dx + dy;
  long cx = x0, cy = y0;
  while (!(cx == x && cy == y)) {
    if (cx >= 0 && cy >= 0 && cx < dc->width && cy < dc->height) dc->bits[cy * dc->stride + cx] = dc->pen;
    // Both steps may be taken in one pass, which moves diagonally: (0,0) to (2,1) draws (0,0) and
    // (1,1).
    long e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      cx += sx;
    }
    if (e2 <= dx) {
      err += dx;
      cy += sy;
    }
  }
  dc->curx = x;
  dc->cury = y;
  return true;
}

}  // namespace tarnell
