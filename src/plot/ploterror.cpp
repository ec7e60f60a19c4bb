// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot/ploterror.h"

#include <cmath>
#include <limits>
#include <string>

#include "library/numtext.h"
#include "viewer.h"

namespace tarnell {

const char* ploterrortext(PlotError e) {
  switch (e) {
    case PlotError::Overflow: return "Overflow";
    case PlotError::OutOfMemory: return "Out of memory";
    case PlotError::Subscript: return "Subscript out of range";
    case PlotError::DivisionByZero: return "Division by zero";
    case PlotError::InvalidProperty: return "Invalid property value";
  }
  return "Application-defined or object-defined error";
}

namespace {
void enablenext(Viewer& v) {
  v.ui.command3 = true;
  if (v.hooks) v.hooks->commandsChanged();
}
}  // namespace

PlotResume ploterror(Viewer& v, int code, std::string_view description, bool intrace) {
  if (code == static_cast<int>(PlotError::Overflow) && v.file.scrollmode) {
    // One box a Next: a record longer than 32767 ms fails once per timing
    // line, and the answer would be the same every time.
    if (!v.plot.toobigshown) {
      v.plot.toobigshown = true;
      v.msgtext = "Your window size exceeds my ablities.";
      if (v.show(Buttons::RetryCancel, Icon::Critical, "Tarnell - View Window too big.") == Answer::Cancel) {
        enablenext(v);
        v.platform.endProgram(0);
      }
    }
    // Before the first trace or after the last there is no trace to count the
    // picture full at: the plot goes on, and its traces are painted.
    if (!intrace) return PlotResume::NextStatement;
    v.plot.tracex = v.plot.picwidth;
    return PlotResume::PanelTest;
  }
  if (!v.plot.quiet) {
    // Appended into the text's own buffer: a plot may fail on every timing
    // line, so this runs hundreds of thousands of times in one Next.
    std::string& t = v.msgtext;
    t.assign("An error occured during the plotting of the data").append(crlf).append("It occured after ");
    t.append(plaintext(v.plot.tracesplotted)).append(" traces").append(crlf).append("The error code is ");
    t.append(plaintext(code)).append(crlf).append(description).append(crlf);
    t.append("Some of your image has not been plotted.").append(crlf);
    t.append("Do you wish this message repeated with future errors?");
    Answer a = v.show(Buttons::YesNoCancel, Icon::Question, "TARNELL RUNTIME PLOT ERROR");
    if (a == Answer::Cancel) v.platform.endProgram(0);
    if (a == Answer::No) v.plot.quiet = true;
  }
  enablenext(v);
  return PlotResume::NextStatement;
}

bool PlotRun::fail(PlotError e) {
  ploterror(v, static_cast<int>(e), ploterrortext(e), false);
  return false;
}

bool TraceRun::fail(PlotError e) {
  if (ploterror(v, static_cast<int>(e), ploterrortext(e), true) == PlotResume::PanelTest) leave_ = true;
  return false;
}

bool PlotRun::r16(double value, int16_t& out) { return tarnell::r16(value, out) || fail(PlotError::Overflow); }

bool PlotRun::r32(double value, int32_t& out) { return tarnell::r32(value, out) || fail(PlotError::Overflow); }

bool PlotRun::single(double value, float& out) {
  if (!(std::fabs(value) <= std::numeric_limits<float>::max())) return fail(PlotError::Overflow);
  out = static_cast<float>(value);
  return true;
}

bool PlotRun::div(double a, double b, double& out) {
  if (b == 0) return fail(a == 0 || a != a ? PlotError::Overflow : PlotError::DivisionByZero);
  double q = a / b;
  if (!std::isfinite(q)) return fail(PlotError::Overflow);
  out = q;
  return true;
}

bool PlotRun::add16(int16_t& x, int d) {
  int s = x + d;
  if (s < -32768 || s > 32767) return fail(PlotError::Overflow);
  x = static_cast<int16_t>(s);
  return true;
}

}  // namespace tarnell
