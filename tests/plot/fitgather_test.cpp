// SPDX-License-Identifier: GPL-3.0-or-later
// Fit Gather to Window and the screen scale's steps.
#include <gtest/gtest.h>

#include "library/numtext.h"
#include "plot/fitgather.h"
#include "plot/zoom.h"
#include "plotfixture.h"
#include "settings/settings.h"

namespace tarnell::test {
namespace {

class FitTest : public PlotTest {
 protected:
  void opengather(int traces) {
    open(cdpgathers(2, traces, 8));
    v.ui.nexttrace = v.ui.command3 = true;
    v.settings.dpix = 96;
    next(v);
  }
  // The right edge of what the gather shows: its last trace, then the time
  // labels right of it (half a label's width off, a label wide).
  float rightedge() const { return v.plot.tracex + 1.5f * v.plot.labelwidth; }
};

TEST_F(FitTest, TheGatherOnDisplayFitsTheViewportAsIfTypedIntoViewSelect) {
  struct Case {
    int traces, viewport;
    int16_t clipon;
    float clippct;
    const char* tracesperinch;  // as View Select would hold it
  } cases[] = {
      // 19 spacings in 400 - 2.5 * 30 pixels at 96 per inch: 5.612, rounded up
      {20, 400, 0, 0, " 5.62"},    {20, 800, 0, 0, " 2.52"},
      {20, 400, 1, 250, " 6.21"},                         // two more spacings for the clipped swings at the left
      {200, 1000, 0, 0, " 20.66"}, {1, 400, 0, 0, " 1"},  // one trace: the widest spacing View Select allows
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.traces);
    opengather(c.traces);
    v.ui.picture2width = c.viewport;
    v.settings.clipon = c.clipon;
    v.settings.clippct = c.clippct;
    next(v);  // the second gather, with these settings
    const int64_t shownat = v.plot.gatherpos;
    EXPECT_EQ(fitspacing(v, c.viewport).tracesperinch, c.tracesperinch);
    fitgather(v);
    EXPECT_EQ(v.settings.tracespacing, static_cast<float>(96 / parsevalue(c.tracesperinch)));
    EXPECT_EQ(v.plot.gatherpos, shownat);  // the same gather again
    EXPECT_EQ(v.plot.tracesplotted, c.traces);
    EXPECT_LE(rightedge(), c.viewport);
    if (c.traces > 1) {
      EXPECT_GT(rightedge(), c.viewport - 3 * v.settings.tracespacing);
    }
    EXPECT_TRUE(platform.boxes.empty());
    // Exit keeps it: the first line of the settings file.
    EXPECT_EQ(settingstext(v).substr(0, singletext(v.settings.tracespacing).size() + 1),
              singletext(v.settings.tracespacing) + " ");
    lclose(v.file.datafile);
  }
}

TEST_F(FitTest, AGatherTooWideEvenAtTheMostTracesPerInchIsFittedAsFarAsItGoesAndTheUserTold) {
  opengather(3000);
  v.ui.picture2width = 200;
  fitgather(v);
  EXPECT_EQ(v.settings.tracespacing, 96.0f / 1000);
  ASSERT_EQ(boxes("Fit Gather to Window"), 1);
  EXPECT_EQ(platform.boxes.back().text,
            "The gather is too wide for the window even at 1000 traces per inch,\r\n"
            "the most View Select allows. It is shown at that spacing.");
  EXPECT_EQ(platform.boxes.back().buttons, Buttons::OK);
}

TEST_F(FitTest, TheScrollingDisplaysAreNotFitted) {
  opengather(20);
  const float spacing = v.settings.tracespacing;
  for (int mode = 0; mode < 2; ++mode) {
    v.settings.scrolling = mode == 0 ? 1 : 0;
    v.file.scrollmode = mode == 1;
    EXPECT_FALSE(fitenabled(v));
    fitgather(v);
    EXPECT_EQ(v.settings.tracespacing, spacing);
  }
  v.settings.scrolling = 0;
  v.file.scrollmode = false;
  EXPECT_TRUE(fitenabled(v));
}

// Next past the last gather leaves the picture blank: nothing to fit until
// the next plot.
TEST_F(FitTest, TheBlankPictureAtTheEndOfTheFileIsNotFitted) {
  opengather(20);
  next(v);
  ASSERT_TRUE(fitenabled(v));
  next(v);
  ASSERT_EQ(v.plot.tracesplotted, 0);
  EXPECT_FALSE(fitenabled(v));
  next(v);
  EXPECT_TRUE(fitenabled(v));
}

TEST(Zoom, StepsGoThroughTheLevelsAndStopAtTheEnds) {
  struct Case {
    int from, in, out;
  } cases[] = {{100, 125, 75}, {25, 33, 25}, {800, 800, 600}, {110, 125, 100}, {30, 33, 25}, {33, 50, 25}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    EXPECT_EQ(zoomin(c.from), c.in);
    EXPECT_EQ(zoomout(c.from), c.out);
  }
  EXPECT_EQ(zoomed(333, 150), 500);
  EXPECT_EQ(unzoomed(500, 150), 333);
  // The bars keep the same room at the far end of a scaled picture.
  EXPECT_EQ(zoomedmaximum(2420, 3000, 200), 5420);
  EXPECT_EQ(zoomedmaximum(900, 900, 50), 450);
}

}  // namespace
}  // namespace tarnell::test
