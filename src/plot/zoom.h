// SPDX-License-Identifier: GPL-3.0-or-later
// The screen scale of the picture (View > Zoom In, Zoom Out, Actual Size and
// Ctrl+wheel). It scales only what the window shows: the picture, its
// printing, BMP and the clipboard keep the plot's own pixels.
#pragma once

namespace tarnell {

// Scales in percent, from the smallest to the largest.
inline constexpr int kZoomLevels[] = {25, 33, 50, 67, 75, 100, 125, 150, 200, 300, 400, 600, 800};
inline constexpr int kZoomLeast = 25;
inline constexpr int kZoomMost = 800;
inline constexpr int kActualSize = 100;

// The next larger level (a scale between levels goes to the level above it);
// the largest stays.
int zoomin(int percent);
// The next smaller level; the smallest stays.
int zoomout(int percent);
// A screen length in picture pixels, scaled (to the nearest pixel).
int zoomed(int pixels, int percent);
// A screen length back in picture pixels (to the nearest pixel).
int unzoomed(int screenpixels, int percent);
// A scroll bar's maximum for a picture of size pixels scaled on screen, when
// its maximum at the actual size is maximum: the same room at the far end.
int zoomedmaximum(int maximum, int size, int percent);

}  // namespace tarnell
