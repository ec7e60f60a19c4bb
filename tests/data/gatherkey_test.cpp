/*
 * Checks how trace headers, a header map and a sorting code settle which key splits a data set
 * into gathers, or whether it is a stacked section. Synthetic layouts are fed trace by trace to a
 * KeyDecision until it reports done; decide is then told whether the traces ran out and gives the
 * role, the section flag and a reason text. The later tests cover the map itself: its text is
 * parsed, printed and parsed again, and single fields are read in both byte orders.
 */
#include "data/gatherkey.h"

#include <gtest/gtest.h>

#include "data/layouts.h"

namespace tarnell {
namespace {

using test::Layout;

// The decision on a whole layout, fed as the reader feeds it: until it has
// seen enough or the traces end.
GatherKey decideon(const Layout& l, const HeaderMap& map = {}) {
  KeyDecision d(map, l.order, l.sorting);
  size_t i = 0;
  for (; i < l.headers.size() && !d.done(); ++i) d.add(l.headers[i].data());
  // i equals the size when every trace was added, so decide learns whether it judges the whole
  // data set or a first part.
  return d.decide(i == l.headers.size());
}

Layout shotswithcdpofshot(int sorting) {
  Layout l = test::shots(6, 24, sorting);
  // Traces 0-23 get CDP 101 and traces 24-47 get 102, in step with the shots, so both keys form
  // the same gathers and the sorting code has to choose: 2 gives CDP, 0 gives field record.
  for (size_t i = 0; i < l.headers.size(); ++i) test::putfield(l.headers[i], 21, 4, 101 + static_cast<int>(i / 24));
  l.name = "shots whose CDP field holds the shot";
  return l;
}

struct KeyCase {
  Layout layout;
  HeaderMap map;
  bool section;
  Role role;
  std::string reason;
};

HeaderMap moved() {
  HeaderMap m;
  EXPECT_EQ(parsemap("inline=201:4,crossline=205:4", m), "");
  return m;
}

TEST(GatherKey, EachLayoutGivesTheGathersItsHeadersForm) {
  // Keys away from their standard places: the same volume is tried with the map from moved(),
  // which finds inline gathers at bytes 201-204, and with an empty map, which ends as a stacked
  // section.
  auto at = test::kStandard;
  at["inline"] = {201, 4};
  at["crossline"] = {205, 4};
  at["cdp"] = {221, 4};
  // Where the headers are clear, a sorting code that contradicts them changes the reason text but
  // not the result: shots with code 4 stay field record gathers, and a stack with code 2 stays a
  // section.
  const std::vector<KeyCase> cases = {
      {test::shots(12, 48, 1),
       {},
       false,
       Role::fieldrecord,
       " Gathers by field record (bytes 9-12); the sorting code 1 agrees"},
      {test::shots(12, 48, 4),
       {},
       false,
       Role::fieldrecord,
       " Gathers by field record (bytes 9-12); the sorting code 4 says stacked"},
      {test::shots(1, 48, 1),
       {},
       false,
       Role::fieldrecord,
       " Gathers by field record (bytes 9-12); the sorting code 1 agrees"},
      {test::cdpgathers(3, 24, 2), {}, false, Role::cdp, " Gathers by CDP (bytes 21-24); the sorting code 2 agrees"},
      {test::cdpgathers(3, 120, 0),
       {},
       false,
       Role::cdp,
       " Gathers by CDP (bytes 21-24); the file gives no sorting code"},
      {test::cdpgathers(3, 500, 4),
       {},
       false,
       Role::cdp,
       " Gathers by CDP (bytes 21-24); the sorting code 4 says stacked"},
      {test::stack2d(300, 4),
       {},
       true,
       Role::fieldrecord,
       " A stacked section: no key forms gathers; the sorting code 4 agrees"},
      {test::stack2d(300, 2),
       {},
       true,
       Role::fieldrecord,
       " A stacked section: no key forms gathers; the sorting code 2 says CDP gathers"},
      {test::volume(5, 40, true, 4),
       {},
       false,
       Role::inlinenum,
       " Gathers by inline (bytes 189-192); the sorting code 4 says stacked"},
      {test::volume(5, 40, false, 4),
       {},
       false,
       Role::crossline,
       " Gathers by crossline (bytes 193-196); the sorting code 4 says stacked"},
      {test::prestack3d(10, 12), {}, false, Role::cdp, " Gathers by CDP (bytes 21-24); the sorting code 2 agrees"},
      {test::volume(5, 40, true, 0, at), moved(), false, Role::inlinenum,
       " Gathers by inline (bytes 201-204); the file gives no sorting code"},
      {test::volume(5, 40, true, 0, at),
       {},
       true,
       Role::fieldrecord,
       " A stacked section: no key forms gathers; the file gives no sorting code"},
      {shotswithcdpofshot(2), {}, false, Role::cdp, " Gathers by CDP (bytes 21-24); the sorting code 2 agrees"},
      {shotswithcdpofshot(0),
       {},
       false,
       Role::fieldrecord,
       " Gathers by field record (bytes 9-12); the file gives no sorting code"},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.layout.name + " sorting " + std::to_string(c.layout.sorting));
    const GatherKey k = decideon(c.layout, c.map);
    EXPECT_EQ(k.section, c.section);
    if (!c.section) {
      EXPECT_EQ(k.role, c.role);
    }
    EXPECT_EQ(k.reason, c.reason);
  }
}

TEST(GatherKey, SuFilesHaveNoSortingCodeToCite) {
  Layout l = test::cdpgathers(3, 24, -1);
  EXPECT_EQ(decideon(l).reason, " Gathers by CDP (bytes 21-24)");
}

TEST(GatherKey, StopsAfterTwoWholeGathersOfTheWinnerButNotBefore) {
  struct Case {
    Layout layout;
    // Traces in three gathers, so 2 * atmost / 3 is exactly two: for gathers of 24 the count must
    // lie between 49 and 72.
    int64_t atmost;
  };
  const std::vector<Case> cases = {
      {test::cdpgathers(40, 24, 0), 3 * 24},
      {test::shots(40, 48, 1), 3 * 48},
      {test::volume(40, 40, true, 4), 3 * 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout.name);
    KeyDecision d({}, c.layout.order, c.layout.sorting);
    size_t i = 0;
    for (; i < c.layout.headers.size() && !d.done(); ++i) d.add(c.layout.headers[i].data());
    EXPECT_LE(d.seen(), c.atmost);
    EXPECT_GT(d.seen(), 2 * c.atmost / 3);  // two whole gathers and the trace that ends the second
  }
  // A stacked line gives no winner: all of the first traces are read.
  Layout stack = test::stack2d(kKeyTraces + 50, 4);
  KeyDecision d({}, stack.order, 4);
  size_t i = 0;
  for (; i < stack.headers.size() && !d.done(); ++i) d.add(stack.headers[i].data());
  EXPECT_EQ(d.seen(), kKeyTraces);
  // False because 50 traces are still unread when the limit stops the loop.
  EXPECT_TRUE(d.decide(false).section);
}

TEST(GatherKey, LittleEndianFilesAndShortRunsHereAndThere) {
  // A missing trace (a run of one) among CDP gathers leaves them gathers.
  Layout l = test::cdpgathers(0, 24, 0);
  l.order = ByteOrder::little;
  // Gather 2 has a single trace, with CDP 1003. The field record runs 10, 12, 14, ... in gather 0
  // and starts at 11 in gather 1, so it changes at each trace and cannot pass for a gather key.
  for (int g = 0; g < 6; ++g)
    for (int t = 0; t < (g == 2 ? 1 : 24); ++t)
      l.trace({{"cdp", 1001 + g}, {"offset", 100 + 50 * t}, {"fldr", 10 + g + 2 * t}});
  const GatherKey k = decideon(l);
  EXPECT_FALSE(k.section);
  EXPECT_EQ(k.role, Role::cdp);
}

TEST(HeaderMap, ParsesRolesAtBytesAndRefusesWhatIsNotAMap) {
  struct Case {
    std::string text;
    std::string error;
    std::string after;  // maptext of the result
  };
  // A field must end by byte 240: 239:2 fits, while 240:2 and 238:4 would both reach 241. Fields
  // may overlap, as 239:2 and 237:4 do. cdp=21:4 is the standard place and prints as nothing, and
  // a bad entry leaves the map empty even after a good one.
  const std::vector<Case> cases = {
      {"inline=9:4,crossline=21:4", "", "inline=9:4,crossline=21:4"},
      {" INLINE = 9:4 , Crossline=21:2", "", "inline=9:4,crossline=21:2"},
      {"ffid=13:2,tracf=9:4", "", "fldr=13:2,channel=9:4"},
      {"cdp=239:2,offset=237:4", "", "cdp=239:2,offset=237:4"},
      {"cdp=21:4", "", ""},
      {"inline", "\"inline\" is not ROLE=BYTE:SIZE.", ""},
      {"inline=9", "\"9\" is not BYTE:SIZE (byte 1-240, size 2 or 4).", ""},
      {"inline=240:2", "\"240:2\" is not BYTE:SIZE (byte 1-240, size 2 or 4).", ""},
      {"inline=238:4", "\"238:4\" is not BYTE:SIZE (byte 1-240, size 2 or 4).", ""},
      {"inline=0:4", "\"0:4\" is not BYTE:SIZE (byte 1-240, size 2 or 4).", ""},
      {"inline=9:3", "\"9:3\" is not BYTE:SIZE (byte 1-240, size 2 or 4).", ""},
      {"inline=9:4x", "\"9:4x\" is not BYTE:SIZE (byte 1-240, size 2 or 4).", ""},
      {"depth=9:4", "\"depth\" is not a header role.", ""},
      {"inline=9:4,depth=9:4", "\"depth\" is not a header role.", ""},
      {"", "The header map is empty.", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    HeaderMap m;
    EXPECT_EQ(parsemap(c.text, m), c.error);
    EXPECT_EQ(maptext(m), c.after);
    HeaderMap again;
    // An empty text is itself an error to parsemap, so the round trip is skipped for it.
    if (!c.after.empty()) {
      EXPECT_EQ(parsemap(maptext(m), again), "");
      EXPECT_EQ(again, m);
    }
  }
}

TEST(HeaderMap, ReadsSignedFieldsInEitherOrder) {
  test::Header h{};
  test::putfield(h, 9, 4, -123456, ByteOrder::little);
  // -2 is stored as FF FE; read in the other order it would be -257, so a mix-up of byte orders
  // shows.
  test::putfield(h, 239, 2, -2, ByteOrder::big);
  EXPECT_EQ(keyvalue(h.data(), {9, 4}, ByteOrder::little), -123456);
  EXPECT_EQ(keyvalue(h.data(), {239, 2}, ByteOrder::big), -2);
  // A default field, with no place given, reads as 0.
  EXPECT_EQ(keyvalue(h.data(), {}, ByteOrder::big), 0);
}

}  // namespace
}  // namespace tarnell
