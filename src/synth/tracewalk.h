// SPDX-License-Identifier: GPL-3.0-or-later
// What the generator's writers share: the walk over the traces a set of
// options makes, in file order, and the processing history of the data set.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "synth/synth.h"

namespace tarnell::synth::detail {

struct SynthTrace {
  std::array<int16_t, 121> words{};     // the native header (words 1..120; no history name)
  const std::vector<float>* samples{};  // `samples` floats (zeros for dead traces and markers)
  int64_t index = 0;                    // 0-based over the file
  // The same trace's keys for SEG-Y and SU, not wrapped, keyoffset added;
  // 0 where the kind has none.
  int64_t fieldrecord = 0, fieldtrace = 0, cdp = 0, cdptrace = 0;
  int64_t offset = 0;  // source to receiver, metres
  int traceid = 1;     // 1 live, 2 dead, 9 panel marker
};

// Live traces the options mark dead.
int deadtraces(const Options& o);

// Calls emit for every trace in file order; false as soon as emit is.
bool walktraces(const Options& o, const std::function<bool(const SynthTrace&)>& emit);

// The processing steps that made a file of this kind; `format` names the
// sample format ("32-BIT FLOAT").
std::vector<std::string> historylines(const Options& o, const std::string& dataname, const std::string& format);

// The SEG-Y or SU file of the options (segywrite.cpp).
bool writesegy(const Options& o, const std::string& path, std::string* reason);

bool failwith(std::string* reason, const std::string& text);

}  // namespace tarnell::synth::detail
