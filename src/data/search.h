// SPDX-License-Identifier: GPL-3.0-or-later
// The record search: reads the data file forward from the gather on display,
// header by header, until a trace whose header word holds the value asked for.
//
// The dialog window only wires its controls to this state and these calls. A
// search yields to the user interface after every trace that does not match,
// so the dialog's Stop/Done can set stopflag; if the dialog is unloaded
// meanwhile (its close box), the search ends without touching it again.
#pragma once

#include <cstdint>
#include <string>

namespace tarnell {

struct Viewer;

// The dialog editsear as the search sees it.
struct EditsearState {
  std::string Text1;                       // search value
  std::string Text2;                       // header word number
  std::string Text3 = "Ready for search";  // status line
  bool stopflag = true;
  int16_t searchword = 0;
  bool command2enabled = true;
  bool visible = true;    // hidden = the dialog returns to File > Search
  bool unloaded = false;  // the dialog is gone: a running search must not touch it
};

// How the last search ended.
enum class SearchEnd { Refused, Hit, Stopped, EndOfFile, Unloaded };

// Dialog load: defaults from keyword1 and the header in trhead.
void editsear_load(Viewer& v, EditsearState& d);
// SEARCH (or Enter in Text1).
SearchEnd editsear_search(Viewer& v, EditsearState& d);
// Stop/Done.
void editsear_stopdone(EditsearState& d);

}  // namespace tarnell
