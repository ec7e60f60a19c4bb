// SPDX-License-Identifier: GPL-3.0-or-later
// The plot's error handler and the checked statements that report to it.
//
// A plot never stops for a run-time error: the failing statement leaves its
// target as it was, the error is reported (unless the user asked for quiet),
// and the plot goes on with the next statement. Every checked statement is a
// call that returns false when it failed, after the handler has run.
//
// A plot runs in two phases. The setup run (PlotRun: the geometry, the columns,
// the timing lines, the closing label) has no trace in hand, and every error
// resumes with the next statement. The trace run (TraceRun: reading, labelling
// and painting one trace) may be told by the handler to leave the trace for the
// trace loop's panel-marker test (an overflow in the stacked display, answered
// with Retry); its steps then return at once:
//
//     if (!run.r16(value, target) && run.leaving()) return;
#pragma once

#include <cstdint>
#include <string_view>

namespace tarnell {

struct Viewer;

// The run-time error numbers the plot reports, with their descriptions.
enum class PlotError : int16_t {
  Overflow = 6,
  OutOfMemory = 7,
  Subscript = 9,
  DivisionByZero = 11,
  InvalidProperty = 380
};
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

// The checked statements of a plot's setup run: no trace in hand, so every
// error resumes with the next statement.
class PlotRun {
 public:
  explicit PlotRun(Viewer& viewer) : v(viewer) {}
  PlotRun(const PlotRun&) = delete;
  PlotRun& operator=(const PlotRun&) = delete;
  virtual ~PlotRun() = default;

  Viewer& v;

  // Reports e; false, so checked statements can return it.
  virtual bool fail(PlotError e);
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

// The checked statements of one trace in hand, from its reading to the
// picture-full tests after it.
class TraceRun final : public PlotRun {
 public:
  using PlotRun::PlotRun;

  // Reports e with the trace in hand: the handler may ask for the panel test.
  bool fail(PlotError e) override;
  // Whether the handler asked to leave the trace's remaining statements for
  // the trace loop's panel-marker test.
  bool leaving() const { return leave_; }
  // The panel-marker test is reached: the statements go on as before.
  void arrived() { leave_ = false; }

 private:
  bool leave_ = false;
};

}  // namespace tarnell
