// SPDX-License-Identifier: GPL-3.0-or-later
// What the core knows of the windows: enabled commands, captions, scroll bars,
// and the few controls of the parameters dialog that other commands touch.
//
// The core changes these flags and then tells the windows through WindowHooks;
// the headless renderer and the tests read the flags directly.
#pragma once

#include <cstdint>
#include <string>

#include "settings/plotsele.h"

namespace tarnell {

struct UiState {
  // Commands (menu entries and the Next button).
  bool command3 = false;    // Next button
  bool editselect = false;  // Options > Change Graphics
  bool nexttrace = false;   // Next on the menu bar
  bool filesearch = false;  // File > Search
  bool file_info = false;   // File > File Info
  bool opthist = false;     // Options > View History
  std::string opthistcaption = "View History";
  std::string caption = "Tarnell";  // main window caption
  // Scroll bars (values in pixels of Picture1).
  bool hscrollvisible = true;
  int hscrollvalue = 0, hscrollmax = 0;
  int vscrollvalue = 0, vscrollmax = 0;
  // The viewport Picture2's inner size in pixels.
  int picture2width = 800, picture2height = 600;
  // Parameters dialog controls read or set by other commands.
  bool plotseleloaded = false;
  bool frame2visible = false;  // "Horiz Window Multiplier"
  int16_t scrollingwin = 0;    // "Scrolling" check box
  int16_t autosize = 0;        // "Auto Size Window" check box
  int16_t dlgcancel = 0;       // -1 after Cancel, 0 after Done
  PlotseleState plotsele;      // the dialog's other controls
  bool busy = false;           // hourglass pointer shown
  bool paging = false;         // the history pager reads: commands that would disturb it wait
};

// The windows' side of the core's window effects. Every call is optional work
// for the windows; the core has already updated UiState when it calls.
class WindowHooks {
 public:
  virtual ~WindowHooks() = default;
  virtual void commandsChanged() {}
  virtual void captionChanged() {}
  // The main window's resize layout rule, run by the open and Change Graphics.
  virtual void resizeLayout() {}
  // The parameters dialog's Frame2 or Scrolling box changed.
  virtual void plotseleChanged() {}
  virtual void scrollChanged() {}
  // The picture was drawn; a window repaints it.
  virtual void pictureChanged() {}
};

}  // namespace tarnell
