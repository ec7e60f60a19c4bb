// SPDX-License-Identifier: GPL-3.0-or-later
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "library/lowfile.h"
#include "library/proclib.h"
#include "support/fixtures.h"

using namespace tarnell;

// All reads share one file position, so after the first four bytes the request for eight finds six
// left. hreed stores those six yet returns 0, the same result it gives at the end of the file;
// only a bad handle gives -1.
TEST(Hreed, AFullReadReturnsTheCountAndAShortOneStoresWhatItGotAndReturnsZero) {
  const std::string path = test::writetempfile("ABCDEFGHIJ");
  const int32_t h = lopen(path, kOpenReadShared);
  ASSERT_GT(h, 0);
  char buf[8] = {};
  EXPECT_EQ(hreed(buf, h, 4), 4);
  EXPECT_EQ(std::string(buf, 4), "ABCD");
  // The dots show which bytes the short read leaves alone: the last two must survive.
  std::fill(buf, buf + 8, '.');
  EXPECT_EQ(hreed(buf, h, 8), 0) << "6 of 8 bytes left";
  EXPECT_EQ(std::string(buf, 8), "EFGHIJ..");
  EXPECT_EQ(llseek(h, 0, 1), 10);
  EXPECT_EQ(hreed(buf, h, 1), 0);
  EXPECT_EQ(lclose(h), 0);
  EXPECT_EQ(hreed(buf, h, 4), -1) << "closed handle";
  EXPECT_EQ(hreed(buf, 0, 4), -1);
}

// Word n lands in bytes 2n and 2n+1, low byte first, so words[119] = 0xFFFE becomes FE at 238 and
// FF at 239. The count is a float in bytes.
TEST(Bufmoverf, CopiesTheHeaderAsTheBytesOfTheFile) {
  int16_t words[120] = {};
  words[0] = 0x4241;   // "AB"
  words[92] = 0x6261;  // word 93 -> bytes 184, 185 = "ab"
  words[119] = static_cast<int16_t>(0xFFFE);
  char dest[241];
  std::fill(dest, dest + 241, 'z');
  bufmoverf(words, dest, 240.0f);
  EXPECT_EQ(dest[0], 'A');
  EXPECT_EQ(dest[1], 'B');
  EXPECT_EQ(dest[184], 'a');
  EXPECT_EQ(dest[185], 'b');
  EXPECT_EQ(static_cast<unsigned char>(dest[238]), 0xFE);
  EXPECT_EQ(static_cast<unsigned char>(dest[239]), 0xFF);
  EXPECT_EQ(dest[240], 'z') << "nothing past count";
  std::fill(dest, dest + 241, 'z');
  // Neither a NaN nor a negative count may copy anything, so the refilled buffer keeps its 'z'.
  bufmoverf(words, dest, std::nanf(""));
  bufmoverf(words, dest, -5.0f);
  EXPECT_EQ(dest[0], 'z');
}

TEST(Maxfinder, IsTheLargestFiniteMagnitudeAndNeverNegative) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    std::vector<float> samples;
    float peak;
  } cases[] = {
      {"positive peak", {1, 3, -2}, 3},
      {"negative peak", {1, -7.5f, 2}, 7.5f},
      {"all zero", {0, 0, -0.0f}, 0},
      {"NaN ignored", {nan, -2, nan}, 2},
      {"only NaN", {nan, nan}, 0},
      {"infinities ignored", {inf, 4, -inf}, 4},
      {"largest float kept", {std::numeric_limits<float>::max(), -1}, std::numeric_limits<float>::max()},
      {"empty", {}, 0},
  };
  for (const auto& c : cases) {
    const float got = maxfinder(c.samples.data(), static_cast<int32_t>(c.samples.size()));
    EXPECT_EQ(got, c.peak) << c.name;
    // The sign needs its own check because -0.0f compares equal to 0 and would pass the line
    // above.
    EXPECT_FALSE(std::signbit(got)) << c.name;
  }
  // The 9 lies past the count and must not be seen; a negative count acts like an empty array.
  const float some[] = {5, 9};
  EXPECT_EQ(maxfinder(some, 1), 5) << "only n samples";
  EXPECT_EQ(maxfinder(some, -3), 0);
}
