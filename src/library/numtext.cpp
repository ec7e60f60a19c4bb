// SPDX-License-Identifier: GPL-3.0-or-later
// The program's number rules: number text, the float form, value parsing and
// the checked conversions to 16- and 32-bit integers.
//
// Float form in detail (floatform, singletext, spintext):
// - the shortest run of significant digits (at most 7 for a single, 15 for a
//   spin button's double) that reads back as the same value; when no run that
//   short reads back exactly, the value rounded to the maximum digits;
// - positional notation without trailing zeros or trailing point and without
//   a zero before the point (".5", "-.5", "9.6", "10");
// - E notation for large magnitudes: from 1E+07 for a single, from 1E+15 for a
//   double (the mantissa as above, "E", the exponent's sign, at least two
//   exponent digits: "1.234568E+07", "1E+07");
// - E notation also for magnitudes below 0.0001 ("1E-05", "-2.5E-07");
//   0.0001 itself is ".0001". The reader accepts both forms;
// - zero, negative zero included, is "0"; non-finite values are "inf", "-inf"
//   and "nan" (they read back as 0; the settings reader refuses them).
// The decimal separator is always the full stop, whatever the locale.
#include "library/numtext.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string_view>

namespace tarnell {

std::string plaintext(int64_t v) { return std::to_string(v); }

std::string inttext(int64_t v) { return v < 0 ? std::to_string(v) : " " + std::to_string(v); }

namespace {

// Significant digits and decimal exponent of |v| rounded to `digits` digits.
struct Decimal {
  std::string digits;  // no trailing zeros, at least one digit
  int exponent = 0;    // of the first digit
};

Decimal todecimal(double magnitude, int digits) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*e", digits - 1, magnitude);  // d.ddddde+XX
  Decimal d;
  const char* p = buf;
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') d.digits += *p;
  d.exponent = *p == 'e' ? std::atoi(p + 1) : 0;
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

std::string layout(const Decimal& d, bool negative, int eupper) {
  std::string s = negative ? "-" : "";
  const int e = d.exponent;
  const std::string& g = d.digits;
  if (e >= eupper || e < -4) {
    s += g[0];
    if (g.size() > 1) s += "." + g.substr(1);
    char ex[16];
    std::snprintf(ex, sizeof ex, "E%c%02d", e < 0 ? '-' : '+', e < 0 ? -e : e);
    return s + ex;
  }
  if (e < 0) return s + "." + std::string(static_cast<size_t>(-e - 1), '0') + g;
  const size_t intdigits = static_cast<size_t>(e) + 1;
  if (g.size() <= intdigits) return s + g + std::string(intdigits - g.size(), '0');
  return s + g.substr(0, intdigits) + "." + g.substr(intdigits);
}

// The shortest form of v with at most maxdigits digits that reads back as v.
template <typename T>
std::string shortest(T v, int maxdigits, int eupper) {
  if (std::isnan(v)) return "nan";
  if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
  if (v == 0) return "0";
  const double mag = std::fabs(static_cast<double>(v));
  Decimal d;
  for (int n = 1; n <= maxdigits; ++n) {
    d = todecimal(mag, n);
    std::string probe = d.digits + "e" + std::to_string(d.exponent - static_cast<int>(d.digits.size()) + 1);
    T back{};
    auto r = std::from_chars(probe.data(), probe.data() + probe.size(), back);
    if (r.ec == std::errc() && back == static_cast<T>(mag)) break;
  }
  return layout(d, v < 0, eupper);
}

}  // namespace

std::string floatform(float v) { return shortest<float>(v, 7, 7); }

std::string singletext(float v) { return v < 0 ? floatform(v) : " " + floatform(v); }

std::string spintext(double v) { return shortest<double>(v, 15, 15); }

double parsevalue(const std::string& text) {
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end && (*p == ' ' || *p == '\t')) ++p;
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  const char* intbegin = p;
  while (p < end && *p >= '0' && *p <= '9') ++p;
  std::string_view intdigits(intbegin, static_cast<size_t>(p - intbegin));
  std::string_view fracdigits;
  if (p < end && *p == '.') {
    const char* fracbegin = ++p;
    while (p < end && *p >= '0' && *p <= '9') ++p;
    fracdigits = std::string_view(fracbegin, static_cast<size_t>(p - fracbegin));
  }
  if (intdigits.empty() && fracdigits.empty()) return 0;

  // Exponent: E or D, an optional sign, at least one digit; saturated so that a
  // long run of exponent digits cannot overflow.
  constexpr int64_t kExpLimit = 100000000;
  int64_t exponent = 0;
  if (p < end && (*p == 'e' || *p == 'E' || *p == 'd' || *p == 'D')) {
    const char* q = p + 1;
    bool expnegative = false;
    if (q < end && (*q == '+' || *q == '-')) expnegative = *q++ == '-';
    if (q < end && *q >= '0' && *q <= '9') {
      for (; q < end && *q >= '0' && *q <= '9'; ++q)
        if (exponent < kExpLimit) exponent = exponent * 10 + (*q - '0');
      if (expnegative) exponent = -exponent;
    }
  }

  // Decimal exponent of the first significant digit, to settle out-of-range
  // results (inf or 0) without relying on the converter.
  size_t lead = 0;
  while (lead < intdigits.size() && intdigits[lead] == '0') ++lead;
  int64_t leadexp;
  if (lead < intdigits.size()) {
    leadexp = static_cast<int64_t>(intdigits.size() - lead) - 1;
  } else {
    size_t z = 0;
    while (z < fracdigits.size() && fracdigits[z] == '0') ++z;
    if (z == fracdigits.size()) return negative ? -0.0 : 0.0;
    leadexp = -static_cast<int64_t>(z) - 1;
  }
  if (leadexp + exponent > 400) return negative ? -HUGE_VAL : HUGE_VAL;
  if (leadexp + exponent < -400) return negative ? -0.0 : 0.0;

  std::string number;
  number.reserve(intdigits.size() + fracdigits.size() + 24);
  number.append(intdigits.substr(lead));
  if (number.empty()) number += '0';
  number += '.';
  number.append(fracdigits);
  number += 'e';
  number += std::to_string(exponent);
  double value = 0;
  auto r = std::from_chars(number.data(), number.data() + number.size(), value);
  if (r.ec == std::errc::result_out_of_range) value = leadexp + exponent > 0 ? HUGE_VAL : 0.0;
  else if (r.ec != std::errc()) value = 0;
  return negative ? -value : value;
}

namespace {

// Nearest whole number, halves to the even neighbour; NaN stays NaN.
double roundeven(double v) {
  const double f = std::floor(v);
  const double diff = v - f;
  if (diff > 0.5) return f + 1;
  if (diff < 0.5) return f;
  return std::fmod(f, 2.0) == 0 ? f : f + 1;
}

template <typename I>
bool rounded(double v, I& out) {
  if (std::isnan(v)) return false;
  const double r = roundeven(v);
  if (!(r >= static_cast<double>(std::numeric_limits<I>::min()) &&
        r <= static_cast<double>(std::numeric_limits<I>::max())))
    return false;
  out = static_cast<I>(r);
  return true;
}

}  // namespace

bool r16(double v, int16_t& out) { return rounded(v, out); }
bool r32(double v, int32_t& out) { return rounded(v, out); }

}  // namespace tarnell
