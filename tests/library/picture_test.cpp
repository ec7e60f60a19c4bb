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
