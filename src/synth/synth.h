// The synthetic data generator: realistic, reproducible data files of every
// data type for the demo, the tests and the benchmarks.
#pragma once

#include <cstdint>
#include <string>

namespace tarnell::synth {

enum class Kind { Raw, Cdp, Stack, Special, Velscan };

struct Options {
  Kind kind = Kind::Cdp;
  int gathers = 10;
  int traces = 48;        // traces per gather (per section for stacked data)
  int samples = 1000;
  int interval = 2000;    // microseconds
  bool int16 = false;     // 16-bit samples instead of float
  uint32_t seed = 1;
  bool history = false;   // also write a processing-history file beside the data
};

// Writes the data file (and the history file); false with a reason on failure.
bool write(const Options& o, const std::string& path, std::string* reason = nullptr);

}  // namespace tarnell::synth
