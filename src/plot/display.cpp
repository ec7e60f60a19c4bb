// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot/display.h"

#include <cstdio>
#include <cstdlib>

#include "library/lowfile.h"
#include "plot/next.h"
#include "viewer.h"

namespace tarnell {

namespace {

// The picture on display again with the settings as they are now.
void replot(Viewer& v) {
  // Without a remembered position or an open file there is nothing to show again; the callers'
  // changed settings stay stored.
  if (v.plot.gatherpos < 0 || v.file.datafile <= 0) return;
  // Go back to where the displayed gather starts, so that next() works from there and not from
  // where the last plot left the file.
  llseek(v.file.datafile, v.plot.gatherpos, 0);
  if (v.hooks) v.hooks->resizeLayout();
  next(v);
}

}  // namespace

ColorMap colormapof(const Viewer& v) {
  // The stored number may be outside the enum; such a value falls back to Grey.
  switch (v.view.colormap) {
    case static_cast<int16_t>(ColorMap::BlueWhiteRed): return ColorMap::BlueWhiteRed;
    case static_cast<int16_t>(ColorMap::Viridis): return ColorMap::Viridis;
    case static_cast<int16_t>(ColorMap::Seismic): return ColorMap::Seismic;
    default: return ColorMap::Grey;
  }
}

DisplayKind displaykind(const Viewer& v) {
  // Density outranks areafill, which is looked at only when density is off.
  if (v.view.density) return v.view.overlay ? DisplayKind::Overlay : DisplayKind::Density;
  return v.settings.areafill != 0 ? DisplayKind::VariableArea : DisplayKind::Wiggle;
}

void choosedisplay(Viewer& v, DisplayKind kind) {
  // Only stores the choice, without redrawing. The density kinds leave areafill as it was.
  v.view.density = kind == DisplayKind::Density || kind == DisplayKind::Overlay;
  v.view.overlay = kind == DisplayKind::Overlay;
  if (kind == DisplayKind::Wiggle) v.settings.areafill = 0;
  if (kind == DisplayKind::VariableArea) v.settings.areafill = 1;
}

void setdisplay(Viewer& v, DisplayKind kind) {
  choosedisplay(v, kind);
  replot(v);
}

void setcolormap(Viewer& v, ColorMap map) {
  v.view.colormap = static_cast<int16_t>(map);
  // The map is stored in any case, but a redraw is needed only where density is on display.
  if (v.view.density) replot(v);
}

void redisplay(Viewer& v) { replot(v); }

void setcolorbar(Viewer& v, bool on) {
  v.view.colorbar = on;
  if (v.view.density) replot(v);
}

void setprocessing(Viewer& v, const DisplayProcessing& proc) {
  v.view.proc = proc;
  replot(v);
}

namespace {

// A field of the dialog: empty is 0; else a whole number text in [0, most].
bool fieldvalue(const std::string& text, double most, double& out) {
  // Only spaces are trimmed; a field of nothing but spaces counts as empty.
  size_t a = text.find_first_not_of(' '), b = text.find_last_not_of(' ');
  if (a == std::string::npos) {
    out = 0;
    return true;
  }
  const std::string t = text.substr(a, b - a + 1);
  char* end = nullptr;
  const double x = std::strtod(t.c_str(), &end);
  // strtod must have used the whole text, so "12 ms" is refused, while "2.5" passes. The negated
  // comparisons also refuse NaN, which would slip through x < 0 || x > most.
  if (end != t.c_str() + t.size() || !(x >= 0) || !(x <= most)) return false;
  out = x;
  return true;
}

}  // namespace

bool processingfromtext(const std::string& agc, const std::string& tpow, bool balance, bool reverse,
                        const std::string& pclip, DisplayProcessing& proc, std::string& why) {
  // Filled aside and copied out at the end, so a refused field leaves proc untouched. The fields
  // are tested in turn and why names the first bad one.
  DisplayProcessing p;
  if (!fieldvalue(agc, 100000, p.agcms)) {
    why = "The AGC window must be a number of milliseconds from 0 to 100000.";
    return false;
  }
  if (!fieldvalue(tpow, 4, p.tpower)) {
    why = "The t-power must be a number from 0 to 4.";
    return false;
  }
  if (!fieldvalue(pclip, 100, p.pclip)) {
    why = "The percentile clip must be a number from 0 to 100.";
    return false;
  }
  p.balance = balance;
  p.reverse = reverse;
  proc = p;
  return true;
}

std::string processingtext(double value) {
  // Zero becomes an empty field, which fieldvalue reads back as 0.
  if (!(value > 0)) return "";
  char buf[32];
  // %g drops trailing zeros and keeps six significant digits: 2.5 shows as "2.5", 100000 in full,
  // and 1234.567 as "1234.57".
  std::snprintf(buf, sizeof buf, "%g", value);
  return buf;
}

}  // namespace tarnell
