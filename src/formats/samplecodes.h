// SPDX-License-Identifier: GPL-3.0-or-later
// Trace samples of every SEG-Y sample format, turned into floats.
//
// The codes and their words on disk (each in the file's byte order):
//    1  IBM hexadecimal float, 4 bytes     9  64-bit integer
//    2  32-bit integer                    10  32-bit unsigned integer
//    3  16-bit integer                    11  16-bit unsigned integer
//    4  fixed point with gain, 4 bytes    12  64-bit unsigned integer
//    5  IEEE float                        15  24-bit unsigned integer
//    6  IEEE double                       16  8-bit unsigned integer
//    7  24-bit integer
//    8  8-bit integer
// Code 0 (a file that gives none) reads as IBM float. The fixed-point word
// is a zero byte, a gain code G (0..255) and a 16-bit two's-complement
// mantissa M, most significant byte first; its value is M * 2^-G, the
// gain the instrument applied taken off again.
//
// Every sample reads as the float nearest to its value (ties to even).
// Finite values past float's range read as the largest float of their
// sign; IEEE NaN and infinities are handed on as they are (the painting
// draws them as 0). Nothing here fails: a code without a format has 0
// bytes, and decoding it writes nothing.
#pragma once

#include <cstdint>

#include "formats/traceformat.h"

namespace tarnell {

// Bytes one sample of the code takes on disk; 0 for a code without a format.
int samplecodebytes(int code);

// The samples' name as File Information gives it ("IBM float", "24-bit
// integer"...); code 0 names that it is read as IBM float. Empty for a code
// without a format.
const char* samplecodename(int code);

// The float nearest to the IBM float word's value (sign bit, 7-bit
// exponent of 16 biased by 64, 24-bit fraction; unnormalised fractions
// taken at their value).
float ibmfloat(uint32_t word);

// n samples of the code at in, in the given byte order, as floats in out.
void decodesamples(int code, ByteOrder order, const unsigned char* in, int64_t n, float* out);

}  // namespace tarnell
