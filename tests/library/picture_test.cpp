// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "library/picture.h"
#include "support/scripted_platform.h"

using namespace tarnell;

TEST(Picture, ClearFillsTheBackgroundAndLinesUseTheForegroundColour) {
  test::ScriptedPlatform p;
  Picture pic(p.textEngine(), &p);
  pic.setWidth(20);
  EXPECT_EQ(pic.setHeight(10), 10);
  pic.setBackColor(0x000000FF);  // red in the program's 0x00BBGGRR encoding
  pic.setForeColor(0x00FF0000);  // blue
  pic.clear();
  EXPECT_EQ(pic.pixel(3, 3), 0xFFFF0000u);
  pic.line(0, 5, 19, 5);
  for (int x = 0; x < 20; ++x) EXPECT_EQ(pic.pixel(x, 5), 0xFF0000FFu) << x;
  EXPECT_EQ(pic.pixel(0, 4), 0xFFFF0000u);
}

TEST(Picture, SystemColoursResolveThroughThePalette) {
  test::ScriptedPlatform p;
  Picture pic(p.textEngine(), &p);
  pic.setForeColor(static_cast<int32_t>(0x80000008u));  // window text
  EXPECT_EQ(pic.foreRgb(), 0xFF000000u);
  pic.setBackColor(static_cast<int32_t>(0x80000005u));  // window background
  EXPECT_EQ(pic.backRgb(), 0xFFFFFFFFu);
}

TEST(Picture, HeightIsCutSoTheRasterStaysUnderItsLimit) {
  test::ScriptedPlatform p;
  Picture pic(p.textEngine(), &p);
  pic.setWidth(4096);
  int accepted = pic.setHeight(1 << 20);
  EXPECT_LT(accepted, 1 << 20);
  EXPECT_LE(static_cast<long long>(accepted) * 4096 * 4, Picture::kMaxBytes);
}

TEST(Picture, LinesFarOutsideTheRasterAreClippedNotWalked) {
  test::ScriptedPlatform p;
  Picture pic(p.textEngine(), &p);
  pic.setWidth(10);
  pic.setHeight(10);
  pic.clear();
  pic.line(-1e9, 5, 1e9, 5);
  EXPECT_EQ(pic.pixel(5, 5), pic.foreRgb());
}

// A horizontal line is one run of its row: exactly the pixels from one end to
// the other (both drawn, ends rounded to the nearest pixel), cut at the
// raster's edges; nothing beyond its ends or on the rows above and below.
// The widths reach past the blocks the run is filled in, and each clear must
// erase the case before it.
TEST(Picture, HorizontalLinesPaintExactlyTheirClippedRun) {
  constexpr int w = 9000;
  struct Case {
    double x1, x2;
    int from, to;  // the pixels painted; to < from: none
  };
  const Case cases[] = {
      {3, 3, 3, 3},
      {4, 5, 4, 5},
      {10, 7, 7, 10},
      {2.4, 6.6, 2, 7},
      {20, 22, 20, 22},
      {30, 36, 30, 36},
      {500, 8690, 500, 8690},
      {0, w - 1, 0, w - 1},
      {-50, 4100, 0, 4100},
      {100, 8300, 100, 8300},
      {8990, 20000, 8990, w - 1},
      {-10, -1, 0, -1},
      {w, w + 5, 0, -1},
  };
  test::ScriptedPlatform p;
  Picture pic(p.textEngine(), &p);
  pic.setWidth(w);
  ASSERT_EQ(pic.setHeight(3), 3);
  pic.setBackColor(0x000000FF);
  pic.setForeColor(0x00FF0000);
  for (const Case& c : cases) {
    pic.clear();
    pic.line(c.x1, 1, c.x2, 1);
    int wrong = 0;
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < w; ++x) {
        const bool painted = y == 1 && x >= c.from && x <= c.to;
        wrong += pic.pixel(x, y) != (painted ? pic.foreRgb() : pic.backRgb());
      }
    EXPECT_EQ(wrong, 0) << "line from " << c.x1 << " to " << c.x2;
  }
}
