// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/byteorder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace tarnell {
namespace {

// Both arrays hold the same 64-bit value, each the reverse of the other. A narrower little-endian
// read of its leading digits therefore starts near the end: offset 6 for two bytes, offset 4 for
// four.
TEST(ByteOrderTest, FieldsReadTheSameValueFromEitherOrder) {
  const unsigned char big[] = {0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10};
  const unsigned char little[] = {0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE};
  // The top bit is set, so a signed read has to come out negative: 0xFEDC is -292.
  EXPECT_EQ(int16at(big, ByteOrder::big), int16_t(0xFEDC));
  EXPECT_EQ(uint16at(little + 6, ByteOrder::little), 0xFEDCu);
  EXPECT_EQ(int32at(big, ByteOrder::big), int32_t(0xFEDCBA98));
  EXPECT_EQ(uint32at(little + 4, ByteOrder::little), 0xFEDCBA98u);
  EXPECT_EQ(unsignedat(big, 8, ByteOrder::big), 0xFEDCBA9876543210u);
  EXPECT_EQ(unsignedat(little, 8, ByteOrder::little), 0xFEDCBA9876543210u);
  EXPECT_EQ(unsignedat(big, 3, ByteOrder::big), 0xFEDCBAu);
  EXPECT_EQ(leword(little), 0x3210);
}

TEST(ByteOrderTest, SwappingTurnsEachValueOfItsSizeAndNoOther) {
  for (int size : {2, 4, 8}) {
    unsigned char p[16], want[16];
    for (int i = 0; i < 16; ++i) p[i] = static_cast<unsigned char>(i);
    // Start of the value plus the mirrored place inside it: for size 4, byte 5 becomes 4 + 4 - 1 -
    // 1 = 6.
    for (int i = 0; i < 16; ++i) want[i] = static_cast<unsigned char>(i / size * size + size - 1 - i % size);
    swapbytes(p, 16 / size, size);
    EXPECT_EQ(std::memcmp(p, want, 16), 0) << size;
  }
}

}  // namespace
}  // namespace tarnell
