// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/plotsele.h"

#include <cfloat>
#include <cmath>

#include "library/lowfile.h"
#include "library/numtext.h"
#include "plot/next.h"
#include "settings/settings.h"
#include "viewer.h"

namespace tarnell {

namespace {

// Holds the rules behind the plot parameters dialog. plotsele_fill copies the settings into the
// dialog record, changegraphics shows the dialog, and plotsele_done parses, limits and stores what
// was typed. Program changes go through plotsele_setcheck and plotsele_select, which run a
// control's handler only on a real change, so the fill can trigger handlers too. Option choices
// and colours reach the settings at once and survive a Cancel; typed text and check box values
// wait for Done.
constexpr const char* kColorTitle = "Tarnell Fore Ground Color Select";
constexpr const char* kFontTitle = "Tarnell Font Select";
constexpr const char* kDialogErrorTitle = "Tarnell Font Select ERROR";

void changed(Viewer& v) {
  if (v.hooks) v.hooks->plotseleChanged();
}

// Serves both the const read in plotsele_check and the write in plotsele_setcheck. Each control
// returned must be an int16_t, or the deduced return type no longer agrees between the cases.
template <class V>
auto& checkref(V& v, PlotseleCheck which) {
  auto& d = v.ui.plotsele;
  switch (which) {
    case PlotseleCheck::areafil: return d.areafil;
    case PlotseleCheck::picauto: return d.picauto;
    case PlotseleCheck::normalizedd: return d.normalizedd;
    case PlotseleCheck::clipcheck: return d.clipcheck;
    case PlotseleCheck::autosize: return v.ui.autosize;
    case PlotseleCheck::scrollingwin: return v.ui.scrollingwin;
  }
  return d.areafil;
}

int& groupref(PlotseleState& d, PlotseleGroup group) {
  switch (group) {
    case PlotseleGroup::Option1: return d.Option1;
    case PlotseleGroup::Option5: return d.Option5;
    case PlotseleGroup::Option6: return d.Option6;
  }
  return d.Option1;
}

void clipcheck_click(Viewer& v) {
  PlotseleState& d = v.ui.plotsele;
  bool shown = d.clipcheck == 1;
  d.cliptextvisible = shown;
  d.cliplabelvisible = shown;
}

void autosize_click(Viewer& v) {
  if (v.ui.autosize != 0) {
    v.ui.frame2visible = false;
    changed(v);
    double pixels = static_cast<double>(v.settings.devheight) * v.settings.devwidth;
    // 4000 x 4000 = 16,000,000 pixels passes, 5000 x 4000 = 20,000,000 warns. The box stays ticked
    // either way.
    if (pixels > 16700000.0) {
      v.msgtext = "Tarnell can not create an image this large." + crlf + "Plotting will fail.";
      v.show(Buttons::OK, Icon::None, kAppTitle);
    }
  } else if (v.ui.scrollingwin == 1) {
    // Auto Size hides the multiplier frame; unticking it brings the frame back only while
    // Scrolling is ticked.
    v.ui.frame2visible = true;
    changed(v);
  }
}

void scrollingwin_click(Viewer& v) {
  if (v.ui.scrollingwin != 0) {
    if (v.ui.autosize == 0) v.ui.frame2visible = true;
  } else {
    // Puts the multiplier back to X 1 before its frame is hidden; otherwise a larger value would
    // stay in force with no control in view.
    plotsele_select(v, PlotseleGroup::Option5, 0);
    v.ui.frame2visible = false;
  }
  changed(v);
}

void checkhandler(Viewer& v, PlotseleCheck which) {
  switch (which) {
    case PlotseleCheck::clipcheck: clipcheck_click(v); break;
    case PlotseleCheck::autosize: autosize_click(v); break;
    case PlotseleCheck::scrollingwin: scrollingwin_click(v); break;
    default: break;  // plain switches take effect through Done
  }
}

// The interval is in microseconds: 10000 is 10 ms, 100000 is 100 ms.
void option1_click(Viewer& v, int index) { v.settings.timingdivisor = index == 0 ? 10000.0f : 100000.0f; }

void option5_click(Viewer& v, int index) {
  // Indexes count from 0, so the warning starts at X 4. It only informs: the multiplier is stored
  // all the same.
  if (index > 2) {
    v.msgtext = "WARNING" + crlf + "Choosing a large multiplier may cause" + crlf + "an Out Of Memory condition!";
    v.show(Buttons::OK, Icon::Exclamation, "Tarnell - Caution!");
  }
  v.settings.hmultiplier = static_cast<float>(index + 1);
}

// The measurement keeps the metrics usable when the printer cannot be asked.
void option6_click(Viewer& v, int index) {
  v.settings.outdevice = static_cast<int16_t>(index);
  // Must follow the line above, so that the newly chosen device is the one measured.
  measuredevice(v);
}

void optionhandler(Viewer& v, PlotseleGroup group, int index) {
  switch (group) {
    case PlotseleGroup::Option1: option1_click(v, index); break;
    case PlotseleGroup::Option5: option5_click(v, index); break;
    case PlotseleGroup::Option6: option6_click(v, index); break;
  }
}

// Spin numbers do not match the box names: spin 2 drives Text6, for example, and spin 5 reaches
// Text2 through the default.
std::string& spinbox(PlotseleState& d, int spin) {
  switch (spin) {
    case 1: return d.Text1;
    case 2: return d.Text6;
    case 3: return d.Text3;
    case 4: return d.text4;
    default: return d.Text2;
  }
}

// A colour or font dialog's error other than Cancel.
void dialogerror(Viewer& v, const std::string& errortext) {
  v.msgtext = "Unexpected error" + crlf + errortext;
  v.show(Buttons::OK, Icon::None, kDialogErrorTitle);
}

// One colour dialog; false when cancelled or failed (the error shown).
bool choosecolor(Viewer& v, int32_t start, int32_t& chosen) {
  ColorDialogResult r = v.platform.colorDialog(kColorTitle, start);
  if (r.cancelled) return false;
  if (r.error != 0) {
    dialogerror(v, r.errortext);
    return false;
  }
  // Written only on success, so a caller's value survives a cancel or an error.
  chosen = r.color;
  return true;
}

double limit(double x, double lo, double hi) { return x < lo ? lo : (x > hi ? hi : x); }

// A typed value as a single: one beyond the single's range is held at its
// largest value, so the record never holds an infinity (which the settings
// file could not carry).
float single(double x) { return static_cast<float>(limit(x, -FLT_MAX, FLT_MAX)); }

}  // namespace

void plotsele_load(Viewer& v) {
  if (v.ui.plotseleloaded) return;
  v.ui.plotseleloaded = true;
  // Two clicks restore the box and leave cliptext/cliplabel matching it.
  int16_t was = v.ui.plotsele.clipcheck;
  // Setting the box to its present value would return early in plotsele_setcheck and run no
  // handler, hence the detour through the opposite value.
  plotsele_setcheck(v, PlotseleCheck::clipcheck, was == 0 ? 1 : 0);
  plotsele_setcheck(v, PlotseleCheck::clipcheck, was);
}

void plotsele_fill(Viewer& v) {
  plotsele_load(v);
  DisplaySettings& s = v.settings;
  PlotseleState& d = v.ui.plotsele;
  if (s.outdevice == 0 || s.outdevice == 1) {
    // Pixels per inch over pixels per trace: 96 / 10 = 9.6 traces per inch. tracespacingfor turns
    // it back.
    float tpi = s.dpix / s.tracespacing;
    d.Text1 = singletext(tpi);
    plotsele_select(v, PlotseleGroup::Option6, s.outdevice);
  }
  d.text4 = singletext(s.ips);
  d.Text6 = singletext(s.normdivisor);
  plotsele_setcheck(v, PlotseleCheck::areafil, s.areafill);
  plotsele_setcheck(v, PlotseleCheck::picauto, s.graphicssave);
  plotsele_setcheck(v, PlotseleCheck::normalizedd, s.normalize);
  d.Text3 = singletext(s.endtime);
  d.Text2 = singletext(s.starttime);
  plotsele_setcheck(v, PlotseleCheck::scrollingwin, s.scrolling);
  // Comes after the Scrolling box is set, because that handler may have just hidden the frame.
  if (v.file.scrollmode) {
    v.ui.frame2visible = true;
    changed(v);
  }
  // Any interval other than 10000 selects the second option, and if that is a change its handler
  // writes 100000 back into the settings.
  plotsele_select(v, PlotseleGroup::Option1, s.timingdivisor == 10000.0f ? 0 : 1);
  plotsele_setcheck(v, PlotseleCheck::clipcheck, s.clipon);
  d.cliptext = singletext(s.clippct);
}

void changegraphics(Viewer& v, const std::function<void()>& showmodal) {
  plotsele_fill(v);
  v.ui.plotsele.visible = true;
  if (showmodal) showmodal();
  v.ui.plotsele.visible = false;
  changegraphics_finish(v);
}

void changegraphics_finish(Viewer& v) {
  // A dlgcancel of 0 stands for Done. A negative position or file handle means there is no gather
  // to plot again.
  if (v.ui.dlgcancel != 0 || v.plot.gatherpos < 0 || v.file.datafile < 0) return;
  // Seeks to an absolute offset before plotting, so that next starts again at the displayed gather
  // and not at the one after it.
  llseek(v.file.datafile, v.plot.gatherpos, 0);
  if (v.hooks) v.hooks->resizeLayout();
  next(v);
}

float tracespacingfor(const std::string& tracesperinch, float dpix) {
  // The lower limit keeps the divisor off zero: at 96 pixels per inch a typed 0 counts as 1 and
  // gives a spacing of 96, while 1000 gives 0.096.
  return static_cast<float>(dpix / limit(parsevalue(tracesperinch), kLeastTracesPerInch, kMostTracesPerInch));
}

void plotsele_done(Viewer& v) {
  DisplaySettings& s = v.settings;
  PlotseleState& d = v.ui.plotsele;
  s.tracespacing = tracespacingfor(d.Text1, s.dpix);
  s.clipon = d.clipcheck;
  double clippct = parsevalue(d.cliptext);
  s.clippct = single(clippct <= 0 ? 100 : clippct);
  double ips = parsevalue(d.text4);
  // Zero or less becomes 0.1 so the scale stays positive; a small positive value such as 0.05 is
  // kept.
  s.ips = static_cast<float>(ips <= 0 ? 0.1 : (ips > 1000 ? 1000 : ips));
  s.normdivisor = static_cast<float>(limit(parsevalue(d.Text6), -120, 120));
  s.areafill = d.areafil;
  s.normalize = d.normalizedd;
  s.graphicssave = d.picauto;
  double starttime = parsevalue(d.Text2);
  s.starttime = single(starttime < 0 ? 0 : starttime);
  s.endtime = single(parsevalue(d.Text3));
  s.scrolling = v.ui.scrollingwin;
  // Needs both times stored first. A start of 500 with an end of 300 becomes 500 to 500, an empty
  // range but not a reversed one.
  if (s.endtime < s.starttime) s.endtime = s.starttime;
  v.ui.dlgcancel = 0;
  d.visible = false;
}

void plotsele_cancel(Viewer& v) {
  // Makes changegraphics_finish return before it seeks or plots.
  v.ui.dlgcancel = -1;
  v.ui.plotsele.visible = false;
}

void plotsele_close(Viewer& v) { plotsele_cancel(v); }

void plotsele_spin(Viewer& v, int spin, bool up) {
  std::string& box = spinbox(v.ui.plotsele, spin);
  // The step itself is not limited; plotsele_done applies the limits when the value is stored.
  double value = parsevalue(box) + (up ? 1 : -1);
  box = spintext(value);
  // Only Spin1's down arrow writes the sign position of a non-negative number.
  if (spin == 1 && !up && value >= 0) box = " " + box;
}

int16_t plotsele_check(const Viewer& v, PlotseleCheck which) { return checkref(v, which); }

void plotsele_setcheck(Viewer& v, PlotseleCheck which, int16_t value) {
  int16_t& box = checkref(v, which);
  if (box == value) return;
  // Stored before the handler runs, because handlers such as clipcheck_click read the new value
  // from the record.
  box = value;
  checkhandler(v, which);
}

void plotsele_select(Viewer& v, PlotseleGroup group, int index) {
  int& selected = groupref(v.ui.plotsele, group);
  if (selected == index) return;
  selected = index;
  optionhandler(v, group, index);
}

void plotsele_optionclick(Viewer& v, PlotseleGroup group, int index) {
  // No test for an unchanged index here: clicking X 4 again shows its warning again.
  groupref(v.ui.plotsele, group) = index;
  optionhandler(v, group, index);
}

void plotsele_colorpick(Viewer& v) {
  DisplaySettings& s = v.settings;
  int32_t chosen = 0;
  if (!choosecolor(v, s.forecolor, chosen)) return;
  s.forecolor = chosen;
  // The foreground takes effect with the next plot; a Cancel here keeps it.
  if (!choosecolor(v, s.backcolor, chosen)) return;
  s.backcolor = chosen;
  // The background is handed to the picture at once, without waiting for Done.
  v.picture1.setBackColor(s.backcolor);
}

void plotsele_fontsele(Viewer& v) {
  FontDialogResult r = v.platform.fontDialog(kFontTitle, v.picture1.font(), v.settings.fontcolor);
  if (r.cancelled) return;
  if (r.error != 0) {
    dialogerror(v, r.errortext);
    return;
  }
  v.picture1.setFont(r.font);
  v.settings.fontcolor = r.color;
}

void plotsele_setsuggest(Viewer& v) {
  std::optional<std::string> answer = v.platform.inputBox("Enter your new divisor constant. Current value shown.",
                                                          "Set internal divisor", singletext(v.file.datadivisor));
  // The divisor is kept in single precision: a value that becomes 0 or
  // infinite there would divide the traces by zero or flatten them.
  const double value = parsevalue(answer.value_or(""));
  // The range is tested before the cast, since converting a double too large for a float is
  // undefined. NaN fails the comparison and becomes 0, and a tiny value such as 1e-60 rounds to 0,
  // so one zero test refuses them all.
  const float divisor = std::fabs(value) <= FLT_MAX ? static_cast<float>(value) : 0.0f;
  if (divisor == 0) {
    v.msgtext = "Divisor invalid";
    v.show(Buttons::OK, Icon::Information, "Invalid divisor value");
    return;
  }
  v.msgtext = "NOTE: Internal data divisor only used when Normalize is OFF." + crlf +
              "Also note that the internal divisor is changed when a new file is opened.";
  v.show(Buttons::OK, Icon::Information, "Divisor Usage");
  v.file.datadivisor = divisor;
}

}  // namespace tarnell
