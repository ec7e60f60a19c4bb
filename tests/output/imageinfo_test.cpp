// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/imageinfo.h"

#include <gtest/gtest.h>

#include "support/scripted_platform.h"
#include "viewer.h"

namespace tarnell {
namespace {

// The image information box and the quick help box are compared with their full texts, icons and
// titles. Both functions only need a viewer on a scripted platform, which records the boxes; the
// sizes come from the picture, the screen and the memory printer set up beforehand.
TEST(ImageInfo, FiveLinesWithTheSizesOfImageScreenAndPrinter) {
  test::ScriptedPlatform platform;
  platform.screen = {96, 96, 1280, 900};
  // The last two values are the width and height expected in the printer line, as 1280 and 900 are
  // for the screen.
  platform.memprinter.devmetrics = {600, 600, 4800, 6300};
  Viewer v(platform);
  v.picture1.setWidth(800);
  v.picture1.setHeight(600);
  fileimage(v);
  ASSERT_EQ(platform.boxes.size(), 1u);
  EXPECT_EQ(platform.boxes[0].text,
            "TARNELL - Image Information\r\n"
            "Image Dimensions= 800 x 600 (W x H)\r\n"
            "Screen Dimensions =  1280 x 900\r\n"
            "Printer Dimensions =  4800 x 6300\r\n"
            "Current image reference is to screen\r\n");
  EXPECT_EQ(platform.boxes[0].buttons, Buttons::OK);
  EXPECT_EQ(platform.boxes[0].icon, Icon::None);
  EXPECT_EQ(platform.boxes[0].title, "Tarnell");
}

TEST(ImageInfo, AnyNonZeroDeviceIsThePrinter) {
  test::ScriptedPlatform platform;
  Viewer v(platform);
  // The values 2 and -1 rule out a test for exactly 1: only zero means the screen.
  for (int16_t device : {1, 2, -1}) {
    v.settings.outdevice = device;
    std::string t = imageinfotext(v);
    // The last line has 37 characters, and the line breaks before and after it add 4, which makes
    // 41.
    EXPECT_EQ(t.substr(t.size() - 41), "\r\nCurrent image reference is to printer\r\n") << device;
  }
}

TEST(QuickHelp, FourHintsEachEndingInALineBreak) {
  test::ScriptedPlatform platform;
  Viewer v(platform);
  helpcontents(v);
  ASSERT_EQ(platform.boxes.size(), 1u);
  EXPECT_EQ(platform.boxes[0].text,
            "Use File-Open menu to select a file to view\r\n"
            "First gather will be automatically plotted.\r\n"
            "Press NEXT to see next gather.\r\n"
            "Use File-Search to hunt for a specific gather.\r\n");
  EXPECT_EQ(platform.boxes[0].icon, Icon::Information);
  EXPECT_EQ(platform.boxes[0].title, "Tarnell Help");
}

}  // namespace
}  // namespace tarnell
