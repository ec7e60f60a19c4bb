// SPDX-License-Identifier: GPL-3.0-or-later
// The display parameters dialog's rules, driven without any window.
#include "settings/plotsele.h"

#include <cfloat>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "plot/plotfixture.h"
#include "support/scripted_platform.h"
#include "viewer.h"

namespace tarnell {
namespace {

// The scripted platform, also keeping what the dialogs were opened with.
class RecordingPlatform : public test::ScriptedPlatform {
 public:
  // The title and starting colour one dialog was opened with, kept in call order so that a test
  // can check both how many dialogs came up and what each one offered first.
  struct Asked {
    std::string title;
    int32_t color;
  };
  std::vector<Asked> colorasks, fontasks;
  // Runs parallel to fontasks: entry i is the font handed to the dialog recorded in fontasks[i].
  std::vector<FontSpec> fontsgiven;
  std::string inputtitle, inputdefault;

  // Records the request first and then passes it to the scripted platform, so the answers a test
  // queued in colordialogs are still the ones returned. The two overrides below work the same way.
  ColorDialogResult colorDialog(const std::string& title, int32_t color) override {
    colorasks.push_back({title, color});
    return ScriptedPlatform::colorDialog(title, color);
  }
  FontDialogResult fontDialog(const std::string& title, const FontSpec& font, int32_t color) override {
    fontasks.push_back({title, color});
    fontsgiven.push_back(font);
    return ScriptedPlatform::fontDialog(title, font, color);
  }
  std::optional<std::string> inputBox(const std::string& prompt, const std::string& title,
                                      const std::string& defaulttext) override {
    // Just the latest title and default are kept, so a second input box overwrites what the first
    // one left.
    inputtitle = title;
    inputdefault = defaulttext;
    return ScriptedPlatform::inputBox(prompt, title, defaulttext);
  }
};

// Stands in for the main window. A replot after the dialog shows up as one more count in layouts,
// which lets the tests tell a replot from a plain close.
class CountingHooks : public WindowHooks {
 public:
  int layouts = 0;
  int plotselechanges = 0;
  void resizeLayout() override { ++layouts; }
  void plotseleChanged() override { ++plotselechanges; }
};

// Members are built in declaration order and the fixture relies on it: the platform must exist
// before the viewer that refers to it, and the viewer before d and s, which are references into
// it. Tests type by writing to d and read the stored result from s.
class Plotsele : public ::testing::Test {
 protected:
  Plotsele() {
    v.hooks = &hooks;
    v.file.datafile = -1;  // no data file open
  }
  RecordingPlatform p;
  Viewer v{p};
  CountingHooks hooks;
  PlotseleState& d = v.ui.plotsele;
  DisplaySettings& s = v.settings;
};

TEST_F(Plotsele, FillShowsTheSpacingAsTracesPerInchAndDoneStoresItAgain) {
  s.dpix = 96;
  s.tracespacing = 10;
  // changegraphics runs the whole dialog, and the callback plays the user's part while it is open.
  // The box shows 96 pixels per inch / 10 pixels per trace = 9.6 traces per inch, and Done turns
  // it back with 96 / 9.6 = 10.
  changegraphics(v, [&] { plotsele_done(v); });
  EXPECT_EQ(d.Text1, " 9.6");
  EXPECT_FLOAT_EQ(s.tracespacing, 10);
  // Done leaves 0 here and Cancel leaves -1. The replot tests further down depend on this
  // difference.
  EXPECT_EQ(v.ui.dlgcancel, 0);
}

TEST_F(Plotsele, FillWritesEveryBoxInTheSignPositionForm) {
  s.ips = 2.5f;
  s.normdivisor = -6;
  s.starttime = 0;
  s.endtime = 1500;
  s.clippct = 0.5f;
  s.clipon = 1;
  s.areafill = 0;
  s.graphicssave = 1;
  s.normalize = 1;
  plotsele_fill(v);
  // Numbers are written with a place for the sign: a space for zero and above, the minus sign
  // below zero. A fraction under one has no leading zero, so 0.5 becomes " .5".
  EXPECT_EQ(d.text4, " 2.5");
  EXPECT_EQ(d.Text6, "-6");
  EXPECT_EQ(d.Text2, " 0");
  EXPECT_EQ(d.Text3, " 1500");
  EXPECT_EQ(d.cliptext, " .5");
  EXPECT_EQ(d.clipcheck, 1);
  // The clipping box and its label are shown because clipon is 1.
  EXPECT_TRUE(d.cliptextvisible);
  EXPECT_TRUE(d.cliplabelvisible);
  EXPECT_EQ(d.areafil, 0);
  EXPECT_EQ(d.picauto, 1);
  EXPECT_EQ(d.normalizedd, 1);
  EXPECT_EQ(d.Option1, 0);
}

// With a device number that is neither screen (0) nor printer (1), filling must not overwrite the
// box, pick a reference or correct the stored number.
TEST_F(Plotsele, AnUnknownOutputDeviceLeavesTracesPerInchAndTheReferenceAlone) {
  s.outdevice = 7;
  d.Text1 = "typed";
  plotsele_fill(v);
  EXPECT_EQ(d.Text1, "typed");
  EXPECT_EQ(d.Option6, 0);
  EXPECT_EQ(s.outdevice, 7);
}

TEST_F(Plotsele, StackedDataShowsTheMultiplierFrameWhenFilled) {
  // scrollmode alone is enough to show the frame here; no check box has been set.
  v.file.scrollmode = true;
  plotsele_fill(v);
  EXPECT_TRUE(v.ui.frame2visible);
  EXPECT_GT(hooks.plotselechanges, 0);
}

// One row of the limits table: type puts text into the boxes as a user would, stored picks the
// setting that Done should have written, and expected is its value after limiting.
struct DoneCase {
  const char* name;
  std::function<void(PlotseleState&)> type;
  std::function<double(const DisplaySettings&)> stored;
  double expected;
  // GoogleTest finds this by argument lookup and prints the row's name in failure messages instead
  // of the raw bytes of the struct.
  friend void PrintTo(const DoneCase& c, std::ostream* os) { *os << c.name; }
};

class DoneLimits : public Plotsele, public ::testing::WithParamInterface<DoneCase> {};

TEST_P(DoneLimits, DoneLimitsTheTypedValue) {
  // Fixes the scale for the spacing rows. What is stored is 96 / traces per inch, so a typed 0
  // counts as 1 and gives 96, while 5000 is cut to 1000 and gives 0.096.
  s.dpix = 96;
  // Filling comes first so that the boxes a row does not type into hold valid values, since Done
  // reads them all.
  plotsele_fill(v);
  GetParam().type(d);
  plotsele_done(v);
  // At FLT_MAX neighbouring floats lie far more than 1e-6 apart, so for those rows this amounts to
  // an exact comparison.
  EXPECT_NEAR(GetParam().stored(s), GetParam().expected, 1e-6);
}

// Number reading takes the leading number and ignores the rest (" 25 %" gives 25), reads text
// without a number as 0, and accepts D as well as E for the exponent (1D40 is 1e40). The limits
// are applied after that: 2E3 is 2000 and is cut to 1000.
INSTANTIATE_TEST_SUITE_P(
    Table, DoneLimits,
    ::testing::Values(
        DoneCase{"TracesPerInchZeroBecomesOne", [](auto& d) { d.Text1 = "0"; }, [](auto& s) { return s.tracespacing; },
                 96},
        DoneCase{"TracesPerInchTextBecomesOne", [](auto& d) { d.Text1 = "many"; },
                 [](auto& s) { return s.tracespacing; }, 96},
        DoneCase{"TracesPerInch5000Becomes1000", [](auto& d) { d.Text1 = "5000"; },
                 [](auto& s) { return s.tracespacing; }, 0.096f},
        DoneCase{"ClippingZeroBecomes100", [](auto& d) { d.cliptext = "0"; }, [](auto& s) { return s.clippct; }, 100},
        DoneCase{"ClippingNegativeBecomes100", [](auto& d) { d.cliptext = "-3"; }, [](auto& s) { return s.clippct; },
                 100},
        DoneCase{"ClippingKeepsAPercentage", [](auto& d) { d.cliptext = " 25 %"; }, [](auto& s) { return s.clippct; },
                 25},
        DoneCase{"InchesPerSecondZeroBecomesATenth", [](auto& d) { d.text4 = ""; }, [](auto& s) { return s.ips; },
                 0.1f},
        DoneCase{"InchesPerSecondAbove1000Becomes1000", [](auto& d) { d.text4 = "2E3"; }, [](auto& s) { return s.ips; },
                 1000},
        DoneCase{"GainAbove120Becomes120", [](auto& d) { d.Text6 = "200"; }, [](auto& s) { return s.normdivisor; },
                 120},
        DoneCase{"GainBelowMinus120BecomesMinus120", [](auto& d) { d.Text6 = "-200"; },
                 [](auto& s) { return s.normdivisor; }, -120},
        DoneCase{"GainTextBecomesZero", [](auto& d) { d.Text6 = "loud"; }, [](auto& s) { return s.normdivisor; }, 0},
        DoneCase{"NegativeStartBecomesZero",
                 [](auto& d) {
                   d.Text2 = "-5";
                   d.Text3 = "2";
                 },
                 [](auto& s) { return s.starttime; }, 0},
        DoneCase{"EndAfterANegativeStartIsKept",
                 [](auto& d) {
                   d.Text2 = "-5";
                   d.Text3 = "2";
                 },
                 [](auto& s) { return s.endtime; }, 2},
        DoneCase{"EndBeforeStartBecomesTheStart",
                 [](auto& d) {
                   // The end is raised to the start and not the other way round: 300 and 200 are
                   // stored as 300 and 300. The row after this one checks that the start stays at
                   // 300.
                   d.Text2 = "300";
                   d.Text3 = "200";
                 },
                 [](auto& s) { return s.endtime; }, 300},
        DoneCase{"StartAfterEndIsKept",
                 [](auto& d) {
                   d.Text2 = "300";
                   d.Text3 = "200";
                 },
                 [](auto& s) { return s.starttime; }, 300},
        DoneCase{"EndBeyondASingleIsHeldAtItsLargest", [](auto& d) { d.Text3 = "1e39"; },
                 [](auto& s) { return s.endtime; }, FLT_MAX},
        DoneCase{"StartBeyondASingleIsHeldAtItsLargest", [](auto& d) { d.Text2 = "1e999"; },
                 [](auto& s) { return s.starttime; }, FLT_MAX},
        DoneCase{"ClippingBeyondASingleIsHeldAtItsLargest", [](auto& d) { d.cliptext = "1D40"; },
                 [](auto& s) { return s.clippct; }, FLT_MAX}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Plotsele, DoneStoresTheSwitches) {
  // Fill has to run before the switches are set, because it copies the stored settings into the
  // check boxes and would undo them.
  plotsele_fill(v);
  plotsele_setcheck(v, PlotseleCheck::areafil, 0);
  plotsele_setcheck(v, PlotseleCheck::picauto, 0);
  plotsele_setcheck(v, PlotseleCheck::normalizedd, 0);
  plotsele_setcheck(v, PlotseleCheck::clipcheck, 1);
  plotsele_setcheck(v, PlotseleCheck::scrollingwin, 1);
  plotsele_done(v);
  EXPECT_EQ(s.areafill, 0);
  EXPECT_EQ(s.graphicssave, 0);
  EXPECT_EQ(s.normalize, 0);
  EXPECT_EQ(s.clipon, 1);
  EXPECT_EQ(s.scrolling, 1);
}

TEST_F(Plotsele, CancelStoresNothingTyped) {
  plotsele_fill(v);
  d.Text1 = "50";
  d.Text3 = "999";
  plotsele_setcheck(v, PlotseleCheck::areafil, 0);
  plotsele_cancel(v);
  // The expected values are the defaults, a spacing of 10 and an end time of 100. The typed text
  // stayed in the dialog's own state and never reached the settings.
  EXPECT_FLOAT_EQ(s.tracespacing, 10);
  EXPECT_FLOAT_EQ(s.endtime, 100);
  EXPECT_EQ(s.areafill, 1);
  EXPECT_EQ(v.ui.dlgcancel, -1);
  EXPECT_FALSE(d.visible);
}

TEST_F(Plotsele, ATimingDivisorOtherThan10000SelectsTheHundredAndCancelKeepsItsEffect) {
  s.timingdivisor = 5000;
  // Fill sees 5000, which is not 10000, and selects option 1. Selecting it runs the option's
  // handler, which writes 100000 straight into the settings. Cancel does not undo that, because it
  // merely skips the storing that Done does.
  changegraphics(v, [&] { plotsele_cancel(v); });
  EXPECT_EQ(d.Option1, 1);
  EXPECT_FLOAT_EQ(s.timingdivisor, 100000);
}

TEST_F(Plotsele, AnOptionAlreadySelectedDoesNotRunItsHandlerOnFill) {
  // Selecting the option before the divisor is changed is what matters here: fill then finds
  // option 1 already selected, so there is no change, no handler runs, and 5000 survives.
  plotsele_select(v, PlotseleGroup::Option1, 1);
  s.timingdivisor = 5000;
  plotsele_fill(v);
  EXPECT_FLOAT_EQ(s.timingdivisor, 5000);
  // A user's click on it does.
  plotsele_optionclick(v, PlotseleGroup::Option1, 1);
  EXPECT_FLOAT_EQ(s.timingdivisor, 100000);
  plotsele_optionclick(v, PlotseleGroup::Option1, 0);
  EXPECT_FLOAT_EQ(s.timingdivisor, 10000);
}

TEST_F(Plotsele, ALargeMultiplierCautionsAndClearingScrollingTakesItBackToOne) {
  plotsele_fill(v);
  plotsele_setcheck(v, PlotseleCheck::scrollingwin, 1);
  EXPECT_TRUE(v.ui.frame2visible);
  // Options count from 0 and the multiplier is the index plus one, so index 4 means 5.
  plotsele_optionclick(v, PlotseleGroup::Option5, 4);
  ASSERT_EQ(p.boxes.size(), 1u);
  EXPECT_EQ(p.boxes[0].text, "WARNING\r\nChoosing a large multiplier may cause\r\nan Out Of Memory condition!");
  EXPECT_EQ(p.boxes[0].icon, Icon::Exclamation);
  EXPECT_EQ(p.boxes[0].title, "Tarnell - Caution!");
  EXPECT_FLOAT_EQ(s.hmultiplier, 5);
  // Clearing the box selects option 0 again. That sets the multiplier to 1 and hides the frame,
  // and the box count below shows that no second caution appears.
  plotsele_setcheck(v, PlotseleCheck::scrollingwin, 0);
  EXPECT_EQ(d.Option5, 0);
  EXPECT_FLOAT_EQ(s.hmultiplier, 1);
  EXPECT_FALSE(v.ui.frame2visible);
  EXPECT_EQ(p.boxes.size(), 1u);
}

TEST_F(Plotsele, MultipliersUpToThreeTakeNoCaution) {
  plotsele_optionclick(v, PlotseleGroup::Option5, 2);
  EXPECT_TRUE(p.boxes.empty());
  EXPECT_FLOAT_EQ(s.hmultiplier, 3);
}

TEST_F(Plotsele, ThePrinterAsReferenceMeasuresItAtOnceAndCancelKeepsIt) {
  changegraphics(v, [&] {
    // The click measures the new device at once and writes its metrics into the settings, so
    // cancelling afterwards leaves the printer's 600 dots per inch in force. The way back is to
    // select the screen again, as done below.
    plotsele_optionclick(v, PlotseleGroup::Option6, 1);
    plotsele_cancel(v);
  });
  EXPECT_EQ(s.outdevice, 1);
  EXPECT_FLOAT_EQ(s.dpix, 600);
  EXPECT_FLOAT_EQ(s.dpi, 600);
  EXPECT_FLOAT_EQ(s.devwidth, 4800);
  EXPECT_FLOAT_EQ(s.devheight, 6300);
  plotsele_optionclick(v, PlotseleGroup::Option6, 0);
  EXPECT_FLOAT_EQ(s.dpix, 96);
  EXPECT_FLOAT_EQ(s.devwidth, 1920);
}

TEST_F(Plotsele, APrinterThatCannotBeMeasuredLeavesUsableMetrics) {
  // Zero metrics would end up as a zero resolution in the spacing arithmetic. The screen's metrics
  // are used instead, while outdevice still says printer, so the user's choice is kept.
  p.memprinter.devmetrics = DeviceMetrics{0, 0, 0, 0};
  plotsele_optionclick(v, PlotseleGroup::Option6, 1);
  EXPECT_EQ(s.outdevice, 1);
  EXPECT_FLOAT_EQ(s.dpix, 96);
  EXPECT_FLOAT_EQ(s.dpi, 96);
  EXPECT_FLOAT_EQ(s.devwidth, 1920);
  EXPECT_FLOAT_EQ(s.devheight, 1080);
}

// A data file of three gathers is open and its first gather on display.
class PlotseleReplot : public test::PlotTest {
 protected:
  PlotseleReplot() {
    v.hooks = &hooks;
    open(test::cdpgathers(3, 4, 20));
    // Plots the first gather and leaves the file position at the start of the second. The draws
    // are cleared afterwards, so text found there later can only come from a replot.
    next(v);
    platform.text.draws.clear();
  }
  CountingHooks hooks;
};

TEST_F(PlotseleReplot, DoneReplotsTheDisplayedGatherAndALaterCancelDoesNot) {
  int64_t second = position();
  ASSERT_GT(second, 0);
  // The replot goes back to the start of the displayed gather and reads it again. That is why
  // gatherpos is still 0 and the position ends at the second gather, and Next will not skip or
  // repeat one.
  changegraphics(v, [&] { plotsele_done(v); });
  EXPECT_EQ(hooks.layouts, 1);
  EXPECT_EQ(v.plot.gatherpos, 0);
  EXPECT_EQ(position(), second);
  EXPECT_FALSE(platform.text.draws.empty());
  platform.text.draws.clear();
  // Done has just left dlgcancel at 0. Cancel has to set it to -1, or changegraphics would replot
  // on the old value.
  changegraphics(v, [&] { plotsele_cancel(v); });
  EXPECT_EQ(v.ui.dlgcancel, -1);
  EXPECT_EQ(hooks.layouts, 1);
  EXPECT_TRUE(platform.text.draws.empty());
}

TEST_F(PlotseleReplot, TheCloseBoxCountsAsCancel) {
  // Done runs first so that dlgcancel holds 0. Without it the test could not tell whether closing
  // sets the flag itself.
  changegraphics(v, [&] { plotsele_done(v); });
  platform.text.draws.clear();
  changegraphics(v, [&] { plotsele_close(v); });
  EXPECT_EQ(v.ui.dlgcancel, -1);
  EXPECT_EQ(hooks.layouts, 1);
  EXPECT_TRUE(platform.text.draws.empty());
}

TEST_F(PlotseleReplot, NoReplotWithoutAGatherPosition) {
  // A file is open, but -1 means that no gather is on display, so there is nothing to go back to.
  v.plot.gatherpos = -1;
  changegraphics(v, [&] { plotsele_done(v); });
  EXPECT_EQ(hooks.layouts, 0);
  EXPECT_TRUE(platform.text.draws.empty());
}

TEST_F(Plotsele, NoReplotWithoutAFile) {
  changegraphics(v, [&] { plotsele_done(v); });
  EXPECT_EQ(hooks.layouts, 0);
}

// spin is the number of the button pair and also the index into the boxes table below.
struct SpinCase {
  int spin;
  bool up;
  const char* before;
  const char* after;
};

TEST_F(Plotsele, SpinButtonsStepTheirBoxByOne) {
  // The down button of Spin1 writes its result in the sign position form (" 9"), while the other
  // buttons write the bare number ("9", "101"). Text without a number counts as 0, so "abc" steps
  // up to 1. No limit is applied while stepping: the box may reach 0, and Done corrects it later.
  const SpinCase cases[] = {
      {1, false, "10", " 9"},    {1, true, "10", "11"},  {1, false, "", "-1"},      {1, false, " 1", " 0"},
      {1, true, " 9.6", "10.6"}, {2, false, " 10", "9"}, {2, true, "-120", "-119"}, {3, true, " 100", "101"},
      {4, false, " 2.5", "1.5"}, {5, false, "0", "-1"},  {5, true, "abc", "1"},
  };
  // Maps a spin number to its box. The numbers start at 1, so entry 0 is a null member pointer and
  // must not be used by a case. The order does not follow the box names: Spin2 steps Text6 and
  // Spin5 steps Text2.
  std::string PlotseleState::*boxes[] = {nullptr,
                                         &PlotseleState::Text1,
                                         &PlotseleState::Text6,
                                         &PlotseleState::Text3,
                                         &PlotseleState::text4,
                                         &PlotseleState::Text2};
  for (const SpinCase& c : cases) {
    std::string& box = d.*boxes[c.spin];
    box = c.before;
    plotsele_spin(v, c.spin, c.up);
    EXPECT_EQ(box, c.after) << "Spin" << c.spin << (c.up ? " up on '" : " down on '") << c.before << "'";
  }
}

TEST_F(Plotsele, AutoSizeHidesTheMultiplierAndWarnsOfAHugeDevice) {
  plotsele_setcheck(v, PlotseleCheck::scrollingwin, 1);
  // These are the printer's metrics in pixels, large enough to bring up the warning. They are set
  // by hand, so no printer has to be selected.
  s.devwidth = 4800;
  s.devheight = 6300;
  plotsele_setcheck(v, PlotseleCheck::autosize, 1);
  EXPECT_FALSE(v.ui.frame2visible);
  ASSERT_EQ(p.boxes.size(), 1u);
  EXPECT_EQ(p.boxes[0].text, "Tarnell can not create an image this large.\r\nPlotting will fail.");
  EXPECT_EQ(p.boxes[0].icon, Icon::None);
  EXPECT_EQ(p.boxes[0].title, "Tarnell");
  EXPECT_EQ(v.ui.autosize, 1);
  plotsele_setcheck(v, PlotseleCheck::autosize, 0);
  // The frame returns because the scrolling box is still checked; auto size had hidden it without
  // clearing that box.
  EXPECT_TRUE(v.ui.frame2visible);
}

TEST_F(Plotsele, AutoSizeOnAScreenTakesNoWarningAndScrollingThenKeepsTheFrameHidden) {
  s.devwidth = 1920;
  s.devheight = 1080;
  // The opposite order to the test above: checking the scrolling box must not show the frame while
  // auto size is on.
  plotsele_setcheck(v, PlotseleCheck::autosize, 1);
  plotsele_setcheck(v, PlotseleCheck::scrollingwin, 1);
  EXPECT_TRUE(p.boxes.empty());
  EXPECT_FALSE(v.ui.frame2visible);
}

TEST_F(Plotsele, FormLoadMatchesTheClippingBoxAndKeepsItsValue) {
  // Loading sets the visibility of the text and label from the check box and must not reset the
  // box itself.
  d.clipcheck = 1;
  plotsele_load(v);
  EXPECT_TRUE(v.ui.plotseleloaded);
  EXPECT_EQ(d.clipcheck, 1);
  EXPECT_TRUE(d.cliptextvisible);
  EXPECT_TRUE(d.cliplabelvisible);
  plotsele_setcheck(v, PlotseleCheck::clipcheck, 0);
  EXPECT_FALSE(d.cliptextvisible);
  EXPECT_FALSE(d.cliplabelvisible);
}

TEST_F(Plotsele, ColoursComeFromTwoDialogsAndTheBackgroundReachesThePictureAtOnce) {
  s.forecolor = 0x000000FF;
  s.backcolor = 0x00FFFFFF;
  // The answers are used in order, foreground first and then background. Both dialogs carry the
  // same title, so the starting colour is what tells the two requests apart.
  p.colordialogs = {ColorDialogResult{false, 0, "", 0x00123456}, ColorDialogResult{false, 0, "", 0x00654321}};
  plotsele_colorpick(v);
  ASSERT_EQ(p.colorasks.size(), 2u);
  EXPECT_EQ(p.colorasks[0].title, "Tarnell Fore Ground Color Select");
  EXPECT_EQ(p.colorasks[0].color, 0x000000FF);
  EXPECT_EQ(p.colorasks[1].title, "Tarnell Fore Ground Color Select");
  EXPECT_EQ(p.colorasks[1].color, 0x00FFFFFF);
  EXPECT_EQ(s.forecolor, 0x00123456);
  EXPECT_EQ(s.backcolor, 0x00654321);
  EXPECT_EQ(v.picture1.backColor(), 0x00654321);
}

TEST_F(Plotsele, CancellingTheBackgroundColourKeepsTheNewForeground) {
  // Each colour is stored as soon as its own dialog returns, so a cancel in the second one does
  // not take back the first.
  p.colordialogs = {ColorDialogResult{false, 0, "", 0x00123456}, ColorDialogResult{true}};
  plotsele_colorpick(v);
  EXPECT_EQ(s.forecolor, 0x00123456);
  EXPECT_EQ(s.backcolor, 0x00FFFFFF);
  EXPECT_EQ(v.picture1.backColor(), 0x00FFFFFF);
  EXPECT_TRUE(p.boxes.empty());
}

TEST_F(Plotsele, AColourDialogErrorIsShownAndChangesNothing) {
  // The result carries a colour as well as an error, and that colour must be ignored. The error
  // also ends the pick, so the background dialog is not opened.
  p.colordialogs = {ColorDialogResult{false, 32755, "The dialog could not be created.", 0x00123456}};
  plotsele_colorpick(v);
  EXPECT_EQ(s.forecolor, 0);
  EXPECT_EQ(p.colorasks.size(), 1u);
  ASSERT_EQ(p.boxes.size(), 1u);
  EXPECT_EQ(p.boxes[0].text, "Unexpected error\r\nThe dialog could not be created.");
  EXPECT_EQ(p.boxes[0].icon, Icon::None);
  EXPECT_EQ(p.boxes[0].title, "Tarnell Font Select ERROR");
}

TEST_F(Plotsele, TheFontDialogStartsFromThePictureAndCancelChangesNothing) {
  // The dialog is offered the picture's current font together with the font colour from the
  // settings, as the colour is not part of the font.
  FontSpec before = v.picture1.font();
  s.fontcolor = 0x00008000;
  plotsele_fontsele(v);
  ASSERT_EQ(p.fontasks.size(), 1u);
  EXPECT_EQ(p.fontasks[0].title, "Tarnell Font Select");
  EXPECT_EQ(p.fontasks[0].color, 0x00008000);
  EXPECT_EQ(p.fontsgiven[0].name, before.name);
  EXPECT_EQ(v.picture1.font().name, before.name);
  EXPECT_EQ(s.fontcolor, 0x00008000);
  EXPECT_TRUE(p.boxes.empty());
}

TEST_F(Plotsele, AChosenFontBecomesThePicturesFontWithItsColour) {
  FontDialogResult r;
  r.font = FontSpec{"DejaVu Sans", 12, false, true, true, false};
  r.color = 0x000000FF;
  p.fontdialogs = {r};
  plotsele_fontsele(v);
  EXPECT_EQ(v.picture1.font().name, "DejaVu Sans");
  EXPECT_DOUBLE_EQ(v.picture1.font().size, 12);
  EXPECT_FALSE(v.picture1.font().bold);
  EXPECT_TRUE(v.picture1.font().italic);
  EXPECT_TRUE(v.picture1.font().underline);
  EXPECT_EQ(s.fontcolor, 0x000000FF);
}

TEST_F(Plotsele, AFontDialogErrorIsShownUnderTheSameTitle) {
  p.fontdialogs = {FontDialogResult{false, 24574, "No fonts exist."}};
  plotsele_fontsele(v);
  ASSERT_EQ(p.boxes.size(), 1u);
  EXPECT_EQ(p.boxes[0].text, "Unexpected error\r\nNo fonts exist.");
  EXPECT_EQ(p.boxes[0].title, "Tarnell Font Select ERROR");
  EXPECT_EQ(v.picture1.font().name, FontSpec{}.name);
}

TEST_F(Plotsele, TheDivisorIsAskedWithItsCurrentValue) {
  v.file.datadivisor = 2048;
  // A negative divisor is allowed, and spaces around the number do no harm.
  p.inputs = {std::string(" -4 ")};
  plotsele_setsuggest(v);
  ASSERT_EQ(p.inputprompts.size(), 1u);
  EXPECT_EQ(p.inputprompts[0], "Enter your new divisor constant. Current value shown.");
  EXPECT_EQ(p.inputtitle, "Set internal divisor");
  EXPECT_EQ(p.inputdefault, " 2048");
  ASSERT_EQ(p.boxes.size(), 1u);
  EXPECT_EQ(p.boxes[0].text,
            "NOTE: Internal data divisor only used when Normalize is OFF.\r\n"
            "Also note that the internal divisor is changed when a new file is opened.");
  EXPECT_EQ(p.boxes[0].icon, Icon::Information);
  EXPECT_EQ(p.boxes[0].title, "Divisor Usage");
  EXPECT_FLOAT_EQ(v.file.datadivisor, -4);
}

TEST_F(Plotsele, ADivisorThatIsNoNumberOrZeroIsRefused) {
  // After the text answers and the cancel come three numbers: a plain zero, 1e-60, which is too
  // small for a single and turns into 0, and -1e39, which is beyond the range of a single.
  const std::optional<std::string> answers[] = {std::string("none"), std::string(""),      std::nullopt,
                                                std::string("0"),    std::string("1e-60"), std::string("-1e39")};
  for (const auto& a : answers) {
    // Clearing the boxes and restoring 7 on each pass makes the checks below speak for this one
    // answer.
    p.boxes.clear();
    v.file.datadivisor = 7;
    p.inputs = {a};
    plotsele_setsuggest(v);
    ASSERT_EQ(p.boxes.size(), 1u) << a.value_or("(cancel)");
    EXPECT_EQ(p.boxes[0].text, "Divisor invalid");
    EXPECT_EQ(p.boxes[0].icon, Icon::Information);
    EXPECT_EQ(p.boxes[0].title, "Invalid divisor value");
    EXPECT_FLOAT_EQ(v.file.datadivisor, 7) << a.value_or("(cancel)");
  }
}

}  // namespace
}  // namespace tarnell
