// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot/zoom.h"

#include <cmath>

namespace tarnell {

// Steps through the ascending zoom levels and converts lengths between picture and screen pixels.
int zoomin(int percent) {
  for (int z : kZoomLevels)
    if (z > percent) return z;
  return kZoomMost;
}

int zoomout(int percent) {
  int below = kZoomLeast;
  for (int z : kZoomLevels)
    if (z < percent) below = z;
  return below;
}

int zoomed(int pixels, int percent) { return static_cast<int>(std::lround(pixels * (percent / 100.0))); }

int unzoomed(int screenpixels, int percent) {
  return percent > 0 ? static_cast<int>(std::lround(screenpixels * (100.0 / percent))) : screenpixels;
}

// Only the picture's growth is added: maximum 200 and size 1000 at 150 percent give 200 + 1500 -
// 1000 = 700.
int zoomedmaximum(int maximum, int size, int percent) { return maximum + zoomed(size, percent) - size; }

}  // namespace tarnell
