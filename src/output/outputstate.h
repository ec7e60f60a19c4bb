// SPDX-License-Identifier: GPL-3.0-or-later
// Batch state and the saved printer settings.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace tarnell {

struct BatchState {
  bool batchflag = false;    // a batch print is running
  int16_t batchhistory = 0;  // the batch also prints the processing history
  // The record range printed: native files' records are floats of 0..32767,
  // SEG-Y and SU ones whole keys (32-bit), which a double holds exactly.
  double batchfrom = 0;    // lowest record number printed
  double batchto = 32767;  // highest record number printed
};

// The seven saved page settings (orientation, copies, duplex, colour mode,
// print quality, paper bin, paper size); empty before the first save.
using PrinterStateRecord = std::array<std::optional<int16_t>, 7>;

}  // namespace tarnell
