// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/samplecodes.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace tarnell {

namespace {

constexpr double kFloatMax = std::numeric_limits<float>::max();

// The float nearest to d; finite values past float's range give the largest
// float of their sign (NaN stays NaN, infinities stay infinite).
inline float nearestfloat(double d) {
  if (std::isfinite(d)) d = std::clamp(d, -kFloatMax, kFloatMax);
  return static_cast<float>(d);
}

// The signed value of a Size-byte two's-complement word.
template <int Size>
inline int64_t signedof(uint64_t u) {
  if constexpr (Size == 8) return static_cast<int64_t>(u);
  const uint64_t sign = uint64_t{1} << (8 * Size - 1);
  return static_cast<int64_t>(u ^ sign) - static_cast<int64_t>(sign);
}

// An IBM word's value is its 24-bit fraction times 2^(4e - 280), e the
// 7-bit exponent: a power of two by the top byte (the sign in it), so the
// product with the fraction is exact in a double and rounds once to float.
constexpr std::array<double, 256> kIbmScale = [] {
  std::array<double, 256> t{};
  for (uint64_t top = 0; top < 256; ++top) {
    const uint64_t exponent = 4 * (top & 0x7F) + 743;  // 4e - 280 with the double's bias of 1023
    t[top] = std::bit_cast<double>(((top & 0x80) << 56) | (exponent << 52));
  }
  return t;
}();

inline float ibmvalue(uint32_t w) {
  const double d = static_cast<double>(w & 0xFFFFFFu) * kIbmScale[w >> 24];
  return static_cast<float>(std::clamp(d, -kFloatMax, kFloatMax));
}

// The fixed-point word: a zero byte, the gain code, the 16-bit mantissa.
inline float fixedgainvalue(uint32_t w) {
  const int gain = static_cast<int>((w >> 16) & 0xFF);
  return static_cast<float>(std::ldexp(static_cast<double>(static_cast<int16_t>(w & 0xFFFF)), -gain));
}

template <int Size, bool Big, typename Value>
void each(const unsigned char* in, int64_t n, float* out, Value value) {
  for (int64_t i = 0; i < n; ++i, in += Size) out[i] = value(wordat<Size, Big>(in));
}

template <bool Big>
void decode(int code, const unsigned char* in, int64_t n, float* out) {
  switch (code) {
    case 0:
    case 1: each<4, Big>(in, n, out, [](uint64_t u) { return ibmvalue(static_cast<uint32_t>(u)); }); break;
    case 2: each<4, Big>(in, n, out, [](uint64_t u) { return static_cast<float>(signedof<4>(u)); }); break;
    case 3: each<2, Big>(in, n, out, [](uint64_t u) { return static_cast<float>(signedof<2>(u)); }); break;
    case 4: each<4, Big>(in, n, out, [](uint64_t u) { return fixedgainvalue(static_cast<uint32_t>(u)); }); break;
    case 5: each<4, Big>(in, n, out, [](uint64_t u) { return std::bit_cast<float>(static_cast<uint32_t>(u)); }); break;
    case 6: each<8, Big>(in, n, out, [](uint64_t u) { return nearestfloat(std::bit_cast<double>(u)); }); break;
    case 7: each<3, Big>(in, n, out, [](uint64_t u) { return static_cast<float>(signedof<3>(u)); }); break;
    case 8: each<1, Big>(in, n, out, [](uint64_t u) { return static_cast<float>(signedof<1>(u)); }); break;
    case 9: each<8, Big>(in, n, out, [](uint64_t u) { return static_cast<float>(signedof<8>(u)); }); break;
    case 10:
    case 12:
    case 15:
    case 16:
    case 11: {
      // Unsigned words of 1 to 8 bytes: exact in float below 2^24, else
      // rounded once by the conversion.
      const int size = samplecodebytes(code);
      auto value = [](uint64_t u) { return static_cast<float>(u); };
      if (size == 1) each<1, Big>(in, n, out, value);
      else if (size == 2) each<2, Big>(in, n, out, value);
      else if (size == 3) each<3, Big>(in, n, out, value);
      else if (size == 4) each<4, Big>(in, n, out, value);
      else each<8, Big>(in, n, out, value);
      break;
    }
    default: break;
  }
}

}  // namespace

int samplecodebytes(int code) {
  switch (code) {
    case 0:
    case 1:
    case 2:
    case 4:
    case 5:
    case 10: return 4;
    case 3:
    case 11: return 2;
    case 6:
    case 9:
    case 12: return 8;
    case 7:
    case 15: return 3;
    case 8:
    case 16: return 1;
    default: return 0;
  }
}

const char* samplecodename(int code) {
  switch (code) {
    case 0: return "format code 0 read as IBM float";
    case 1: return "IBM float";
    case 2: return "32-bit integer";
    case 3: return "16-bit integer";
    case 4: return "fixed point with gain";
    case 5: return "IEEE float";
    case 6: return "IEEE double";
    case 7: return "24-bit integer";
    case 8: return "8-bit integer";
    case 9: return "64-bit integer";
    case 10: return "32-bit unsigned integer";
    case 11: return "16-bit unsigned integer";
    case 12: return "64-bit unsigned integer";
    case 15: return "24-bit unsigned integer";
    case 16: return "8-bit unsigned integer";
    default: return "";
  }
}

float ibmfloat(uint32_t word) { return ibmvalue(word); }

void decodesamples(int code, ByteOrder order, const unsigned char* in, int64_t n, float* out) {
  if (order == ByteOrder::big) decode<true>(code, in, n, out);
  else decode<false>(code, in, n, out);
}

}  // namespace tarnell
