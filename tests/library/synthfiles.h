// SPDX-License-Identifier: GPL-3.0-or-later
// Generated files for the generator's tests: written into a fresh folder and
// read back with the viewer's own native reader.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "formats/tracefile.h"
#include "library/lowfile.h"
#include "support/fixtures.h"
#include "synth/synth.h"

namespace tarnell::test {

struct Trace {
  std::array<int16_t, 121> h;
  std::vector<float> s;
};

// Every trace of a native file, read with the viewer's own reader.
inline std::vector<Trace> readall(const std::string& path) {
  std::vector<Trace> out;
  const int32_t f = lopen(path, kOpenReadShared);
  EXPECT_GT(f, 0) << path;
  TraceBuffers b;
  dimtrdata(b, 32767);
  while (readtraceheader(b, f) > 0) {
    settraceformat(b);
    if (b.tracebytes < 2) break;
    EXPECT_GT(readtracesamples(b, f).readresult, 0);
    const int n = b.trhead[word::kSamples];
    out.push_back({b.trhead, std::vector<float>(b.trdata.begin() + 1, b.trdata.begin() + 1 + n)});
  }
  lclose(f);
  return out;
}

inline std::string slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// The file the options make, in a fresh folder; its path.
inline std::string written(const synth::Options& o, const std::string& name = "synth.dat") {
  const std::string path = tempfolder() + "/" + name;
  std::string reason;
  EXPECT_TRUE(synth::write(o, path, &reason)) << reason;
  return path;
}

// The tarnell-synth program beside the tests, run with its output in
// dir/out.txt and dir/err.txt.
struct SynthCommand {
  std::string exe = std::string(std::getenv("TARNELL_BIN") ? std::getenv("TARNELL_BIN") : ".") + "/tarnell-synth";
  std::string dir = tempfolder();
  bool present() const { return std::filesystem::exists(exe); }
  // Its exit status, -1 when it did not exit.
  int run(const std::string& args) const {
    const int r = std::system((exe + " " + args + " >" + dir + "/out.txt 2>" + dir + "/err.txt").c_str());
    return WIFEXITED(r) ? WEXITSTATUS(r) : -1;
  }
};

}  // namespace tarnell::test
