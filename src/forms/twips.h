// SPDX-License-Identifier: GPL-3.0-or-later
// Window layouts are drawn in twips (1440 to the inch); a widget places its
// controls in pixels at its screen's resolution.
#pragma once

#include <QPaintDevice>
#include <QtMath>

namespace tarnell::forms {

inline constexpr int kTwipsPerInch = 1440;

// Pixels across for a length in twips on this device.
inline int twipstopixelsx(const QPaintDevice& d, int twips) {
  return qRound(twips * d.logicalDpiX() / double(kTwipsPerInch));
}
// Pixels down for a length in twips on this device.
inline int twipstopixelsy(const QPaintDevice& d, int twips) {
  return qRound(twips * d.logicalDpiY() / double(kTwipsPerInch));
}

}  // namespace tarnell::forms
