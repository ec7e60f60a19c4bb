// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot/pagecolumns.h"

#include "library/numtext.h"
#include "plot/gathernav.h"
#include "viewer.h"

namespace tarnell {

// Maps picture rows to data rows and works out, without painting, whether a page starting at one
// trace gets as far as another.
int64_t datarow(const PlotState& p, int y) { return static_cast<int64_t>(y) - p.headerheight; }

PageColumns pagecolumns(const Viewer& v) {
  const DisplaySettings& s = v.settings;
  PageColumns c;
  int16_t labelwidth = 0, x = 0, clipamp = 0, slots = 0;
  r16(v.picture1.textWidth("99999"), labelwidth);
  c.firstslotx = labelwidth;
  // The label width stands if a rounding fails or the clipped swing rounds to zero. Label width
  // 40, spacing 10, clippct 200: slots is 2, x is 60.
  if (s.clipon == 1 && r16(s.clippct / 100.0 * s.tracespacing, clipamp) && clipamp != 0 &&
      r16(s.clippct / 100.0, slots) && r16(clippedfirstslot(labelwidth, slots + 1, s.tracespacing), x))
    c.firstslotx = x;
  c.picwidth = static_cast<float>(v.picture1.width());
  c.tracespacing = s.tracespacing;
  c.scrollmode = v.file.scrollmode;
  return c;
}

bool pagereaches(const GatherIndex& ix, size_t i, size_t k, const PageColumns& c) {
  int64_t tracecount = 0;
  for (size_t j = i; j < k; ++j) {
    // Trace k itself is not tested, so it may be the page's last.
    if (pastedge(columnx(tracecount, c.tracespacing, c.firstslotx), c.picwidth, c.tracespacing)) return false;
    tracecount += 1;
    // With both flags set, a trace uses five columns outside scroll mode.
    if (ix.flags[j] & GatherIndex::kPanelMarker) tracecount += kGapColumns;
    if (!c.scrollmode && (ix.flags[j] & GatherIndex::kEndsGather)) tracecount += kGapColumns;
  }
  return true;
}

}  // namespace tarnell
