// SPDX-License-Identifier: GPL-3.0-or-later
// The display parameters dialog "View Select" as plain rules on a record.
//
// The dialog's controls live in PlotseleState (v.ui.plotsele); the few that
// other commands touch (Frame2, the Scrolling and Auto Size boxes, dlgcancel,
// the loaded flag) live beside it in UiState. The Qt form is only a view: each
// widget event calls one function here and then shows the record again.
//
// Setting a check box or selecting an option from the program runs that
// control's handler when the value actually changes, exactly as a click does;
// the fill relies on this. A user's click on an option always runs its handler.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace tarnell {

struct Viewer;

struct PlotseleState {
  // Text boxes, in the number text the dialog writes or as the user typed them.
  std::string Text1;     // traces per inch
  std::string Text6;     // trace gain dB (normdivisor)
  std::string text4;     // inches per second (ips)
  std::string Text2;     // starting time, ms
  std::string Text3;     // ending time, ms
  std::string cliptext;  // clipping percentage
  // Option groups: the index selected, -1 when none is.
  int Option1 = -1;  // timing lines: 0 "10 Ms", 1 "100 Ms"
  int Option5 = 0;   // horizontal window multiplier: "X 1" .. "X 6"
  int Option6 = 0;   // image reference: 0 "Screen", 1 "Printer"
  // Check boxes, 0 or 1 (autosize and scrollingwin are in UiState).
  int16_t areafil = 1;
  int16_t picauto = 0;
  int16_t normalizedd = 0;
  int16_t clipcheck = 0;
  bool cliptextvisible = false;
  bool cliplabelvisible = false;
  bool visible = false;  // shown; Done and Cancel hide it
};

enum class PlotseleCheck { areafil, picauto, normalizedd, clipcheck, autosize, scrollingwin };
enum class PlotseleGroup { Option1, Option5, Option6 };

// The dialog's first touch (by the layout rule, the open command or Change
// Graphics): marks it loaded and matches cliptext/cliplabel to clipcheck.
// Later calls do nothing.
void plotsele_load(Viewer& v);

// Change Graphics: fill, show (showmodal returns when the dialog is hidden or
// closed), then re-plot the displayed gather after Done.
void changegraphics(Viewer& v, const std::function<void()>& showmodal);
// The fill from the display settings record (before showing).
void plotsele_fill(Viewer& v);
// After the dialog was hidden: seek back to gatherpos, lay out and re-plot
// when it was left with Done and a file is open.
void changegraphics_finish(Viewer& v);

// The traces per inch Done accepts, and the trace spacing it makes of the
// text typed into Text1 for a reference device of dpix pixels per inch.
inline constexpr double kLeastTracesPerInch = 1;
inline constexpr double kMostTracesPerInch = 1000;
float tracespacingfor(const std::string& tracesperinch, float dpix);

// Done: stores the typed values, limited, into the settings record.
void plotsele_done(Viewer& v);
// Cancel: nothing typed is stored.
void plotsele_cancel(Viewer& v);
// The window's close box: the same as Cancel.
void plotsele_close(Viewer& v);

// Spin buttons 1..5: the box's value minus (up = false) or plus 1.
void plotsele_spin(Viewer& v, int spin, bool up);

// The current value of a check box.
int16_t plotsele_check(const Viewer& v, PlotseleCheck which);
// Sets a check box (a user's click or the program); its handler runs when the
// value changes.
void plotsele_setcheck(Viewer& v, PlotseleCheck which, int16_t value);
// Selects an option from the program; its handler runs when the selection changes.
void plotsele_select(Viewer& v, PlotseleGroup group, int index);
// A user's click on an option: selects it and runs its handler.
void plotsele_optionclick(Viewer& v, PlotseleGroup group, int index);

// "Bk/Foregrnd": the foreground, then the background colour dialog.
void plotsele_colorpick(Viewer& v);
// "Font": the annotation font and its colour.
void plotsele_fontsele(Viewer& v);
// "Set Internal Divisor".
void plotsele_setsuggest(Viewer& v);

}  // namespace tarnell
