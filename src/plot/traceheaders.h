// SPDX-License-Identifier: GPL-3.0-or-later
// The Trace Headers table: one row per trace of the picture on display, one
// column per header word 1..120, the words the viewer reads named; and what
// the pointer reads over the picture while the table is open.
//
// A SEG-Y or SU file's traces are tabled by the standard trace header fields
// instead: one column per field in byte order ("Ensemble (CDP) number
// (21-24)"), holding its whole value as the file has it (4-byte fields as
// signed 32-bit, 2-byte ones as signed 16-bit, in the file's byte order, the
// unassigned bytes 233-240 as two 4-byte fields), never the words the reader
// derives for the plot (data type, trace count, encoding, gather end...).
// The readout's keys are whole field values there too.
//
// Rows are the traces Next recorded in PlotState::plotted, in plot order.
// Everything here reads the records and, for an amplitude, the data file;
// the file is left where it stood.
#pragma once

#include <string>
#include <vector>

namespace tarnell {

struct Viewer;

// What the Trace Headers window holds between plots.
struct TraceHeadersState {
  bool open = false;  // the window is shown: a press on a trace selects its row
  int selected = -1;  // the selected row, -1 for none
};

// The name of a header word the viewer reads ("CDP"), empty for the others.
std::string headerwordname(int word);
// The table has one column per standard field (the plotted traces' format
// says so: SEG-Y and SU), else one per header word.
bool headersbyfield(const Viewer& v);
// The column captions: "Trace" (the position in the picture), then one per
// header word: "12 CDP" for a named word, "17" for the others (SEG-Y, SU: one
// per standard field, its name and byte range).
std::vector<std::string> headercaptions(const Viewer& v);
// The cells of row `row` (0-based), as the captions order them; empty when
// there is no such row.
std::vector<std::string> headercells(const Viewer& v, size_t row);
// The whole table as comma-separated lines, captions first, each line ended by "\n".
std::string headerscsv(const Viewer& v);
// The same table with tabs between cells, as the clipboard takes it.
std::string headerstext(const Viewer& v);

// "Save as CSV": asks for a file and writes the table to it in one
// replace-when-complete write; a failure is told in a box (OK).
void saveheaderscsv(Viewer& v);

// The row of the trace whose column holds picture x: its trace spacing,
// centred on its zero line, from half a spacing left up to (not including)
// half a spacing right, as variable density paints it; -1 when none does.
int tracehit(const Viewer& v, int x);
// A press on the picture at (x, y): with the table open, a press on a trace
// selects its row and returns it; otherwise the system beep and -1.
int pictureclick(Viewer& v, int x, int y);
// The status line for the pointer at (x, y): the trace's position, its two
// keys, and over the data its time in ms (its own word 55 added) and the
// amplitude of the sample there. Empty off the traces.
std::string cursorreadout(const Viewer& v, int x, int y);

}  // namespace tarnell
