// SPDX-License-Identifier: GPL-3.0-or-later
// Sample words of every format code turned into floats, on edge words
// worked by hand, in both byte orders.
#include "formats/samplecodes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <vector>

namespace tarnell {
namespace {

// Finite values too large for a float are expected to stop here, with their sign kept, instead of
// becoming infinity.
constexpr float kMax = std::numeric_limits<float>::max();
constexpr float kTiny = std::numeric_limits<float>::denorm_min();  // 2^-149

struct IbmCase {
  uint32_t word;
  float value;
  const char* why;
};

// An IBM word is a sign bit, a 7-bit power of 16 biased by 64, and a 24-bit fraction with no
// hidden leading bit. For 0x41080000 that gives 16^1 * 0x080000 / 2^24 = 16 / 32 = 0.5. At the
// small end, 0x20000005 is 5 * 2^-24 * 16^-32 = 5 * 2^-152, which lies between 0 and 2^-149 and
// nearer the latter.
TEST(IbmFloat, EdgeWordsReadAsTheNearestFloat) {
  const IbmCase cases[] = {
      {0x00000000, 0.0f, "zero"},
      {0x41100000, 1.0f, "one, normalised"},
      {0xC1280000, -2.5f, "negative"},
      {0x41080000, 0.5f, "unnormalised fraction: 0.5, not 0.75"},
      {0x42000001, 1.0f / 16777216.0f * 256.0f, "unnormalised: the lowest fraction bit at 16^2"},
      {0x40000001, std::ldexp(1.0f, -24), "lowest fraction bit at 16^0"},
      {0x46FFFFFF, 16777215.0f, "24 fraction bits, exact"},
      {0x60FFFFFF, kMax, "the largest float exactly (2^128 - 2^104)"},
      {0x61100000, kMax, "2^128, past float's range"},
      {0x61FFFFFF, kMax, "past float's range, never NaN"},
      {0x7FFFFFFF, kMax, "the largest word"},
      {0xFFFFFFFF, -kMax, "the most negative word"},
      {0x21200000, std::ldexp(1.0f, -127), "2^-127, a subnormal float, not flushed"},
      {0x21100000, std::ldexp(1.0f, -128), "2^-128"},
      {0x20000008, kTiny, "2^-149, the smallest float"},
      {0x20000005, kTiny, "1.25 * 2^-150 rounds up to 2^-149"},
      {0x20000004, 0.0f, "2^-150 ties to even: 0"},
      {0x2000000C, 2 * kTiny, "1.5 * 2^-149 ties to even: 2^-148"},
      {0x00FFFFFF, 0.0f, "far below float's range"},
      {0xA0000008, -kTiny, "negative subnormal"},
  };
  for (const IbmCase& c : cases) {
    SCOPED_TRACE(c.why);
    // The comparison is exact, with no tolerance, so a result one rounding step away fails.
    EXPECT_EQ(ibmfloat(c.word), c.value) << std::hex << c.word;
  }
  // Needs signbit because -0.0f == 0.0f, so a row in the table could not tell the two zeros apart.
  EXPECT_TRUE(std::signbit(ibmfloat(0x80000000)));  // negative zero keeps its sign
}

// A sample as the file's bytes, most significant first.
struct Sample {
  int code;
  // Holds exactly one sample, so its length must equal the size reported for the code.
  std::vector<unsigned char> big;
  float value;
};

// Wide integers must be rounded to float once. In the last row for code 12, floats near 2^63 are
// 2^40 apart, so 2^39 is exactly half a step and the final 1 tips it upwards. Going through double
// first would lose that 1, leaving a tie that goes to even, 2^63, and the row would fail.
TEST(SampleCodes, EveryCodeReadsItsEdgeWordsInBothByteOrders) {
  const Sample cases[] = {
      {0, {0x41, 0x10, 0x00, 0x00}, 1.0f},
      {1, {0xC2, 0x64, 0x00, 0x00}, -100.0f},
      {1, {0x41, 0x08, 0x00, 0x00}, 0.5f},
      {2, {0x80, 0x00, 0x00, 0x00}, -2147483648.0f},
      {2, {0x7F, 0xFF, 0xFF, 0xFF}, 2147483648.0f},
      {2, {0x01, 0x00, 0x00, 0x01}, 16777216.0f},  // 2^24 + 1 ties to even
      {2, {0x01, 0x00, 0x00, 0x03}, 16777220.0f},  // 2^24 + 3 ties to even, upwards
      {3, {0x80, 0x00}, -32768.0f},
      {3, {0xFF, 0xFE}, -2.0f},
      // Fixed point with gain: zero byte, gain code G, mantissa M; M * 2^-G.
      {4, {0x00, 0x00, 0x7F, 0xFF}, 32767.0f},
      {4, {0x00, 0x03, 0xFF, 0xF6}, -1.25f},  // -10 / 8
      {4, {0x00, 0x10, 0x80, 0x00}, -0.5f},   // -32768 / 65536
      {4, {0x00, 0x01, 0x00, 0x03}, 1.5f},    // 3 / 2
      {4, {0x00, 0xFF, 0x00, 0x01}, 0.0f},    // 2^-255 is below float's range
      {5, {0x40, 0x49, 0x0F, 0xDB}, 3.14159274f},
      {5, {0xFF, 0x7F, 0xFF, 0xFF}, -kMax},
      {6, {0x3F, 0xF8, 0, 0, 0, 0, 0, 0}, 1.5f},
      {6, {0x3F, 0xF0, 0x00, 0x00, 0x10, 0, 0, 0}, 1.0f},             // 1 + 2^-24 ties to even
      {6, {0x3F, 0xF0, 0x00, 0x00, 0x10, 0, 0, 1}, 1.0f + 0x1p-23f},  // just past the tie
      {6, {0x47, 0xF0, 0, 0, 0, 0, 0, 0}, kMax},                      // 2^128
      {6, {0xC7, 0xF0, 0, 0, 0, 0, 0, 0}, -kMax},
      {7, {0xFF, 0xFF, 0xFE}, -2.0f},
      {7, {0x80, 0x00, 0x00}, -8388608.0f},
      {7, {0x7F, 0xFF, 0xFF}, 8388607.0f},
      {8, {0x80}, -128.0f},
      {8, {0xFF}, -1.0f},
      {9, {0x80, 0, 0, 0, 0, 0, 0, 0}, -9223372036854775808.0f},
      {9, {0, 0, 0, 0, 0x01, 0x00, 0x00, 0x01}, 16777216.0f},
      {9, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}, -2.0f},
      {10, {0xFF, 0xFF, 0xFF, 0xFF}, 4294967296.0f},
      {10, {0x80, 0x00, 0x00, 0x00}, 2147483648.0f},
      {11, {0xFF, 0xFF}, 65535.0f},
      {11, {0x80, 0x00}, 32768.0f},
      {12, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 18446744073709551616.0f},
      {12, {0x80, 0, 0, 0x80, 0, 0, 0, 0x01}, 9223373136366403584.0f},  // 2^63 + 2^39 + 1 rounds up
      {15, {0xFF, 0xFF, 0xFF}, 16777215.0f},
      {15, {0x80, 0x00, 0x00}, 8388608.0f},
      {16, {0xFF}, 255.0f},
      {16, {0x80}, 128.0f},
  };
  for (const Sample& c : cases) {
    SCOPED_TRACE("format code " + std::to_string(c.code) + ", value " + std::to_string(c.value));
    const int size = samplecodebytes(c.code);
    // Stops the test on a mismatch, since the buffer below is laid out from both the reported size
    // and the word's own length.
    ASSERT_EQ(size, static_cast<int>(c.big.size()));
    // Three samples: the case between two others, so a decoder that steps
    // by the wrong size or reads the wrong end of a word shows it.
    for (ByteOrder order : {ByteOrder::big, ByteOrder::little}) {
      std::vector<unsigned char> word = c.big;
      // The sample is turned as one whole word, even for code 4: 00 03 FF F6 becomes F6 FF 03 00,
      // so the gain code moves as well as the mantissa.
      if (order == ByteOrder::little) std::reverse(word.begin(), word.end());
      // The neighbours are all zero bytes, which read as 0 in every code of the table and look the
      // same in both byte orders.
      std::vector<unsigned char> bytes(static_cast<size_t>(size), 0);
      bytes.insert(bytes.end(), word.begin(), word.end());
      bytes.insert(bytes.end(), static_cast<size_t>(size), 0);
      // One slot more than the three samples decoded. The 7 is a marker that no expected neighbour
      // value equals, so an unwritten or overrun slot can be seen.
      float out[4] = {7, 7, 7, 7};
      decodesamples(c.code, order, bytes.data(), 3, out);
      EXPECT_EQ(out[1], c.value) << (order == ByteOrder::big ? "big-endian" : "little-endian");
      EXPECT_EQ(out[0], 0.0f);
      EXPECT_EQ(out[2], 0.0f);
      EXPECT_EQ(out[3], 7.0f);  // nothing past the samples asked for
    }
  }
}

// True infinities stay infinite here, unlike finite doubles beyond float's range, which the table
// above expects at the largest float. NaN is checked with isnan because it compares unequal even
// to itself.
TEST(SampleCodes, IeeeNanAndInfinitiesAreHandedOnForThePaintingToDrawAsZero) {
  const unsigned char f[] = {0x7F, 0xC0, 0, 0, 0xFF, 0x80, 0, 0};
  const unsigned char d[] = {0x7F, 0xF8, 0, 0, 0, 0, 0, 0, 0x7F, 0xF0, 0, 0, 0, 0, 0, 0};
  float out[2];
  decodesamples(5, ByteOrder::big, f, 2, out);
  EXPECT_TRUE(std::isnan(out[0]));
  EXPECT_EQ(out[1], -std::numeric_limits<float>::infinity());
  decodesamples(6, ByteOrder::big, d, 2, out);
  EXPECT_TRUE(std::isnan(out[0]));
  EXPECT_EQ(out[1], std::numeric_limits<float>::infinity());
}

TEST(SampleCodes, CodesWithoutAFormatHaveNoSizeNoNameAndDecodeNothing) {
  // 13 and 14 are the gap between codes in use, while -1 and 17 lie just outside the range. 256
  // has a low byte of 0, so a code cut down to one byte would pass for code 0.
  for (int code : {-1, 13, 14, 17, 256}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(samplecodebytes(code), 0);
    EXPECT_STREQ(samplecodename(code), "");
    const unsigned char in[4] = {1, 2, 3, 4};
    // A value set beforehand shows whether the call wrote anything: it must still be 7 afterwards.
    float out = 7;
    decodesamples(code, ByteOrder::big, in, 1, &out);
    EXPECT_EQ(out, 7.0f);
  }
  // Code 0 is not among the codes without a format: it has a size and decodes like code 1, and its
  // name says so.
  EXPECT_STREQ(samplecodename(0), "format code 0 read as IBM float");
}

}  // namespace
}  // namespace tarnell
