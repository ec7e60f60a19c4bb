// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "data/fileinfo.h"

using namespace tarnell;

TEST(FileInfo, ALabelHasOneLinePerLineBreakMoreIncludingATrailingOne) {
  // A CR LF pair counts as one break, and so does a lone CR or LF, so "a\nb\rc" has 3 lines; an
  // empty text still takes one line of 192.
  struct Case {
    const char* text;
    int lines;
  } cases[] = {
      {"", 1},       {"/data/a.dat", 1},          {"a\r\nb", 2},
      {"a\r\n", 2},  {"\r\n No History File", 2}, {" 1000 Samples  2000 microsec/sample\r\n CDP Gather Data\r\n", 3},
      {"a\nb\rc", 3}};
  for (const Case& c : cases) {
    EXPECT_EQ(labellines(c.text), c.lines) << c.text;
    EXPECT_EQ(labelheight(c.text), 192 * c.lines) << c.text;
  }
}

TEST(FileInfo, RestackingPutsTheLabelsUnderEachOtherAndSizesTheFrame) {
  FileInfoTexts t;
  t.label3 = "/data/line1.dat";
  t.label2 = datalabel(1000, 2000) + " CDP Gather Data\r\n";
  t.label1 = "48 Traces in gather.\r\nsecond line";  // two lines
  t.label4 = historylabel("line1.his");
  restack(t);
  EXPECT_EQ(t.label3top, 240);
  EXPECT_EQ(t.label2top, 240 + 192 + 144);
  EXPECT_EQ(t.label1top, 576 + 3 * 192);
  EXPECT_EQ(t.label4top, 1152 + 2 * 192);
  // The four labels have 2 + 3 + 1 + 2 = 8 lines, 1536 in all; with 228 and 240 the frame is 2004
  // high, 84 below the end of label4 at 1536 + 384 = 1920.
  EXPECT_EQ(t.frameheight, 2 * 192 + 3 * 192 + 192 + 228 + 240 + 2 * 192);
  EXPECT_EQ(t.label4, "\r\n History File: line1.his");
  EXPECT_EQ(historylabel(""), "\r\n No History File");
}
