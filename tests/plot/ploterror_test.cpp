// SPDX-License-Identifier: GPL-3.0-or-later
// The plot error handler: report, quiet flag, resume, ending the program.
#include <gtest/gtest.h>

#include "plotfixture.h"

namespace tarnell::test {
namespace {

constexpr const char* kErrorTitle = "TARNELL RUNTIME PLOT ERROR";

// One gather of one 40 ms trace whose first sample lies at `firstms`: its time
// labels run 32750, 32760, then past 32767 ms.
std::string latetrace(int16_t firstms, int n = 40) {
  return tracebytes(cdptrace(1, 1, std::vector<float>(n, 0.0f), true, 0, {{55, firstms}}));
}

std::vector<std::string> lefttimes(const std::vector<FixedTextEngine::Draw>& draws) {
  std::vector<std::string> t;
  for (const auto& d : draws) {
    if (d.x == 6) t.push_back(d.text);
  }
  return t;
}

TEST_F(PlotTest, ATimeAbove32767MsIsReportedOnceAfterNoAndThePlotGoesOn) {
  open(latetrace(32750));
  platform.answers = {Answer::No};
  next(v);
  ASSERT_EQ(platform.boxes.size(), 1u);
  const MessageBoxSpec& box = platform.boxes[0];
  EXPECT_EQ(box.text,
            "An error occured during the plotting of the data\r\n"
            "It occured after 0 traces\r\n"
            "The error code is 6\r\n"
            "Overflow\r\n"
            "Some of your image has not been plotted.\r\n"
            "Do you wish this message repeated with future errors?");
  EXPECT_EQ(box.buttons, Buttons::YesNoCancel);
  EXPECT_EQ(box.icon, Icon::Question);
  EXPECT_EQ(box.title, kErrorTitle);
  EXPECT_TRUE(v.plot.quiet);
  // The failed conversion left the time as it was, and the next statement
  // wrote it: every later line repeats the last time that fitted (the lines
  // 10 rows apart have room for every other 13-pixel time).
  EXPECT_EQ(lefttimes(platform.text.draws), (std::vector<std::string>{"32750", "32760", "32760"}));
  EXPECT_EQ(v.fileinfo.label1, "1 Traces in gather. CDP # 1");
  EXPECT_TRUE(v.ui.command3);
  EXPECT_FALSE(platform.busy);
}

TEST_F(PlotTest, YesRepeatsTheMessageForEveryLaterError) {
  open(latetrace(32750));
  platform.answers.assign(6, Answer::Yes);
  next(v);
  // Three times that do not fit before the trace, three again after it.
  ASSERT_EQ(boxes(kErrorTitle), 6);
  EXPECT_NE(platform.boxes[2].text.find("It occured after 0 traces"), std::string::npos);
  EXPECT_NE(platform.boxes[3].text.find("It occured after 1 traces"), std::string::npos);
  EXPECT_FALSE(v.plot.quiet);
  EXPECT_EQ(v.plot.tracesplotted, 1);
}

TEST_F(PlotTest, TheQuietFlagLastsOneNext) {
  open(latetrace(32750));
  platform.answers = {Answer::No};
  next(v);
  llseek(v.file.datafile, v.plot.gatherpos, 0);
  platform.answers = {Answer::No};
  next(v);
  EXPECT_EQ(boxes(kErrorTitle), 2);
}

TEST_F(PlotTest, CancelOnAPlotErrorEndsTheProgram) {
  open(latetrace(32750));
  platform.answers = {Answer::Cancel};
  EXPECT_THROW(next(v), ProgramEnded);
  EXPECT_EQ(platform.boxes.size(), 1u);
}

TEST_F(PlotTest, AnOverflowingSumKeepsItsTargetAsItWas) {
  open(latetrace(0));
  // 32767 overlap columns fit 16 bits, one more does not: the overlap
  // columns stay as the start of the Next left them.
  v.settings.clipon = 1;
  v.settings.clippct = 3276700;
  v.settings.tracespacing = 0.001f;
  platform.answers = {Answer::No};
  next(v);
  ASSERT_FALSE(platform.boxes.empty());
  EXPECT_NE(platform.boxes[0].text.find("The error code is 6\r\n"), std::string::npos);
  EXPECT_EQ(v.plot.clipamp, 33);
  EXPECT_EQ(v.plot.overlapslots, 0);
}

TEST_F(PlotTest, AnOverflowInTheStackedDisplayShowsOneBoxAndTheTracesArePainted) {
  // Before the traces (times past 32767 ms on every timing line) the plot goes
  // on with the next statement; inside the trace loop (a trace number whose
  // place lies past 32767 pixels) Retry counts the picture as full. Either way
  // a Next shows the box once, paints the traces before and moves on.
  struct Case {
    const char* name;
    int16_t firstms;
    int width;
    float spacing;
    int16_t plotted;  // traces counted
    int read;         // traces read
  };
  const Case cases[] = {
      {"record times past 32767 ms", 32760, 100, 10, 7, 7},
      {"a picture wider than 32767 pixels", 0, 40000, 1000, 34, 35},
  };
  std::string bytes;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bytes.clear();
    for (int k = 1; k <= 40; ++k)
      bytes += tracebytes(cdptrace(k, k, std::vector<float>(20, 0.0f), false, 0, {{55, c.firstms}}));
    open(bytes, 2, 12, 12);
    v.picture1.setWidth(c.width);
    v.settings.tracespacing = c.spacing;
    platform.boxes.clear();
    platform.text.draws.clear();
    platform.answers = {Answer::Retry, Answer::Retry};
    next(v);
    ASSERT_EQ(platform.boxes.size(), 1u);
    EXPECT_EQ(platform.boxes[0].text, "Your window size exceeds my ablities.");
    EXPECT_EQ(platform.boxes[0].buttons, Buttons::RetryCancel);
    EXPECT_EQ(platform.boxes[0].icon, Icon::Critical);
    EXPECT_EQ(platform.boxes[0].title, "Tarnell - View Window too big.");
    EXPECT_EQ(v.plot.tracesplotted, c.plotted);
    EXPECT_EQ(position(), c.read * (240 + 4 * 20));
    EXPECT_TRUE(ink(kLabelWidth, kHeaderHeight + 5)) << "the first trace is painted";
    EXPECT_TRUE(v.ui.command3);
    // No time is written at a place that did not fit (the left edge).
    for (const auto& d : platform.text.draws) EXPECT_NE(d.x, 0) << d.text;
    next(v);
    EXPECT_EQ(v.plot.gatherpos, c.read * (240 + 4 * 20)) << "the next Next goes on from there";
    lclose(v.file.datafile);
  }
}

TEST_F(PlotTest, CancelOnTheWindowTooBigMessageEndsTheProgramWithNextEnabled) {
  open(latetrace(32760, 20), 2, 12, 12);
  platform.answers = {Answer::Cancel};
  EXPECT_THROW(next(v), ProgramEnded);
  EXPECT_TRUE(v.ui.command3);
}

TEST_F(PlotTest, ALongSixteenBitTraceIsAnIndexErrorAndALongFloatTraceIsCut) {
  TraceSpec shortint = cdptrace(1, 2, std::vector<float>(20, 3.0f));
  shortint.floats = false;
  shortint.words[60] = 0;
  std::string bytes = tracebytes(cdptrace(1, 1, std::vector<float>(10, 0.0f))) + tracebytes(shortint) +
                      tracebytes(cdptrace(1, 3, std::vector<float>(20, 0.0f), true));
  open(bytes);
  platform.answers = {Answer::Yes};
  next(v);
  ASSERT_EQ(platform.boxes.size(), 1u);
  EXPECT_NE(platform.boxes[0].text.find("It occured after 1 traces\r\nThe error code is 9\r\n"
                                        "Subscript out of range\r\n"),
            std::string::npos);
  EXPECT_EQ(v.plot.tracesplotted, 3);
  EXPECT_EQ(position(), static_cast<int64_t>(bytes.size()));
  EXPECT_EQ(v.fileinfo.label1, "3 Traces in gather. CDP # 1");
}

}  // namespace
}  // namespace tarnell::test
