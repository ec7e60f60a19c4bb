// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot/layout.h"

#include <gtest/gtest.h>

#include "support/scripted_platform.h"
#include "viewer.h"

namespace tarnell {
namespace {

// A window of 9000 x 6000 twips at 15 twips per pixel: the viewport is
// 8548 x 4880 twips, 570 x 325 pixels, 566 x 321 inside its 2-pixel border.
LayoutInput window(double width = 9000, double height = 6000) {
  LayoutInput in;
  in.width = width;
  in.height = height;
  in.twipsperpixelx = in.twipsperpixely = 15;
  in.picture1width = 100;
  // With the inner viewport 321 pixels high, this leaves 1000 - 321 = 679 pixels to scroll, the
  // vertical maximum in most rows below.
  in.picture1height = 1000;
  // The border comes off both sides: 570 - 2 * 2 = 566 and 325 - 2 * 2 = 321.
  in.picture2border = 2;
  return in;
}

struct Row {
  const char* name;
  LayoutInput in;
  // In pixels. The width expected here is the full image width, while the two scroll maxima stop
  // at 32767.
  int picture1width, hscrollmax, vscrollmax;
  // Set by auto size, scrolling or stacked data. The width alone does not set it: the row at three
  // times the viewport is 1710 pixels wide and still has no bar.
  bool hscrollvisible;
};

TEST(Layout, SizesAndScrollMaximaFollowTheWindowAndTheSettings) {
  // Takes the input by value, so each row changes its own copy of the window.
  auto with = [](LayoutInput in, auto change) {
    change(in);
    return in;
  };
  const Row rows[] = {
      {"plain gather display", window(), 570, 570, 679, false},
      {"three times the viewport", with(window(), [](LayoutInput& i) { i.hmultiplier = 3; }), 1710, 1710, 679, false},
      {"auto size: the device less a quarter inch",
       with(window(),
            [](LayoutInput& i) {
              i.autosize = 1;
              i.devwidth = 1920;
              i.dpix = 96;
            }),
       1896, 1896, 679, true},
      {"auto size to a 600 dpi printer",
       with(window(),
            [](LayoutInput& i) {
              // A quarter inch is 600 / 4 = 150 dots here, so 4800 - 150 = 4650.
              i.autosize = 1;
              i.devwidth = 4800;
              i.dpix = 600;
            }),
       4650, 4650, 679, true},
      {"scrolling switch shows the bar", with(window(), [](LayoutInput& i) { i.scrolling = 1; }), 570, 570, 679, true},
      {"stacked data shows the bar", with(window(), [](LayoutInput& i) { i.scrollmode = true; }), 570, 570, 679, true},
      {"image lower than the viewport: nothing to scroll",
       with(window(), [](LayoutInput& i) { i.picture1height = 200; }), 570, 570, 0, false},
      {"an image beyond the scroll range is capped",
       with(window(1000000, 600000),
            [](LayoutInput& i) {
              // The multiplier applies before rounding: (1000000 - 452) / 15 * 6 = 399819.2, where
              // rounding the viewport first would give 66637 * 6 = 399822.
              i.hmultiplier = 6;
              i.picture1height = 900000;
            }),
       399819, 32767, 32767, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    LayoutResult r = resizelayout(row.in);
    EXPECT_TRUE(r.resized);
    EXPECT_EQ(r.picture1width, row.picture1width);
    EXPECT_EQ(r.hscrollmax, row.hscrollmax);
    EXPECT_EQ(r.vscrollmax, row.vscrollmax);
    EXPECT_EQ(r.hscrollvisible, row.hscrollvisible);
  }
}

TEST(Layout, ControlsSitBesideAndBelowTheViewport) {
  LayoutResult r = resizelayout(window());
  EXPECT_EQ(r.picture2.left, 16);
  EXPECT_EQ(r.picture2.top, 8);
  EXPECT_EQ(r.picture2.width, 570);
  EXPECT_EQ(r.picture2.height, 325);
  EXPECT_EQ(r.picture2innerwidth, 566);
  EXPECT_EQ(r.picture2innerheight, 321);
  EXPECT_EQ(r.vscroll1.top, r.picture2.top);
  EXPECT_EQ(r.vscroll1.height, r.picture2.height);
  EXPECT_EQ(r.hscroll1.top, r.picture2.top + r.picture2.height);
  EXPECT_EQ(r.hscroll1.width, r.picture2.width);
}

TEST(Layout, AHiddenHorizontalBarPutsTheImageBackAtTheLeftEdge) {
  LayoutInput in = window();
  in.hscrollvalue = 120;
  in.vscrollvalue = 40;
  LayoutResult r = resizelayout(in);
  EXPECT_FALSE(r.hscrollvisible);
  EXPECT_EQ(r.hscrollvalue, 0);
  EXPECT_EQ(r.picture1left, 0);
  EXPECT_EQ(r.picture1top, -40);

  // The input still holds the scroll value 120, so showing the bar moves the image left by that
  // much.
  in.scrolling = 1;
  r = resizelayout(in);
  EXPECT_EQ(r.picture1left, -120);
}

TEST(Layout, AWindowTooLowChangesNoSizesAndKeepsTheScrollPosition) {
  // 2700 twips is the greatest height that is still too low; the last check shows that one twip
  // more resizes.
  LayoutInput in = window(9000, 2700);
  in.picture1width = 777;
  in.hscrollvisible = true;
  in.hscrollvalue = 30;
  in.hscrollmax = 777;
  in.vscrollvalue = 12;
  in.vscrollmax = 500;
  LayoutResult r = resizelayout(in);
  EXPECT_FALSE(r.resized);
  EXPECT_EQ(r.picture1width, 777);
  EXPECT_TRUE(r.hscrollvisible);
  EXPECT_EQ(r.picture1left, -30);
  EXPECT_EQ(r.picture1top, -12);
  EXPECT_TRUE(resizelayout(window(9000, 2701)).resized);
}

TEST(Layout, AShrunkRangePullsTheScrollValueIn) {
  LayoutInput in = window();
  in.scrolling = 1;
  // Both values lie past the new maxima of 570 and 679 and are expected to stop there.
  in.hscrollvalue = 5000;
  in.vscrollvalue = 5000;
  LayoutResult r = resizelayout(in);
  EXPECT_EQ(r.hscrollvalue, 570);
  EXPECT_EQ(r.vscrollvalue, 679);
}

TEST(Layout, ANarrowWindowDoesNotFail) {
  // 100 twips is less than the 452 kept beside the viewport, so its width stops at 0 while the
  // image and the scroll range keep at least one pixel.
  LayoutResult r = resizelayout(window(100, 3000));
  EXPECT_EQ(r.picture2.width, 0);
  EXPECT_GE(r.picture1width, 1);
  EXPECT_EQ(r.hscrollmax, 1);
}

TEST(Layout, ApplyingTheRuleSizesPicture1AndStoresTheScrollBars) {
  test::ScriptedPlatform platform;
  Viewer v(platform);
  v.picture1.setHeight(1000);
  // Set in the viewer and not in the window passed in, so the doubled width, 2 * 569.87 rounded to
  // 1140, shows that the viewer's setting is used.
  v.settings.hmultiplier = 2;
  v.ui.hscrollvisible = false;
  applylayout(v, window());
  EXPECT_EQ(v.picture1.width(), 1140);
  EXPECT_EQ(v.ui.picture2width, 566);
  EXPECT_EQ(v.ui.picture2height, 321);
  EXPECT_EQ(v.ui.hscrollmax, 1140);
  EXPECT_EQ(v.ui.vscrollmax, 679);
  EXPECT_FALSE(v.ui.hscrollvisible);

  // Auto size overrides the multiplier, which is still 2: the width is the device's 1920 less a
  // quarter inch of 24 pixels.
  v.ui.autosize = 1;
  applylayout(v, window());
  EXPECT_TRUE(v.ui.hscrollvisible);
  EXPECT_EQ(v.picture1.width(), 1920 - 24);
}

}  // namespace
}  // namespace tarnell
