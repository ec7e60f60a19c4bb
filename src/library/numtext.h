// SPDX-License-Identifier: GPL-3.0-or-later
// The program's number rules, in one place.
//
// Number text: a number joined into a message, label or text box is written in
// decimal after a blank when not negative, after a minus sign when negative.
// Float form: at most 7 significant digits, no trailing zeros, no zero before the
// point (".5"), E notation from 1E+07 up ("1.234568E+07"). Value parsing: the
// number at the start of a text (leading blanks skipped, E or D exponent), 0
// when there is none. R16/R32: nearest whole number, halves to even; false on
// overflow (and NaN), leaving the target unchanged.
#pragma once

#include <cstdint>
#include <string>

namespace tarnell {

// " 1000", "-5".
std::string inttext(int64_t v);
// "1000", "-5" (the plot's & joins, time labels).
std::string plaintext(int64_t v);
// Float form without the sign position: "10", "9.6", ".5", "-.5", "1E+07".
std::string floatform(float v);
// Sign-position form: " 10", " 9.6", " .5", "-.5" (text boxes, settings lines).
std::string singletext(float v);
// A spin button's number: up to 15 significant digits, no leading blank.
std::string spintext(double v);
// The number at the start of a text; 0 when there is none.
double parsevalue(const std::string& text);
// Nearest whole number, halves to even, into a 16- or 32-bit integer.
bool r16(double v, int16_t& out);
bool r32(double v, int32_t& out);

}  // namespace tarnell
