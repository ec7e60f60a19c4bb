// SPDX-License-Identifier: GPL-3.0-or-later
// The processing library: the five operations the viewer calls to read data
// files and to turn a trace into painted pixels.
#pragma once

#include <cstdint>

#include "library/devicecontext.h"

namespace tarnell {

// Reads count bytes from the handle's current position into buffer, unchanged.
// Returns count when all were read, 0 when fewer could be read (the end of the
// file: a record cut short is never handed on as data), -1 on a bad handle.
int32_t hreed(void* buffer, int32_t handle, int32_t count);

// Copies count (240) bytes of the header into dest, one character per byte.
int16_t bufmoverf(const int16_t* source, char* dest, float count);

// The peak amplitude of n samples: never negative.
float maxfinder(const float* samples, int32_t n);

// The sample position, counted in samples from the trace's first, of image
// row k of a plot that begins at record row startrow: where normaltot reads
// the row's value.
inline double rowposition(int32_t startrow, int64_t k, double samplesperrow) {
  return (static_cast<double>(startrow) + static_cast<double>(k)) * samplesperrow;
}

// Turns a trace into one whole-pixel deflection per image row (rows[0..nrows-1]).
int32_t normaltot(const float* samples, int32_t* rows, double samplesperrow, int32_t nrows, int32_t startrow,
                  int32_t nsamp, int32_t clipamp, int32_t normalize, float spacing, float divisor, float gain);

// Draws the rows as a wiggle from the current position through
// (x + rows[k-1], y0 + k - 1), k = 1..nrows, and with fill set fills the
// positive deflections from the zero line x.
int32_t rapidpaintint(const int32_t* rows, DeviceContext* hdc, int32_t x, int32_t y0, int32_t nrows, int32_t fill,
                      float scale);

}  // namespace tarnell
