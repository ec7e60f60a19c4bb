// SPDX-License-Identifier: GPL-3.0-or-later
// Where a page puts its traces: the columns the trace loop paints at and the
// gather commands count pages by, and the image rows the painter draws and the
// pointer readout reads.
//
// Trace column c of a page lies at x = c * tracespacing + firstslotx. Every
// trace takes one column; a panel marker takes two more after it, and so does
// the end of a gather outside the scroll mode (the gap and its label). A page
// ends after the first trace whose column lies within two spacings of the right
// edge. Data row k (1..nrows) lies at y = headerheight + k and shows record row
// startrow + k, whose samples normaltot reads at rowposition().
#pragma once

#include <cstddef>
#include <cstdint>

namespace tarnell {

struct Viewer;
struct PlotState;
struct GatherIndex;

// Columns a panel marker, or a gather's end, adds after its own.
inline constexpr int kGapColumns = 2;

// The x of column `column` of a page.
inline float columnx(int64_t column, float tracespacing, float firstslotx) {
  return static_cast<float>(column) * tracespacing + firstslotx;
}

// Whether a trace at x is the page's last.
inline bool pastedge(float tracex, float picwidth, float tracespacing) { return tracex > picwidth - 2 * tracespacing; }

// The x of the first column with clipping on, before its rounding: right of the
// time labels, moved right by all but one of the overlap columns, which hold
// the clipped swings of the traces before a page.
inline double clippedfirstslot(int16_t labelwidth, int overlapcolumns, float tracespacing) {
  return labelwidth + (overlapcolumns - 1.0) * tracespacing;
}

// The data row at picture row y (1..nrows on the data; other values off it).
int64_t datarow(const PlotState& p, int y);

// Columns of a scrolling page as the trace loop counts them.
struct PageColumns {
  float firstslotx = 0;
  float picwidth = 0;
  float tracespacing = 1;
  bool scrollmode = false;
};

// The columns as the next plot of the open file will place them.
PageColumns pagecolumns(const Viewer& v);

// Whether the page that begins with trace i of the index reaches trace k
// before it is full.
bool pagereaches(const GatherIndex& ix, size_t i, size_t k, const PageColumns& c);

}  // namespace tarnell
