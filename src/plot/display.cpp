// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot/display.h"

#include "library/lowfile.h"
#include "plot/next.h"
#include "viewer.h"

namespace tarnell {

namespace {

// The picture on display again with the settings as they are now.
void replot(Viewer& v) {
  if (v.plot.gatherpos < 0 || v.file.datafile <= 0) return;
  llseek(v.file.datafile, v.plot.gatherpos, 0);
  if (v.hooks) v.hooks->resizeLayout();
  next(v);
}

}  // namespace

ColorMap colormapof(const Viewer& v) {
  switch (v.view.colormap) {
    case static_cast<int16_t>(ColorMap::BlueWhiteRed): return ColorMap::BlueWhiteRed;
    case static_cast<int16_t>(ColorMap::Viridis): return ColorMap::Viridis;
    case static_cast<int16_t>(ColorMap::Seismic): return ColorMap::Seismic;
    default: return ColorMap::Grey;
  }
}

DisplayKind displaykind(const Viewer& v) {
  if (v.view.density) return DisplayKind::Density;
  return v.settings.areafill != 0 ? DisplayKind::VariableArea : DisplayKind::Wiggle;
}

void choosedisplay(Viewer& v, DisplayKind kind) {
  v.view.density = kind == DisplayKind::Density;
  if (kind == DisplayKind::Wiggle) v.settings.areafill = 0;
  if (kind == DisplayKind::VariableArea) v.settings.areafill = 1;
}

void setdisplay(Viewer& v, DisplayKind kind) {
  choosedisplay(v, kind);
  replot(v);
}

void setcolormap(Viewer& v, ColorMap map) {
  v.view.colormap = static_cast<int16_t>(map);
  if (v.view.density) replot(v);
}

}  // namespace tarnell
