// SPDX-License-Identifier: GPL-3.0-or-later
// The view settings file "TarnellView.ini": what the View menu adds to the
// display, kept beside "Tarnell.ini" (which keeps its 22 lines) in the start
// folder. One "key=value" line each:
//
//   zoom=100                 screen scale in percent (the picture's own pixels are not scaled)
//   density=0                1 = the variable-density display is on
//   colormap=grey            the density colours: grey, bwr, viridis or seismic
//   headers=X,Y,W,H          the Trace Headers window's place and size in pixels (W 0: never placed)
//   openfilter=1             the file type File > Open showed last (1 = the first of its list)
//
// and, each written only when it is not its default (off), the display
// processing and colour controls:
//
//   agc=MS                   AGC window length in ms (0 < MS <= 100000)
//   tpow=N                   t-power gain exponent (0 < N <= 4)
//   balance=1                each trace balanced to one RMS
//   reverse=1                polarity reversed
//   pclip=P                  percentile clip at P percent (0 < P <= 100)
//   colorbar=1               a colour bar beside the variable-density display
//   overlay=1                wiggles (or variable area) drawn over variable density
//
// Read at start through the file routines: a file that is missing, not a
// regular file or damaged gives the defaults without a word, and so does each
// line that is; unknown keys are skipped. A file that cannot be read (a read
// error) is told with the file routines' message and is then not replaced at
// Exit. Written by Exit in one replace-when-complete write.
#pragma once

#include <cstdint>
#include <string>

#include "library/displayproc.h"

namespace tarnell {

struct Viewer;

inline constexpr const char* kViewIniName = "TarnellView.ini";

struct WindowPlace {
  int left = 0, top = 0, width = 0, height = 0;  // width 0: never placed
  bool operator==(const WindowPlace&) const = default;
};

struct ViewSettings {
  int zoom = 100;          // screen scale in percent
  bool density = false;    // variable-density display
  int16_t colormap = 0;    // 0 grey, 1 blue-white-red, 2 viridis, 3 seismic
  WindowPlace headers;     // the Trace Headers window
  DisplayProcessing proc;  // applied to the samples as they are plotted
  bool colorbar = false;   // colour bar beside variable density
  bool overlay = false;    // wiggles over variable density
  int openfilter = 1;      // File > Open's file type, 1-based
  bool operator==(const ViewSettings&) const = default;
};

// The file's text for these settings.
std::string viewsettingstext(const ViewSettings& s);
// The settings a file's text holds (defaults for whatever it does not).
ViewSettings parseviewsettings(const std::string& text);

// The file's path: in the start folder of "Tarnell.ini".
std::string viewsettingspath(const Viewer& v);
// Reads the file into v.view (the defaults when it cannot be read).
void readviewsettings(Viewer& v);
// Writes v.view to the file; 0 or a POSIX errno, with the reason in words.
int writeviewsettings(const Viewer& v, std::string* reason = nullptr);
// Exit's write: when it fails the user is told once (OK).
void writeviewsettingsatexit(Viewer& v);
// The same write without the box: empty when written (or left alone, being
// unread), else the box's text, for Exit to tell beside its own question.
std::string writeviewsettingsforexit(Viewer& v);

}  // namespace tarnell
