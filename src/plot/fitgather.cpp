// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot/fitgather.h"

#include <cmath>

#include "library/lowfile.h"
#include "library/numtext.h"
#include "plot/next.h"
#include "settings/plotsele.h"
#include "viewer.h"

namespace tarnell {

bool fitenabled(const Viewer& v) {
  return v.file.datafile > 0 && v.ui.nexttrace && !v.plot.running && v.settings.scrolling == 0 && !v.file.scrollmode &&
         v.plot.tracesplotted > 0;
}

FitSpacing fitspacing(const Viewer& v, int width) {
  const DisplaySettings& s = v.settings;
  const PlotState& p = v.plot;
  // Columns from the first trace to the last, and those the first one is moved
  // right by for clipped swings; the time labels take labelwidth on the left
  // and half of it plus a label's width right of the last trace.
  double columns = s.tracespacing > 0 ? std::round((p.tracex - p.firstslotx) / s.tracespacing) : 0;
  int16_t slots = 0;
  if (s.clipon == 1 && r16(s.clippct / 100.0, slots)) columns += slots;
  const double room = width - 2.5 * p.labelwidth;
  FitSpacing f;
  double tpi = kLeastTracesPerInch;
  if (columns > 0) {
    tpi = room > 0 ? std::ceil(s.dpix * columns / room * 100) / 100 : kMostTracesPerInch + 1;
    if (tpi < kLeastTracesPerInch) tpi = kLeastTracesPerInch;
    if (tpi > kMostTracesPerInch) {
      tpi = kMostTracesPerInch;
      f.fits = false;
    }
  }
  f.tracesperinch = singletext(static_cast<float>(tpi));
  return f;
}

void fitgather(Viewer& v) {
  if (!fitenabled(v) || v.plot.tracesplotted <= 0) return;
  const FitSpacing f = fitspacing(v, v.ui.picture2width);
  v.settings.tracespacing = tracespacingfor(f.tracesperinch, v.settings.dpix);
  llseek(v.file.datafile, v.plot.gatherpos, 0);
  if (v.hooks) v.hooks->resizeLayout();
  next(v);
  if (f.fits) return;
  v.msgtext = "The gather is too wide for the window even at 1000 traces per inch," + crlf +
              "the most View Select allows. It is shown at that spacing.";
  v.show(Buttons::OK, Icon::Information, "Fit Gather to Window");
}

}  // namespace tarnell
