// SPDX-License-Identifier: GPL-3.0-or-later
// Around the painted traces: timing lines with their times, trace ticks and
// numbers, dead-trace and panel marks, gather labels, the closing label and
// the window caption. Text is drawn in fontcolor, lines in forecolor; the
// picture's foreground colour is forecolor again after every piece of text.
#pragma once

#include <cstdint>
#include <string>

namespace tarnell {

struct Viewer;
class Picture;
class PlotRun;
class TraceRun;

// Writes text with its top-left corner at (x, y) of the picture.
void drawtext(Picture& picture, const std::string& text, int x, int y);

// The header word idx of the trace in hand, as the labels show it (the whole
// field of a SEG-Y or SU file); a key index outside the header reads as the
// always-zero element 0.
int64_t headerword(const Viewer& v, int idx);

// Picture1's text at the reference device's resolution: with the printer as
// reference a point of the font is the printer's dpi / 72 pixels, so the
// printed page shows the font at its size; with the screen, the screen's own.
void referencetext(Viewer& v);
// The main window caption "TARNELL - " and the data file's path.
void plotcaption(Viewer& v);
// Timing lines across the picture with their times at the left (before the
// traces; after them in variable density, which would cover them).
void timinglines(PlotRun& run);
// Erases the timing lines right of the last trace and writes the times there.
void timinglinesend(PlotRun& run);
// Tick and trace number (or the "V" label of a panel marker) of the trace in hand.
void traceannotation(TraceRun& run);
// The "x" above a dead trace.
void deadmark(TraceRun& run);
// The gather key above the last trace of a gather.
void gatherlabel(TraceRun& run);
// The closing label and the File Information count text (Label1).
void closinglabel(PlotRun& run);
// The File Information count text (Label1) of the plot in hand, without the
// closing label: for a plot that met the end of the file.
void describeplot(Viewer& v);

}  // namespace tarnell
