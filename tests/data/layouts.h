// Trace header layouts of SEG-Y files as surveys write them, for the gather
// key, the header guess and the key index: each a list of 240-byte headers
// with the binary header's sorting code and where its fields are.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "data/headermap.h"

namespace tarnell::test {

using Header = std::array<unsigned char, 240>;

// Writes v at byte `byte` (from 1) in `size` bytes, in the given order.
inline void putfield(Header& h, int byte, int size, int64_t v, ByteOrder order = ByteOrder::big) {
  const uint64_t u = static_cast<uint64_t>(v);
  for (int i = 0; i < size; ++i) {
    const int shift = 8 * (order == ByteOrder::big ? size - 1 - i : i);
    h[static_cast<size_t>(byte - 1 + i)] = static_cast<unsigned char>(u >> shift);
  }
}

struct Layout {
  std::string name;
  int sorting = 0;  // the binary header's sorting code
  std::vector<Header> headers;
  std::map<std::string, KeyField> at;  // the role names the layout fills, where
  ByteOrder order = ByteOrder::big;
  int16_t samples = 4;  // samples a trace (IEEE floats)

  // One more trace with the given fields (role name -> value) at their places.
  void trace(const std::map<std::string, int64_t>& values) {
    Header h{};
    for (auto& [role, v] : values) putfield(h, at.at(role).byte, at.at(role).size, v, order);
    putfield(h, 115, 2, samples, order);
    putfield(h, 117, 2, 2000, order);
    headers.push_back(h);
  }
};

inline const std::map<std::string, KeyField> kStandard = {
    {"fldr", {9, 4}}, {"channel", {13, 4}}, {"ep", {17, 4}},      {"cdp", {21, 4}},        {"offset", {37, 4}},
    {"sx", {73, 4}},  {"gx", {81, 4}},      {"inline", {189, 4}}, {"crossline", {193, 4}},
};

// Shot records of `channels` channels whose traces also carry their CDPs.
inline Layout shots(int count, int channels, int sorting, std::map<std::string, KeyField> at = kStandard) {
  Layout l{"shots with CDPs", sorting, {}, std::move(at)};
  for (int s = 0; s < count; ++s)
    for (int c = 0; c < channels; ++c) {
      const int64_t offset = -25 * (channels / 2) + 50 * c;
      std::map<std::string, int64_t> v = {{"fldr", 101 + s},       {"channel", c + 1},
                                          {"cdp", 2 * s + c + 1},  {"offset", offset},
                                          {"sx", 500000 + 50 * s}, {"gx", 500000 + 50 * s + offset}};
      if (l.at.count("ep")) v["ep"] = 1001 + s;
      l.trace(v);
    }
  return l;
}

// CDP gathers of `fold` traces, each trace from another shot.
inline Layout cdpgathers(int count, int fold, int sorting) {
  Layout l{"CDP gathers of fold " + std::to_string(fold), sorting, {}, kStandard};
  for (int g = 0; g < count; ++g)
    for (int t = 0; t < fold; ++t)
      l.trace({{"fldr", 10 + g + 2 * t}, {"channel", fold - t}, {"cdp", 1001 + g}, {"offset", 100 + 50 * t}});
  return l;
}

// A stacked 2D line: one trace a CDP.
inline Layout stack2d(int traces, int sorting) {
  Layout l{"2D stack", sorting, {}, kStandard};
  for (int t = 0; t < traces; ++t) l.trace({{"cdp", 1 + t}, {"fldr", 0}});
  return l;
}

// A 3D post-stack volume, the CDP holding the crossline: sorted by inline
// (crossline within) or by crossline.
inline Layout volume(int inlines, int crosslines, bool byinline, int sorting,
                     std::map<std::string, KeyField> at = kStandard) {
  Layout l{byinline ? "3D post-stack by inline" : "3D post-stack by crossline", sorting, {}, std::move(at)};
  const int outer = byinline ? inlines : crosslines, inner = byinline ? crosslines : inlines;
  for (int a = 0; a < outer; ++a)
    for (int b = 0; b < inner; ++b) {
      const int il = 111 + (byinline ? a : b), xl = 300 + (byinline ? b : a);
      l.trace({{"inline", il}, {"crossline", xl}, {"cdp", xl}});
    }
  return l;
}

// 3D prestack CDP gathers: inline, crossline and CDP all form runs.
inline Layout prestack3d(int crosslines, int fold) {
  Layout l{"3D prestack CDP gathers", 2, {}, kStandard};
  for (int il = 0; il < 3; ++il)
    for (int xl = 0; xl < crosslines; ++xl)
      for (int t = 0; t < fold; ++t)
        l.trace(
            {{"inline", 50 + il}, {"crossline", 20 + xl}, {"cdp", 10000 + il * 1000 + xl}, {"offset", 100 * (t + 1)}});
  return l;
}

// The layout as a SEG-Y file (rev 1, IEEE float samples, fixed length): a
// blank textual header, the binary header, the traces with zero samples.
inline void writesegy(const std::string& path, const Layout& l) {
  std::string bytes(3600, '\0');
  std::memset(bytes.data(), ' ', 3200);
  auto put = [&](int byte, int size, int64_t v) {
    Header h{};
    putfield(h, 1, size, v, l.order);
    std::memcpy(bytes.data() + byte - 1, h.data(), static_cast<size_t>(size));
  };
  put(3217, 2, 2000);
  put(3221, 2, l.samples);
  put(3225, 2, 5);
  put(3229, 2, l.sorting);
  put(3501, 2, 0x0100);
  put(3503, 2, 1);
  for (const Header& h : l.headers) {
    bytes.append(reinterpret_cast<const char*>(h.data()), h.size());
    bytes.append(static_cast<size_t>(l.samples) * 4, '\0');
  }
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace tarnell::test
