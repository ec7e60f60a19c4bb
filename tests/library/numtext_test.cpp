// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/numtext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace tarnell {
namespace {

// inttext keeps a place for the sign, so " 1000" and "-5" both start with a sign column. plaintext
// leaves out the blank and differs only for numbers that are not negative.
TEST(NumberText, NonNegativeNumbersHaveALeadingBlankAndNegativeOnesAMinus) {
  EXPECT_EQ(inttext(1000), " 1000");
  EXPECT_EQ(inttext(0), " 0");
  EXPECT_EQ(inttext(-5), "-5");
  EXPECT_EQ(inttext(16777215), " 16777215");
  EXPECT_EQ(inttext(-2147483640), "-2147483640");
  EXPECT_EQ(plaintext(1000), "1000");
  EXPECT_EQ(plaintext(-5), "-5");
}

TEST(FloatForm, WritesTheShortestTextOfAtMostSevenDigits) {
  struct Row {
    float value;
    const char* form;
  };
  // Plain notation lasts as long as seven digits can hold the number: 9999999 stays plain while
  // 1e7 becomes 1E+07. At the small end .0001 is plain and .00001 is 1E-05. No zero stands before
  // the decimal point, and negative zero loses its sign.
  const Row rows[] = {
      {10, "10"},
      {9.6f, "9.6"},
      {.5f, ".5"},
      {-.5f, "-.5"},
      {0, "0"},
      {-0.0f, "0"},
      {100, "100"},
      {10000, "10000"},
      {1, "1"},
      {-1, "-1"},
      {.1f, ".1"},
      {.0001f, ".0001"},
      {.00001f, "1E-05"},
      {-2.5e-7f, "-2.5E-07"},
      {1e-30f, "1E-30"},
      {12345678, "1.234568E+07"},
      {1e7f, "1E+07"},
      {-1e7f, "-1E+07"},
      {9999999, "9999999"},
      {16777215, "1.677722E+07"},  // needs 8 digits: rounded to 7
      {1e20f, "1E+20"},
      {3.4028235e38f, "3.402823E+38"},
      {1.5e-45f, "1E-45"},  // the smallest denormal reads back from one digit
      {123.456f, "123.456"},
      {1.0f / 3.0f, ".3333333"},
      {2.0f / 3.0f, ".6666667"},
      {1234567, "1234567"},
      {0.1f + 0.2f, ".3"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(floatform(r.value), r.form) << r.value;
  }
}

TEST(FloatForm, SignPositionFormPutsABlankBeforeNonNegativeValues) {
  EXPECT_EQ(singletext(10), " 10");
  EXPECT_EQ(singletext(.5f), " .5");
  EXPECT_EQ(singletext(-.5f), "-.5");
  EXPECT_EQ(singletext(0), " 0");
  EXPECT_EQ(singletext(1e7f), " 1E+07");
}

TEST(FloatForm, EveryFormReadsBackAsTheSameSingleWhenSevenDigitsSuffice) {
  // The fixed seed gives the same sequence on every run, so a failure can be repeated.
  std::mt19937 rng(7);
  std::uniform_int_distribution<uint32_t> bits;
  int checked = 0;
  while (checked < 20000) {
    // Random bit patterns, not random values, spread the test over all exponents, denormals
    // included.
    uint32_t b = bits(rng);
    float f;
    std::memcpy(&f, &b, sizeof f);
    // Infinities and NaN are passed over without being counted, so 20000 finite values are really
    // tested.
    if (!std::isfinite(f)) continue;
    ++checked;
    const std::string s = floatform(f);
    // A full scientific form such as -1.234567E-07 has 13 characters and fits this limit.
    ASSERT_LE(s.size(), 14u) << s;
    const float back = static_cast<float>(parsevalue(s));
    // Within half a unit of the seventh digit plus half a unit of the single.
    if (back != f) {
      // Rounding to seven digits costs at most 5e-7 of the value, worst just above a power of ten,
      // and rounding back to a single adds about 6e-8. The sum stays below 6e-7.
      ASSERT_LE(std::fabs(static_cast<double>(back) - f), std::fabs(static_cast<double>(f)) * 6e-7) << s;
    }
  }
  // Values written with at most 7 significant digits come back exactly.
  for (float f : {9.6f, 0.3f, 1234.567f, 7.654321e-3f, 6543210.f, 1.234567e25f, 0.001f}) {
    EXPECT_EQ(static_cast<float>(parsevalue(floatform(f))), f) << floatform(f);
  }
}

TEST(FloatForm, NonFiniteValuesHaveAReadableText) {
  EXPECT_EQ(floatform(std::numeric_limits<float>::infinity()), "inf");
  EXPECT_EQ(floatform(-std::numeric_limits<float>::infinity()), "-inf");
  EXPECT_EQ(floatform(std::numeric_limits<float>::quiet_NaN()), "nan");
}

TEST(SpinText, WritesUpToFifteenDigitsWithoutLeadingBlank) {
  EXPECT_EQ(spintext(10), "10");
  EXPECT_EQ(spintext(-5), "-5");
  EXPECT_EQ(spintext(0.5), ".5");
  // A double carries about 17 digits, and cutting to 15 hides the residue of binary arithmetic, so
  // repeated small steps still show as short decimals.
  EXPECT_EQ(spintext(0.1 + 0.2), ".3");  // 0.30000000000000004 at 17 digits
  EXPECT_EQ(spintext(9.6 - 0.1), "9.5");
  EXPECT_EQ(spintext(1.0 / 3.0), ".333333333333333");
  EXPECT_EQ(spintext(12345678), "12345678");
  EXPECT_EQ(spintext(123456789012345.0), "123456789012345");
  // 1E+15 has 16 digits before the point, one more than the plain form allows; the line above is
  // the longest plain case.
  EXPECT_EQ(spintext(1e15), "1E+15");
  EXPECT_EQ(spintext(-1.5e-6), "-1.5E-06");
}

TEST(ParseValue, TakesTheNumberAtTheStartOfTheText) {
  struct Row {
    std::string text;
    double value;
  };
  // Blanks and tabs before the number are skipped, but a newline is not. D works like E as an
  // exponent mark, and a mark without digits is ignored, so "1E+" is 1. Text with no digit where
  // the number should start gives 0.
  const Row rows[] = {
      {" 9.6", 9.6},
      {"9.6", 9.6},
      {"   9.6   ", 9.6},
      {"\t 9.6", 9.6},
      {"9.6  x", 9.6},
      {".5", 0.5},
      {"5.", 5},
      {"-.5", -0.5},
      {"+7", 7},
      {" 10  trace spacing divisor", 10},
      {"100 ending time of plot", 100},
      {" 1 graphics save option flag ", 1},
      {" 0 output device  0=screen 1=printer ", 0},
      {"1e5", 1e5},
      {"1E+05", 1e5},
      {"2.5e-3", 2.5e-3},
      {"1D3", 1000},
      {"1d-2", 0.01},
      {"1E", 1},
      {"1E+", 1},
      {"1Dx", 1},
      {"3end", 3},
      {"-2147483640 background color value ", -2147483640.0},
      {"16777215", 16777215},
      {"1,5", 1},
      {"-", 0},
      {"+", 0},
      {".", 0},
      {"-.", 0},
      {"", 0},
      {"abc", 0},
      {"E5", 0},
      {"- 5", 0},
      {"\n5", 0},
      {"1e999", HUGE_VAL},
      {"-1e999", -HUGE_VAL},
      {"1e-999", 0},
      {"0e999999999999999999999999", 0},
      {"1e99999999999999999999999999", HUGE_VAL},
      {"1e-99999999999999999999999999", 0},
      {"0.000000000000000000000000000000000000000000000000000000001e60", 1000},
  };
  for (const Row& r : rows) {
    // The comparison is exact, so the parser must produce the very double the compiler makes of
    // the literal. In the last row the 1 is in the 57th decimal place, and 1e-57 times 1e60 is
    // 1000.
    EXPECT_EQ(parsevalue(r.text), r.value) << '"' << r.text << '"';
  }
}

TEST(ParseValue, IsSafeOnBinaryBytesAndVeryLongLines) {
  std::mt19937 rng(11);
  for (int i = 0; i < 2000; ++i) {
    // Lengths run from 0 to 63, so empty strings occur too.
    std::string s(rng() % 64, '\0');
    for (char& c : s) c = static_cast<char>(rng());
    (void)parsevalue(s);  // must not crash or trip the sanitizers
  }
  // The length is given because the text contains a zero byte, at which the constructor without a
  // length would stop.
  EXPECT_EQ(parsevalue(std::string("7\0\xff\x80", 4)), 7);
  // The literal is split because a hex escape takes every hex digit that follows: "\xfe5" would be
  // read as one escape.
  EXPECT_EQ(parsevalue(std::string("\xff\xfe"
                                   "5",
                                   3)),
            0);

  const size_t tenmb = 10u << 20;
  // Each of these lines puts its ten megabytes in a different part of a number: blanks, whole
  // digits, decimals, leading zeros, exponent and trailing text. A parser with a fixed buffer or a
  // digit counter that overflows would fail on one of them.
  EXPECT_EQ(parsevalue(std::string(tenmb, ' ') + "42"), 42);
  EXPECT_EQ(parsevalue(std::string(tenmb, '9')), HUGE_VAL);
  EXPECT_EQ(parsevalue("." + std::string(tenmb, '0') + "1"), 0);
  EXPECT_EQ(parsevalue(std::string(tenmb, '0') + "12.5"), 12.5);
  EXPECT_EQ(parsevalue("1e" + std::string(tenmb, '9')), HUGE_VAL);
  EXPECT_NEAR(parsevalue("3." + std::string(tenmb, '3')), 3.3333333333333335, 1e-15);
  EXPECT_EQ(parsevalue("7" + std::string(tenmb, 'x')), 7);
}

TEST(Rounding, HalvesGoToTheEvenNeighbour) {
  struct Row {
    double value;
    int32_t rounded;
  };
  // 0.49999999999999994 is the largest double below one half. Adding 0.5 and taking the floor
  // would give 1, because the sum itself rounds up to 1.
  const Row rows[] = {{1.5, 2},           {2.5, 2},  {-2.5, -2}, {-1.5, -2},
                      {0.5, 0},           {-0.5, 0}, {3.5, 4},   {0.49999999999999994, 0},
                      {1.4, 1},           {1.6, 2},  {-1.6, -2}, {32767.4, 32767},
                      {-32768.5, -32768}, {0, 0},    {-0.0, 0}};
  for (const Row& r : rows) {
    // 99 is not an expected result, so a function that returns true without storing anything is
    // caught.
    int16_t s = 99;
    int32_t l = 99;
    EXPECT_TRUE(r16(r.value, s)) << r.value;
    EXPECT_EQ(s, r.rounded) << r.value;
    EXPECT_TRUE(r32(r.value, l)) << r.value;
    EXPECT_EQ(l, r.rounded) << r.value;
  }
  int32_t l = 0;
  EXPECT_TRUE(r32(2147483647.4, l));
  EXPECT_EQ(l, 2147483647);
  EXPECT_TRUE(r32(-2147483648.5, l));
  // Written as a subtraction because 2147483648 does not fit an int, so the lowest value has no
  // direct int literal.
  EXPECT_EQ(l, -2147483647 - 1);
  EXPECT_TRUE(r32(-2147483640.0, l));
  EXPECT_EQ(l, -2147483640);
}

TEST(Rounding, OverflowAndNaNAreReportedAndLeaveTheTargetUnchanged) {
  // What counts is the rounded value: 32767.5 goes to the even 32768, one past the int16_t range,
  // whereas -32768.5 in the test above goes to -32768 and still fits.
  const double bad16[] = {32767.5, 32768,    -32768.6,  -32769,
                          1e300,   HUGE_VAL, -HUGE_VAL, std::numeric_limits<double>::quiet_NaN()};
  for (double v : bad16) {
    int16_t s = 123;
    EXPECT_FALSE(r16(v, s)) << v;
    EXPECT_EQ(s, 123);
  }
  // 2147483647.5 likewise rounds to 2147483648. The check has to come before the conversion, since
  // casting an out-of-range double or a NaN to an integer is undefined.
  const double bad32[] = {2147483647.5, 2147483648.0, -2147483648.6,
                          1e19,         HUGE_VAL,     std::numeric_limits<double>::quiet_NaN()};
  for (double v : bad32) {
    int32_t l = 123;
    EXPECT_FALSE(r32(v, l)) << v;
    EXPECT_EQ(l, 123);
  }
}

}  // namespace
}  // namespace tarnell
