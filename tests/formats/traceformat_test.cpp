// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/traceformat.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "formats/reader.h"
#include "formats/tracebuffers.h"

namespace tarnell {
namespace {

// Bytes count from 1, and each field must start where the one before ended. Ending at 241 proves
// that all 240 bytes are covered.
TEST(TraceFieldsTest, FieldsCoverTheHeaderByteByByteWithoutGapOrOverlap) {
  int next = 1;
  for (const HeaderField& f : tracefields()) {
    EXPECT_EQ(f.firstbyte, next) << f.name;
    EXPECT_TRUE(f.size == 2 || f.size == 4) << f.name;
    next = f.firstbyte + f.size;
  }
  EXPECT_EQ(next, 241);
}

// Word k holds bytes 2k - 1 and 2k, so both halves of a 4-byte field lead to the same entry: words
// 11 and 12 both give the field at byte 21.
TEST(TraceFieldsTest, EachWordBelongsToTheFieldThatHoldsItsBytes) {
  struct Case {
    int word, firstbyte, size;
  } const cases[] = {
      {1, 1, 4},    {2, 1, 4},    {5, 9, 4},     {6, 9, 4},     {11, 21, 4},   {12, 21, 4},
      {14, 25, 4},  {15, 29, 2},  {55, 109, 2},  {58, 115, 2},  {59, 117, 2},  {91, 181, 4},
      {92, 181, 4}, {95, 189, 4}, {103, 205, 4}, {105, 209, 2}, {120, 237, 4},
  };
  for (const Case& c : cases) {
    const HeaderField* f = fieldofword(c.word);
    ASSERT_NE(f, nullptr) << c.word;
    EXPECT_EQ(f->firstbyte, c.firstbyte) << c.word;
    EXPECT_EQ(f->size, c.size) << c.word;
  }
  // Words run from 1 to 120; outside that range the result is null, which a caller must check.
  EXPECT_EQ(fieldofword(0), nullptr);
  EXPECT_EQ(fieldofword(121), nullptr);
}

TEST(TraceFieldsTest, WholeFieldValueIsReadInTheFilesByteOrder) {
  // CDP 120345 = 0x0001D619 at bytes 21-24; trace id -2 at bytes 29-30.
  std::array<unsigned char, 240> be{}, le{};
  const unsigned char cdp[] = {0x00, 0x01, 0xD6, 0x19};
  std::memcpy(be.data() + 20, cdp, 4);
  be[28] = 0xFF, be[29] = 0xFE;
  for (int i = 0; i < 4; ++i) le[20 + i] = cdp[3 - i];
  le[28] = 0xFE, le[29] = 0xFF;
  TraceFormat big{DataFormat::segy, ByteOrder::big}, little{DataFormat::su, ByteOrder::little};
  // Either half asks for the whole 32-bit value, not for its own 16 bits.
  for (int k : {11, 12}) {
    EXPECT_EQ(fieldvalue(big, be.data(), k), 120345) << k;
    EXPECT_EQ(fieldvalue(little, le.data(), k), 120345) << k;
  }
  EXPECT_EQ(fieldvalue(big, be.data(), 15), -2);
  EXPECT_EQ(fieldvalue(little, le.data(), 15), -2);
  EXPECT_EQ(fieldvalue(big, be.data(), 0), 0);
}

TEST(TraceFieldsTest, NativeFilesKeepTheirSixteenBitWords) {
  TraceBuffers b;
  b.trhead[12] = -7;
  // Offset 22 is byte 23, the third of the field at bytes 21-24, so big-endian it reads as
  // 0x00007F00.
  b.rawheader[22] = 0x7F;  // would read otherwise as a SEG-Y field
  EXPECT_EQ(headervalue(b, 12), -7);
  EXPECT_EQ(fieldmax(b.format, 12), 32767);
  // Only the format changes here, and with it the source of the value: trhead for a native file,
  // the raw header bytes for SEG-Y.
  b.format.format = DataFormat::segy;
  b.format.order = ByteOrder::big;
  EXPECT_EQ(headervalue(b, 12), 0x7F00);
  // The limits follow the field's size: word 12 lies in a 4-byte field, word 15 is a 2-byte one.
  EXPECT_EQ(fieldmax(b.format, 12), 2147483647);
  EXPECT_EQ(fieldmin(b.format, 15), -32768);
}

TEST(TraceFieldsTest, FormatNameTellsRevisionSamplesAndByteOrder) {
  TraceFormat f{DataFormat::segy, ByteOrder::big, 1, 1};
  EXPECT_EQ(formatname(f), "SEG-Y rev 1, IBM float, big-endian");
  f = TraceFormat{DataFormat::segy, ByteOrder::little, 2, 3};
  EXPECT_EQ(formatname(f), "SEG-Y rev 2, 16-bit integer, little-endian");
  // An SU name carries no revision, and a default format gives an empty name.
  f = TraceFormat{DataFormat::su, ByteOrder::little, 0, 5};
  EXPECT_EQ(formatname(f), "SU, IEEE float, little-endian");
  EXPECT_EQ(formatname(TraceFormat{}), "");
}

}  // namespace
}  // namespace tarnell
