// SPDX-License-Identifier: GPL-3.0-or-later
// The display kind (wiggle, variable area, variable density) and the colour
// map of the variable-density display, with the commands that switch them.
//
// Wiggle and Variable Area are the settings' own Area Fill switched off or
// on; Variable Density and its colour map are view settings kept beside it
// (ViewSettings::density, ::colormap), so Area Fill keeps its value (and is
// not drawn) while density is on.
#pragma once

#include "library/density.h"

namespace tarnell {

struct Viewer;

enum class DisplayKind : int { Wiggle = 0, VariableArea = 1, Density = 2 };

// The colour map the view settings name (an unknown value is Grey).
ColorMap colormapof(const Viewer& v);

// The display on show, as the View menu checks it.
DisplayKind displaykind(const Viewer& v);
// Switches the display without plotting (Wiggle and Variable Area set Area Fill).
void choosedisplay(Viewer& v, DisplayKind kind);
// Switches the display and re-plots the picture on display, as Change
// Graphics does after Done (nothing is plotted without an open file).
void setdisplay(Viewer& v, DisplayKind kind);
// Chooses the colour map and re-plots when density is on display.
void setcolormap(Viewer& v, ColorMap map);

}  // namespace tarnell
