// SPDX-License-Identifier: GPL-3.0-or-later
// Keeping windows on the screens: a window is placed with its whole frame,
// title bar included, on the screen that holds the most of it, however its
// stored place came about (another display, a frame the window system added
// above a client area placed at the screen's top).
#pragma once

#include <QPoint>
#include <QRect>

class QWidget;

namespace tarnell::forms {

// The top-left of a frame moved the least that puts it on the available area
// of the screen that holds most of it (the primary screen when none does);
// a frame larger than that area keeps its title bar at the area's top left.
QPoint onscreen(const QRect& frame);

// Keeps w on a screen: moves it there at once, and again each time it is
// shown, once the window system has put its frame around it.
void keeponscreen(QWidget* w);

}  // namespace tarnell::forms
