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
#include "library/displayproc.h"

#include <string>

namespace tarnell {

struct Viewer;

// Overlay is variable density with the wiggles (or variable area, as Area
// Fill says) drawn over its colours.
enum class DisplayKind : int { Wiggle = 0, VariableArea = 1, Density = 2, Overlay = 3 };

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
// The picture on display plotted again as it is (nothing without an open file).
void redisplay(Viewer& v);
// Switches the colour bar and re-plots when density is on display.
void setcolorbar(Viewer& v, bool on);
// Sets the display processing and re-plots the picture on display.
void setprocessing(Viewer& v, const DisplayProcessing& proc);

// The Display Processing dialog's fields as typed into proc: an empty field
// or 0 is off. False, with why in words and proc untouched, when a value is
// not a number or out of its range (AGC 0 to 100000 ms, t-power 0 to 4,
// percentile 0 to 100).
bool processingfromtext(const std::string& agc, const std::string& tpow, bool balance, bool reverse,
                        const std::string& pclip, DisplayProcessing& proc, std::string& why);
// A field's text for a value (empty for 0: off).
std::string processingtext(double value);

}  // namespace tarnell
