// SPDX-License-Identifier: GPL-3.0-or-later
// View > Fit Gather to Window: the trace spacing at which the gather on
// display, with its time labels on both sides, fits the viewport's width at
// the actual size. The spacing is set as if its traces per inch had been
// typed into View Select and Done pressed: the gather is plotted again, and
// Exit keeps the spacing. The traces per inch stay within View Select's
// limits; a gather too wide even at the most traces per inch is fitted as far
// as they allow and the user is told.
#pragma once

#include <string>

namespace tarnell {

struct Viewer;

// Whether Fit Gather to Window can run: a gather on display (not the blank
// picture the end of the file leaves; the scrolling displays scroll by
// design).
bool fitenabled(const Viewer& v);

struct FitSpacing {
  std::string tracesperinch;  // as typed into View Select
  bool fits = true;           // false: too wide even at the most traces per inch
};
// The traces per inch that fit the gather on display into width pixels.
FitSpacing fitspacing(const Viewer& v, int width);

// The command: fits the viewport (v.ui.picture2width) and plots again.
void fitgather(Viewer& v);

}  // namespace tarnell
