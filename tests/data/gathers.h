// SPDX-License-Identifier: GPL-3.0-or-later
// Small data files of gathers for the open, search and history tests, and a
// viewer on the scripted platform that opens them through File > Open.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "data/opencmd.h"
#include "support/fixtures.h"
#include "support/scripted_platform.h"
#include "viewer.h"

namespace tarnell::test {

// One trace of a gather: its header words besides the ones every trace gets.
struct GatherTrace {
  std::map<int, int16_t> words;
  std::vector<float> samples;
};

// Traces of data type `type`: `gathers` gathers of `traces` traces, gather g
// (from 0) keyed 1001 + g in word 12, trace t numbered t + 1 in word 14, word
// 88 = 1 on each gather's last trace, `nsamp` 16-bit samples of value
// amplitude at `srate` microseconds. extra adds words to the first trace.
inline std::string gatherfile(int gathers, int traces, int16_t type = 1, int16_t nsamp = 10, int16_t srate = 2000,
                              std::map<int, int16_t> extra = {}, float amplitude = 100) {
  std::string bytes;
  for (int g = 0; g < gathers; ++g)
    for (int t = 0; t < traces; ++t) {
      TraceSpec s;
      s.words = {{1, type},
                 {2, static_cast<int16_t>(gathers * traces)},
                 {12, static_cast<int16_t>(1001 + g)},
                 {14, static_cast<int16_t>(t + 1)},
                 {58, nsamp},
                 {59, srate}};
      if (t == traces - 1) s.words[88] = 1;
      if (g == 0 && t == 0)
        for (auto [k, w] : extra) s.words[k] = w;
      s.samples.assign(nsamp, amplitude);
      bytes += tracebytes(s);
    }
  return bytes;
}

// The words 94.. that carry a history file name from byte 186 of the header.
inline std::map<int, int16_t> namewords(const std::string& name, int16_t length) {
  std::map<int, int16_t> w{{93, length}};
  for (size_t i = 0; i < name.size() && 94 + i / 2 <= 120; i += 2) {
    uint16_t lo = static_cast<unsigned char>(name[i]);
    uint16_t hi = i + 1 < name.size() ? static_cast<unsigned char>(name[i + 1]) : 0;
    w[static_cast<int>(94 + i / 2)] = static_cast<int16_t>(lo | (hi << 8));
  }
  return w;
}

// Counts what the core tells the windows.
struct CountingHooks : WindowHooks {
  int commands = 0, layouts = 0, plotsele = 0, scrolls = 0;
  void commandsChanged() override { ++commands; }
  void resizeLayout() override { ++layouts; }
  void plotseleChanged() override { ++plotsele; }
  void scrollChanged() override { ++scrolls; }
};

// A viewer on the scripted platform whose open dialog chooses the files given.
struct ViewerFixture {
  ScriptedPlatform p;
  Viewer v{p};
  CountingHooks hooks;
  ViewerFixture() { v.hooks = &hooks; }

  // Queues path as the open dialog's answer and runs File > Open.
  void open(const std::string& path) {
    FileDialogResult r;
    r.path = path;
    r.currentdir = std::filesystem::path(path).parent_path().string();
    p.opendialogs.push_back(r);
    fileopen(v);
  }
  // Writes bytes as a data file and opens it; its path.
  std::string openbytes(const std::string& bytes, const std::string& name = "data.dat") {
    std::string path = writetempfile(bytes, name);
    open(path);
    return path;
  }
  bool datacommands() const {
    const UiState& u = v.ui;
    return u.command3 && u.editselect && u.nexttrace && u.filesearch && u.file_info;
  }
  bool nodatacommands() const {
    const UiState& u = v.ui;
    return !u.command3 && !u.editselect && !u.nexttrace && !u.filesearch && !u.file_info;
  }
};

}  // namespace tarnell::test
