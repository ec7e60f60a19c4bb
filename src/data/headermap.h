// Where a SEG-Y or SU file keeps the header fields that make its gathers.
//
// The standard puts the field record at bytes 9-12, the channel (trace
// number in the field record) at 13-16, the energy source point at 17-20,
// the CDP at 21-24, the offset at 37-40, the inline at 189-192 and the
// crossline at 193-196; files written by other programs often keep some of
// them elsewhere. A HeaderMap says where this file keeps each role, and
// every reading of a role goes through it.
//
// KeyField is one such place: a first byte counted from 1 as the standard
// counts, and a size of 2 or 4 bytes, read as a signed integer in the
// file's byte order. A default KeyField (byte 0) is no field and reads 0.
//
// parsemap() reads the map as the renderer's --map option and the header
// map dialog write it: "inline=9:4,crossline=21:4". Nothing here fails
// silently: a text that is not a map leaves the map untouched and says why.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "formats/traceformat.h"

namespace tarnell {

struct KeyField {
  int16_t byte = 0;  // 1..239, 0 = no field
  int16_t size = 0;  // 2 or 4
  bool valid() const { return byte >= 1 && (size == 2 || size == 4) && byte + size - 1 <= 240; }
  friend bool operator==(const KeyField&, const KeyField&) = default;
};

// The field's value in the 240 header bytes at raw (0 for no field).
int64_t keyvalue(const unsigned char* raw, KeyField k, ByteOrder order);

// "BYTE:SIZE" (e.g. "189:4") as a field; nullopt when the text is not one
// (a byte outside 1..240, a size other than 2 or 4, a field past byte 240).
std::optional<KeyField> parsekeyfield(std::string_view text);
// The field as "189:4".
std::string keyfieldtext(KeyField k);

// The roles a header field plays for the gathers.
enum class Role : uint8_t { fieldrecord, channel, sourcepoint, cdp, offset, inlinenum, crossline, count };
inline constexpr int kRoles = static_cast<int>(Role::count);

// The role's name in options and the map text ("fldr", "channel", "ep",
// "cdp", "offset", "inline", "crossline") and in sentences ("field record",
// "channel", "energy source point", "CDP", "offset", "inline", "crossline").
const char* rolename(Role r);
const char* roletitle(Role r);
// The role a name gives (case-insensitive; "ffid" = "fldr", "tracf" =
// "channel"), or nullopt.
std::optional<Role> roleofname(std::string_view name);
// The role's place in the standard.
KeyField standardfield(Role r);

struct HeaderMap {
  std::array<KeyField, kRoles> at = [] {
    std::array<KeyField, kRoles> a{};
    for (int i = 0; i < kRoles; ++i) a[i] = standardfield(static_cast<Role>(i));
    return a;
  }();
  KeyField operator[](Role r) const { return at[static_cast<int>(r)]; }
  KeyField& operator[](Role r) { return at[static_cast<int>(r)]; }
  // Every role at its standard place.
  bool standard() const { return *this == HeaderMap{}; }
  friend bool operator==(const HeaderMap&, const HeaderMap&) = default;
};

// Reads "role=BYTE:SIZE[,role=BYTE:SIZE...]" into map (roles not named keep
// their place). Returns an empty text, or why the text is not a map (map
// then untouched).
std::string parsemap(std::string_view text, HeaderMap& map);
// The roles moved from their standard places, as parsemap reads them
// ("inline=9:4,crossline=21:4"); empty for the standard map.
std::string maptext(const HeaderMap& map);

}  // namespace tarnell
