// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's resize layout: where the viewport, the image picture and
// the two scroll bars go for a given window size, and how far each scroll bar
// reaches.
//
// A plain function on numbers so that it can be tested without a window. The
// window measures itself, calls resizelayout and applies what comes back; the
// core's open command and Change Graphics reach it through WindowHooks.
#pragma once

#include <cstdint>

namespace tarnell {

struct Viewer;

// Design positions and sizes of the main window's controls, in twips.
namespace design {
inline constexpr int kVScrollLeft = 0, kVScrollTop = 120, kVScrollWidth = 252, kVScrollHeight = 2052;
inline constexpr int kPicture2Left = 240, kPicture2Top = 120, kPicture2Width = 3996, kPicture2Height = 2004;
inline constexpr int kHScrollLeft = 240, kHScrollTop = 2160, kHScrollWidth = 3972, kHScrollHeight = 252;
inline constexpr int kCommand3Left = 120, kCommand3Top = 120, kCommand3Width = 588, kCommand3Height = 372;
// Room the window keeps below the viewport for its frame, menu and scroll bar.
inline constexpr int kBelowViewport = 1000;
// Room right of the vertical scroll bar left beside the viewport.
inline constexpr int kBesideViewport = 200;
// At or below this outer height the layout changes no sizes.
inline constexpr int kMinHeight = 2700;
// The largest value a scroll bar holds.
inline constexpr int kScrollLimit = 32767;
}  // namespace design

struct LayoutInput {
  double height = 0, width = 0;  // the window's outer size in twips
  double twipsperpixelx = 15, twipsperpixely = 15;
  int16_t autosize = 0;  // "Auto Size Window" check box
  float hmultiplier = 1;
  float devwidth = 1920, dpix = 96;
  int16_t scrolling = 0;
  bool scrollmode = false;
  // Current state (pixels), kept where the rule does not change it.
  int picture1width = 1, picture1height = 1;
  int picture2border = 0;  // border width of the viewport on each side
  bool hscrollvisible = true;
  int hscrollvalue = 0, vscrollvalue = 0;
  int hscrollmax = 0, vscrollmax = 0;
};

// Control rectangles in pixels of the window's client area.
struct Rect {
  int left = 0, top = 0, width = 0, height = 0;
};

struct LayoutResult {
  bool resized = false;  // false: the window was too low, only the image moved
  Rect picture2, vscroll1, hscroll1;
  int picture1width = 1;  // pixels
  int picture2innerwidth = 0, picture2innerheight = 0;
  bool hscrollvisible = true;
  int hscrollvalue = 0, vscrollvalue = 0;
  int hscrollmax = 0, vscrollmax = 0;
  int picture1left = 0, picture1top = 0;  // inside the viewport
};

// The layout rule. Never fails: scroll maxima are held to 0..32767.
LayoutResult resizelayout(const LayoutInput& in);

// A scroll maximum brought into the scroll bar's range 0..32767.
int scrollmaximum(double pixels);

// Runs the rule on the viewer's records and stores what the core keeps of it
// (Picture1's width, the viewport's inner size, the scroll bars).
LayoutResult applylayout(Viewer& v, LayoutInput in);

}  // namespace tarnell
