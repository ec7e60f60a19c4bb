// SPDX-License-Identifier: GPL-3.0-or-later
// File > Open: choose, open, validate, describe, scan, display mode, first plot.
#pragma once

namespace tarnell {

struct Viewer;

// The whole open command, from the open dialog to the first plot.
void fileopen(Viewer& v);
// The divisor scan: the peak of at most the first 100 traces (1 when all zero).
void divisorscan(Viewer& v);

}  // namespace tarnell
