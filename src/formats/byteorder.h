// SPDX-License-Identifier: GPL-3.0-or-later
// Binary fields in a file's byte order: the one helper every reader decodes
// its header words and samples with. Fields are copied out byte by byte,
// never by casting structs or trusting the host's order.
//
// - unsignedat(p, size, order): the unsigned integer of 1 to 8 bytes at p.
// - int16at/uint16at/int32at/uint32at: the 2- and 4-byte fields.
// - leword(p): the signed 16-bit little-endian word (a native header word).
// - wordat<Size, Big>(p): the unsigned word of 1 to 8 bytes, its size and
//   order fixed at compile time (the sample decoders' loops).
// - swapbytes(p, n, size): n values of `size` bytes turned, in place, into
//   the other byte order; tohost(p, n, size, order) does it only where the
//   file's order is not the host's.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

namespace tarnell {

enum class ByteOrder : uint8_t { little, big };

inline constexpr ByteOrder kHostOrder = std::endian::native == std::endian::big ? ByteOrder::big : ByteOrder::little;

inline uint16_t uint16at(const unsigned char* p, ByteOrder o) {
  return static_cast<uint16_t>(o == ByteOrder::big ? (p[0] << 8) | p[1] : (p[1] << 8) | p[0]);
}
inline int16_t int16at(const unsigned char* p, ByteOrder o) { return static_cast<int16_t>(uint16at(p, o)); }

inline uint32_t uint32at(const unsigned char* p, ByteOrder o) {
  return o == ByteOrder::big ? (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3]
                             : (uint32_t{p[3]} << 24) | (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
}
inline int32_t int32at(const unsigned char* p, ByteOrder o) { return static_cast<int32_t>(uint32at(p, o)); }

inline uint64_t unsignedat(const unsigned char* p, int size, ByteOrder o) {
  uint64_t u = 0;
  for (int i = 0; i < size; ++i) u = (u << 8) | p[o == ByteOrder::big ? i : size - 1 - i];
  return u;
}

// The unsigned word of Size bytes at p, most significant byte first when Big.
template <int Size, bool Big>
inline uint64_t wordat(const unsigned char* p) {
  if constexpr (Size == 4) {
    uint32_t u;
    std::memcpy(&u, p, 4);
    if constexpr (Big == (std::endian::native == std::endian::little)) u = __builtin_bswap32(u);
    return u;
  } else if constexpr (Size == 8) {
    uint64_t u;
    std::memcpy(&u, p, 8);
    if constexpr (Big == (std::endian::native == std::endian::little)) u = __builtin_bswap64(u);
    return u;
  } else {
    uint64_t u = 0;
    for (int i = 0; i < Size; ++i) u = (u << 8) | p[Big ? i : Size - 1 - i];
    return u;
  }
}

inline int16_t leword(const unsigned char* p) { return int16at(p, ByteOrder::little); }

inline void swapbytes(unsigned char* p, int64_t n, int size) {
  switch (size) {
    case 2:
      for (int64_t i = 0; i < n; ++i, p += 2) std::swap(p[0], p[1]);
      break;
    case 4:
      for (int64_t i = 0; i < n; ++i, p += 4) std::swap(p[0], p[3]), std::swap(p[1], p[2]);
      break;
    default:
      for (int64_t i = 0; i < n; ++i, p += size)
        for (int a = 0, b = size - 1; a < b; ++a, --b) std::swap(p[a], p[b]);
  }
}

inline void tohost(unsigned char* p, int64_t n, int size, ByteOrder o) {
  if (o != kHostOrder && size > 1) swapbytes(p, n, size);
}

}  // namespace tarnell
