// SPDX-License-Identifier: GPL-3.0-or-later
// The plot's error handler and the checked statements that report to it.
//
// A plot never stops for a run-time error: the failing statement leaves its
// target as it was, the error is reported (unless the user asked for quiet),
// and the plot goes on with the next statement. Every checked statement is a
// call that returns false when it failed, after the handler has run:
//
//     if (!run.r16(value, target) && run.jump) return;
//
// `jump` is set when the handler wants the trace loop's panel-marker test next
// (an overflow in the stacked display while a trace is in hand, answered with
// Retry); the plot's steps return to the driver at once when they see it.
#pragma once

#include <cstdint>
#include <string_view>

namespace tarnell {

struct Viewer;

// The run-time error numbers the plot reports, with their descriptions.
enum class PlotError : int16_t { Overflow = 6, OutOfMemory = 7, Subscript = 9, DivisionByZero = 11,
                                 InvalidProperty = 380 };
const char* ploterrortext(PlotError e);

// Where the plot goes on after an error.
enum class PlotResume { NextStatement, PanelTest };

// The plot error handler: reports error `code` and says where to resume.
// Overflow in the stacked display: "Your window size exceeds my ablities."
// (Retry / Cancel), shown at most once a Next; with a trace in hand (`intrace`)
// Retry = PanelTest with tracex = picwidth, so the picture counts as full;
// before or after the traces the plot resumes with the next statement, as for
// any other error. Other errors: the Yes / No / Cancel box unless quiet; No
// makes the rest of this Next quiet. Cancel ends the program through the platform.
PlotResume ploterror(Viewer& v, int code, std::string_view description, bool intrace);

// One running Next with its checked statements.
class PlotRun {
 public:
  explicit PlotRun(Viewer& viewer) : v(viewer) {}

  Viewer& v;
  bool jump = false;     // resume at the panel-marker test of the trace loop
  bool intrace = false;  // inside the trace loop, where a jump has a trace to test

  // Reports e; false, so checked statements can return it.
  bool fail(PlotError e);
  // value to the nearest 16- or 32-bit integer, halves to even.
  bool r16(double value, int16_t& out);
  bool r32(double value, int32_t& out);
  // A value stored in a single (overflow when it is not finite or too large).
  bool single(double value, float& out);
  // a / b (b = 0: division by zero; 0 / 0 and non-finite results: overflow).
  bool div(double a, double b, double& out);
  // x += d within 16 bits.
  bool add16(int16_t& x, int d);
};

}  // namespace tarnell
