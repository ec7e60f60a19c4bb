// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/fieldnames.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace tarnell {
namespace {

TEST(FieldNamesTest, ShortNamesAndAliasesFindTheirFieldWhateverTheCase) {
  struct Case {
    const char* name;
    int firstbyte, size;
  } const cases[] = {
      {"tracl", 1, 4},   {"TRACR", 5, 4},    {"fldr", 9, 4},        {"FFID", 9, 4},    {"Channel", 13, 4},
      {"tracf", 13, 4},  {"ep", 17, 4},      {"Cdp", 21, 4},        {"cdpt", 25, 4},   {"trid", 29, 2},
      {"offset", 37, 4}, {"gelev", 41, 4},   {"scalco", 71, 2},     {"sx", 73, 4},     {"gy", 85, 4},
      {"counit", 89, 2}, {"delrt", 109, 2},  {"ns", 115, 2},        {"dt", 117, 2},    {"otrav", 179, 2},
      {"cdpx", 181, 4},  {"INLINE", 189, 4}, {"crossline", 193, 4}, {"scalt", 215, 2}, {"unass2", 237, 4},
  };
  for (const Case& c : cases) {
    // The ASSERT ends the test on a failed lookup, before the null pointer is dereferenced below.
    const HeaderField* f = fieldnamed(c.name);
    ASSERT_NE(f, nullptr) << c.name;
    EXPECT_EQ(f->firstbyte, c.firstbyte) << c.name;
    EXPECT_EQ(f->size, c.size) << c.name;
  }
  // Only a whole name matches: a prefix, an extra letter, a stray space or a descriptive title
  // finds nothing.
  for (const char* none : {"", "cd", "cdpp", " cdp", "ffid ", "Trace identification code", "unass"})
    EXPECT_EQ(fieldnamed(none), nullptr) << '"' << none << '"';
}

TEST(FieldNamesTest, EveryFieldHasOneNameThatLeadsBackToIt) {
  std::set<std::string> seen;
  // Taken by reference because the lookup below is compared by address; a copy would never equal
  // the table's own entry.
  for (const HeaderField& f : tracefields()) {
    ASSERT_NE(f.key, nullptr) << f.name;
    // insert reports false in second when the text is already in the set, which is how a repeated
    // key shows up.
    EXPECT_TRUE(seen.insert(f.key).second) << f.key << " names two fields";
    EXPECT_EQ(fieldnamed(f.key), &f) << f.key;
    EXPECT_EQ(fieldkey(f.firstbyte, f.size), f.key);
  }
  EXPECT_EQ(fieldkey(9, 4), "fldr") << "the name, not an alias";
  // The field at byte 21 is four bytes wide, so size 2 does not match it, and byte 23 falls in its
  // middle.
  EXPECT_EQ(fieldkey(21, 2), "") << "no field of that size begins there";
  EXPECT_EQ(fieldkey(23, 2), "") << "inside a field";
  EXPECT_EQ(fieldkey(241, 2), "");
}

}  // namespace
}  // namespace tarnell
