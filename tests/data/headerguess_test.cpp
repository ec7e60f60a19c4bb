/*
 * Checks that the places of header roles can be guessed from the bytes of the traces. Each layout
 * knows where it wrote its roles; its headers are joined into one buffer, guessroles ranks
 * candidate fields for each role, and expectfound compares the first candidate with the layout's
 * own place. The places are the standard ones, a moved set or random ones, and the last test
 * covers the printed ranking and its conversion to a HeaderMap.
 */
#include "data/headerguess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "data/layouts.h"

namespace tarnell {
namespace {

using test::Layout;

std::vector<unsigned char> flat(const Layout& l) {
  std::vector<unsigned char> out;
  for (const test::Header& h : l.headers) out.insert(out.end(), h.begin(), h.end());
  return out;
}

// Every role the layout's patterns define is ranked first at its true place.
void expectfound(const Layout& l, const std::vector<std::string>& roles) {
  const std::vector<unsigned char> bytes = flat(l);
  const std::vector<RoleGuess> g = guessroles(bytes.data(), static_cast<int64_t>(l.headers.size()), l.order);
  SCOPED_TRACE(guesstext(g));
  for (const std::string& role : roles) {
    SCOPED_TRACE(l.name + ": " + role);
    auto it = std::find_if(g.begin(), g.end(), [&](const RoleGuess& r) { return r.role == role; });
    // A failed ASSERT leaves expectfound but not the calling test, so the layouts after it are
    // still checked.
    ASSERT_NE(it, g.end());
    ASSERT_FALSE(it->candidates.empty());
    EXPECT_EQ(keyfieldtext(it->candidates.front().field), keyfieldtext(l.at.at(role)));
    EXPECT_GT(it->candidates.front().confidence, 0.5);
  }
}

TEST(HeaderGuess, RanksTheTruePlaceFirstOnEveryLayout) {
  auto movedat = test::kStandard;
  movedat["inline"] = {201, 4};
  movedat["crossline"] = {205, 4};
  movedat["cdp"] = {221, 4};
  Layout little = test::cdpgathers(0, 30, 2);
  little.order = ByteOrder::little;
  // CDP stays constant for 30 traces while the field record steps by 2 at each trace, so the runs
  // belong to CDP.
  for (int g = 0; g < 5; ++g)
    for (int t = 0; t < 30; ++t) little.trace({{"cdp", 1001 + g}, {"offset", 100 + 50 * t}, {"fldr", 10 + g + 2 * t}});
  little.name = "little-endian CDP gathers";
  expectfound(test::shots(12, 48, 1), {"fldr", "channel", "cdp", "offset", "sx", "gx"});
  expectfound(test::cdpgathers(6, 24, 2), {"cdp", "offset"});
  expectfound(test::cdpgathers(3, 120, 0), {"cdp", "offset"});
  expectfound(test::cdpgathers(3, 500, 4), {"cdp", "offset"});
  expectfound(test::volume(5, 40, true, 4), {"inline", "crossline"});
  expectfound(test::volume(5, 40, false, 4), {"inline", "crossline"});
  expectfound(test::volume(5, 40, true, 0, movedat), {"inline", "crossline"});
  expectfound(test::prestack3d(10, 12), {"cdp", "offset"});
  expectfound(little, {"cdp", "offset"});
}

// Places for `roles` 4-byte fields anywhere in the header that overlap
// neither each other nor the sample count and interval (115-118), and are
// not another role's standard place (an inline at the crossline's place
// reads exactly as a crossline-sorted cube).
std::map<std::string, KeyField> randomplaces(std::mt19937& rng, const std::vector<std::string>& roles) {
  std::map<std::string, KeyField> at;
  // Indexed by header byte from 1, so 241 entries cover 1-240; a 4-byte field can start at 237 at
  // the latest.
  std::vector<bool> used(241, false);
  for (int b = 115; b <= 118; ++b) used[b] = true;
  std::uniform_int_distribution<int> byte(1, 237);
  for (const std::string& r : roles) {
    for (;;) {
      const int b = byte(rng);
      if (used[b] || used[b + 1] || used[b + 2] || used[b + 3]) continue;
      const bool foreign = std::any_of(test::kStandard.begin(), test::kStandard.end(),
                                       [&](const auto& s) { return s.first != r && s.second.byte == b; });
      if (foreign) continue;
      for (int i = 0; i < 4; ++i) used[b + i] = true;
      at[r] = {static_cast<int16_t>(b), 4};
      break;
    }
  }
  return at;
}

TEST(HeaderGuess, FindsKeysAtRandomPlaces) {
  std::mt19937 rng(20261231);
  for (int round = 0; round < 100; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::vector<std::string> shotroles = {"fldr", "channel", "cdp", "offset", "sx", "gx"};
    Layout s = test::shots(10, 36, 1, randomplaces(rng, shotroles));
    expectfound(s, shotroles);
    const std::vector<std::string> cuberoles = {"inline", "crossline"};
    // cdp gets a place of its own here so that the loop below can fill it without overwriting
    // inline or crossline.
    auto at = randomplaces(rng, {"inline", "crossline", "cdp"});
    Layout v = test::volume(6, 30, true, 4, at);
    // The 6 x 30 traces get CDP numbers 5000 to 5179, a different one on each, so this field forms
    // no runs that could rival the inline.
    for (size_t i = 0; i < v.headers.size(); ++i)
      test::putfield(v.headers[i], at["cdp"].byte, 4, 5000 + static_cast<int64_t>(i));
    expectfound(v, cuberoles);
  }
}

TEST(HeaderGuess, PrintsOneLineARoleBestFirstAndGivesTheMap) {
  const Layout l = test::volume(5, 40, true, 4);
  const std::vector<unsigned char> bytes = flat(l);
  const std::vector<RoleGuess> g = guessroles(bytes.data(), static_cast<int64_t>(l.headers.size()), l.order);
  const std::string text = guesstext(g);
  // The leading line break ties each match to the start of a line; crossline's second candidate
  // 21:4 follows with the lower 0.85.
  EXPECT_NE(text.find("\ninline 189:4 1.00"), std::string::npos) << text;
  EXPECT_NE(text.find("\ncrossline 193:4 1.00 21:4 0.85"), std::string::npos) << text;
  HeaderMap m;
  // The guess replaces an entry already in the map: inline goes in as 9:4 and comes out as 189:4.
  m[Role::inlinenum] = {9, 4};
  EXPECT_EQ(guessedmap(g, m)[Role::inlinenum], (KeyField{189, 4}));
}

}  // namespace
}  // namespace tarnell
