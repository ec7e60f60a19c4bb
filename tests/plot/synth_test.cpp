// SPDX-License-Identifier: GPL-3.0-or-later
// Every kind of generated data file opens and plots gather after gather to the
// end of the file without a plot error, with traces painted in each picture.
#include <gtest/gtest.h>

#include "data/opencmd.h"
#include "plot/next.h"
#include "support/fixtures.h"
#include "support/scripted_platform.h"
#include "synth/synth.h"
#include "viewer.h"

namespace tarnell::test {
namespace {

// Ink (anything but the background) in the data area, right of the time labels.
int datapixels(const Picture& p, int top) {
  int n = 0;
  for (int y = top + 1; y < p.height(); ++y)
    for (int x = 40; x < p.width(); ++x) n += p.pixel(x, y) != p.backRgb();
  return n;
}

TEST(PlotSynth, EveryKindOfFilePlotsToItsEndWithoutAPlotError) {
  struct Case {
    synth::Kind kind;
    bool int16;
    const char* label1;  // File Information after the first plot
  };
  const Case cases[] = {
      {synth::Kind::Raw, false, "6 Traces in shot. SSN # 1"},
      {synth::Kind::Cdp, true, "6 Traces in gather. CDP # 1001"},
      {synth::Kind::Stack, false, "27 Traces shown. CDP # 1027"},
      {synth::Kind::Special, false, "6 Traces in gather. File # 501"},
      {synth::Kind::Velscan, true, " Gather # 0"},  // no count text; key words of no file
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    synth::Options o;
    o.kind = c.kind;
    o.int16 = c.int16;
    o.gathers = 3;
    o.traces = 6;
    o.samples = 200;
    o.interval = 4000;
    if (c.kind == synth::Kind::Stack) o.traces = 40;
    const std::string path = tempfolder() + "/synth.dat";
    ASSERT_TRUE(synth::write(o, path));

    ScriptedPlatform platform;
    Viewer v{platform};
    v.picture1.setWidth(300);
    FileDialogResult chosen;
    chosen.path = path;
    platform.opendialogs.push_back(chosen);
    fileopen(v);  // opens and plots the first gather
    ASSERT_GT(v.file.datafile, 0);
    EXPECT_GT(datapixels(v.picture1, v.plot.headerheight), 200);
    EXPECT_EQ(v.fileinfo.label1, c.label1);
    for (int k = 0; k < 8 && platform.boxes.size() < 3; ++k) next(v);
    for (const auto& b : platform.boxes) EXPECT_NE(b.title, "TARNELL RUNTIME PLOT ERROR") << b.text;
    bool ended = false;
    for (const auto& b : platform.boxes) ended = ended || b.text == "End of file reached.\r\nRewinding file";
    EXPECT_TRUE(ended);
    // The velocity scan's panel markers carry their CDP with a V.
    if (c.kind == synth::Kind::Velscan) {
      bool marker = false;
      for (const auto& d : platform.text.draws) marker = marker || (!d.text.empty() && d.text.back() == 'V');
      EXPECT_TRUE(marker);
    }
  }
}

}  // namespace
}  // namespace tarnell::test
