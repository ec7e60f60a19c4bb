/*
 * Turns header places into numbers and text and back. A role's number picks its row in one table,
 * which gives its names and its standard place, and keyvalue reads a place from a raw trace
 * header. parsemap splits the map text and hands the left of each "=" to roleofname and the right
 * to parsekeyfield, while maptext writes such text again from a map.
 */
#include "data/headermap.h"

#include <cctype>
#include <charconv>

namespace tarnell {

namespace {

struct RoleInfo {
  const char* name;
  const char* title;
  KeyField standard;
};

// Indexed by the Role value, so the rows must keep the enum's order. A default HeaderMap takes its
// places from here too.
constexpr RoleInfo kRoleInfo[kRoles] = {
    {"fldr", "field record", {9, 4}},       {"channel", "channel", {13, 4}},
    {"ep", "energy source point", {17, 4}}, {"cdp", "CDP", {21, 4}},
    {"offset", "offset", {37, 4}},          {"inline", "inline", {189, 4}},
    {"crossline", "crossline", {193, 4}},
};

bool sameword(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

bool wholenumber(std::string_view s, int& out) {
  const char* end = s.data() + s.size();
  // from_chars skips no blanks, so callers trim first, and it stops at the first character it
  // cannot use: "12x" leaves p short of end and fails.
  auto [p, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc{} && p == end && !s.empty();
}

}  // namespace

int64_t keyvalue(const unsigned char* raw, KeyField k, ByteOrder order) {
  if (!k.valid()) return 0;
  const unsigned char* p = raw + k.byte - 1;
  const bool big = order == ByteOrder::big;
  // The cast brings the sign back: bytes FF FE give -2 in big order and -257 in little.
  if (k.size == 2) return static_cast<int16_t>(big ? (p[0] << 8) | p[1] : (p[1] << 8) | p[0]);
  // Built unsigned, as a byte of 128 or more shifted left by 24 does not fit a signed int.
  const uint32_t u = big ? (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3]
                         : (uint32_t{p[3]} << 24) | (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
  return static_cast<int32_t>(u);
}

std::optional<KeyField> parsekeyfield(std::string_view text) {
  text = trim(text);
  const size_t colon = text.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  int byte = 0, size = 0;
  if (!wholenumber(trim(text.substr(0, colon)), byte) || !wholenumber(trim(text.substr(colon + 1)), size))
    return std::nullopt;
  if (byte < 1 || byte > 240) return std::nullopt;
  const KeyField k{static_cast<int16_t>(byte), static_cast<int16_t>(size)};
  if (!k.valid()) return std::nullopt;
  return k;
}

std::string keyfieldtext(KeyField k) { return std::to_string(k.byte) + ":" + std::to_string(k.size); }

const char* rolename(Role r) { return kRoleInfo[static_cast<int>(r)].name; }
const char* roletitle(Role r) { return kRoleInfo[static_cast<int>(r)].title; }
KeyField standardfield(Role r) { return kRoleInfo[static_cast<int>(r)].standard; }

std::optional<Role> roleofname(std::string_view name) {
  name = trim(name);
  if (sameword(name, "ffid")) return Role::fieldrecord;
  if (sameword(name, "tracf")) return Role::channel;
  for (int i = 0; i < kRoles; ++i)
    if (sameword(name, kRoleInfo[i].name)) return static_cast<Role>(i);
  return std::nullopt;
}

std::string parsemap(std::string_view text, HeaderMap& map) {
  // Changes go into a copy that is assigned only after the last item has parsed, so an error
  // halfway loses nothing.
  HeaderMap m = map;
  if (trim(text).empty()) return "The header map is empty.";
  while (!text.empty()) {
    const size_t comma = text.find(',');
    const std::string_view item = text.substr(0, comma);
    // Without a further comma the rest becomes empty and ends the loop. A trailing comma therefore
    // passes, but an empty item between two commas is an error.
    text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
    const size_t eq = item.find('=');
    if (eq == std::string_view::npos) return "\"" + std::string(trim(item)) + "\" is not ROLE=BYTE:SIZE.";
    const std::optional<Role> role = roleofname(item.substr(0, eq));
    if (!role) return "\"" + std::string(trim(item.substr(0, eq))) + "\" is not a header role.";
    const std::optional<KeyField> field = parsekeyfield(item.substr(eq + 1));
    if (!field) return "\"" + std::string(trim(item.substr(eq + 1))) + "\" is not BYTE:SIZE (byte 1-240, size 2 or 4).";
    // A role named twice keeps its last place.
    m[*role] = *field;
  }
  map = m;
  return {};
}

std::string maptext(const HeaderMap& map) {
  std::string out;
  for (int i = 0; i < kRoles; ++i) {
    const Role r = static_cast<Role>(i);
    // parsemap leaves unnamed roles alone, so this text restores the map only when read into a
    // standard one.
    if (map[r] == standardfield(r)) continue;
    if (!out.empty()) out += ',';
    out += std::string(rolename(r)) + "=" + keyfieldtext(map[r]);
  }
  return out;
}

}  // namespace tarnell
