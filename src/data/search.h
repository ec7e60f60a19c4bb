// The record search dialog's logic (the dialog window only wires its controls).
#pragma once

#include <cstdint>
#include <string>

namespace tarnell {

struct Viewer;

// The dialog editsear as the search sees it.
struct EditsearState {
  std::string Text1;  // search value
  std::string Text2;  // header word number
  std::string Text3 = "Ready for search";  // status line
  bool stopflag = true;
  int16_t searchword = 0;
  bool command2enabled = true;
  bool visible = true;   // hidden = the dialog returns to File > Search
  bool unloaded = false; // the dialog is gone: a running search must not touch it
};

// Dialog load: defaults from keyword1 and the header in trhead.
void editsear_load(Viewer& v, EditsearState& d);
// SEARCH (or Enter in Text1).
void editsear_search(Viewer& v, EditsearState& d);
// Stop/Done.
void editsear_stopdone(EditsearState& d);

}  // namespace tarnell
