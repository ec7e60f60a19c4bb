// SPDX-License-Identifier: GPL-3.0-or-later
// A viewer with a data file open, as the open command leaves it, for the plot
// tests. The settings give one image row per sample (1000 us samples, 100
// pixels per inch, 10 inches per second) and deflections in plain pixels
// (normalisation off, divisor 1, 0 dB, spacing 10: a sample of 0.5 swings 5
// pixels). With the fixed text metrics labelwidth is 30 and headerheight 46,
// so sample i (from 0) of a trace lies on picture row 46 + i.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/tracefile.h"
#include "library/lowfile.h"
#include "plot/next.h"
#include "support/fixtures.h"
#include "support/scripted_platform.h"
#include "viewer.h"

namespace tarnell::test {

inline constexpr int kLabelWidth = 30;
inline constexpr int kHeaderHeight = 46;

// A float trace of CDP gather data: gather key word 12, trace number word 14.
// Further header words (e.g. {55, 100}) override the defaults.
inline TraceSpec cdptrace(int cdp, int number, std::vector<float> samples, bool last = false, int id = 0,
                          const std::map<int, int16_t>& more = {}) {
  TraceSpec t;
  t.floats = true;
  t.samples = std::move(samples);
  t.words = {{1, 1},
             {2, 1},
             {12, static_cast<int16_t>(cdp)},
             {14, static_cast<int16_t>(number)},
             {15, static_cast<int16_t>(id)},
             {58, static_cast<int16_t>(t.samples.size())},
             {59, 1000},
             {60, 21930},
             {88, static_cast<int16_t>(last ? 1 : 0)}};
  for (const auto& [k, w] : more) t.words[k] = w;
  return t;
}

// gathers x traces of n zero samples, numbered 1.. within each gather from cdp 1.
inline std::string cdpgathers(int gathers, int traces, int n) {
  std::string bytes;
  for (int g = 1; g <= gathers; ++g)
    for (int k = 1; k <= traces; ++k) bytes += tracebytes(cdptrace(g, k, std::vector<float>(n, 0.0f), k == traces));
  return bytes;
}

class PlotTest : public ::testing::Test {
 protected:
  ScriptedPlatform platform;
  Viewer v{platform};
  std::string path;

  PlotTest() {
    DisplaySettings& s = v.settings;
    s.dpi = 100;
    s.ips = 10;
    s.normalize = 0;
    s.normdivisor = 0;
    s.tracespacing = 10;
    s.areafill = 1;
    s.timingdivisor = 10000;
    v.file.datadivisor = 1;
    v.picture1.setWidth(400);
  }
  ~PlotTest() override {
    if (v.file.datafile > 0) lclose(v.file.datafile);
  }

  // Opens the bytes as a data file of the given type and key words.
  void open(const std::string& bytes, int16_t datatype = 1, int16_t keyword1 = 12, int16_t keyword2 = 14) {
    path = writetempfile(bytes);
    v.file.datafile = lopen(path, kOpenReadShared);
    ASSERT_GT(v.file.datafile, 0);
    v.file.datafilename = path;
    ASSERT_GT(readtraceheader(v.buf, v.file.datafile), 0);
    v.file.nsamp = v.buf.trhead[58];
    v.file.srate = v.buf.trhead[59];
    v.file.datatype = datatype;
    v.file.keyword1 = keyword1;
    v.file.keyword2 = keyword2;
    v.file.scrollmode = !(datatype == 0 || datatype == 1 || datatype == 3);
    v.settings.endtime = v.file.nsamp * (v.file.srate / 1000.0f);
    dimtrdata(v.buf, v.file.nsamp);
    llseek(v.file.datafile, 0, 0);
  }

  int64_t position() { return llseek(v.file.datafile, 0, 1); }
  bool ink(int x, int y) { return v.picture1.pixel(x, y) == 0xFF000000u; }

  // The texts drawn since the last clear of the record, in order.
  std::vector<std::string> texts() const {
    std::vector<std::string> t;
    for (const auto& d : platform.text.draws) t.push_back(d.text);
    return t;
  }
  // Texts drawn at picture row y.
  std::vector<std::string> textsat(int y) const {
    std::vector<std::string> t;
    for (const auto& d : platform.text.draws)
      if (d.y == y) t.push_back(d.text);
    return t;
  }
  // Boxes shown with that title.
  int boxes(const std::string& title) const {
    int n = 0;
    for (const auto& b : platform.boxes) n += b.title == title;
    return n;
  }
};

}  // namespace tarnell::test
