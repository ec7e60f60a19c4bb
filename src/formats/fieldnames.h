// SPDX-License-Identifier: GPL-3.0-or-later
// The standard trace header fields and the short names every option and
// dialog uses for them.
//
// The API (all of it; nothing here fails or allocates):
// - HeaderField: one field of the 240-byte trace header: its caption (`name`,
//   as the Trace Headers window heads its column), its first byte counted
//   from 1, its size in bytes (2 or 4), and its short name (`key`, lower
//   case: "cdp", "offset", "inline").
// - tracefields(): every field in byte order; together they cover bytes 1 to
//   240 without gap or overlap. SU trace headers have the same layout.
// - fieldnamed(name): the field a short name stands for, case-insensitive
//   ("CDP", "cdp" and "Cdp" alike), aliases included (ffid = fldr, channel =
//   tracf); nullptr for a name that is none of them.
// - fieldkey(firstbyte, size): the reverse: the short name of the field that
//   begins at that byte with that size; empty when no field does.
// - fieldofword(k): the field that holds header word k (bytes 2k-1 and 2k),
//   nullptr outside 1..120.
//
// The names are Seismic Unix's header keywords for bytes 1 to 180 and the
// program's own for the later fields (inline 189-192, crossline 193-196).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace tarnell {

struct HeaderField {
  const char* name;   // caption
  int16_t firstbyte;  // 1..240, as the SEG-Y standard counts
  int16_t size;       // 2 or 4 bytes
  const char* key;    // short name
};

std::span<const HeaderField> tracefields();
const HeaderField* fieldnamed(std::string_view name);
std::string_view fieldkey(int firstbyte, int size);
const HeaderField* fieldofword(int k);

}  // namespace tarnell
