// SPDX-License-Identifier: GPL-3.0-or-later
// The processing-history pager's state.
#pragma once

#include <cstdint>
#include <string>

namespace tarnell {

struct HistoryState {
  int16_t histfilenum = 0;  // run-time file number of the open history file
  bool histopen = false;    // a history file is open and more pages may follow
  float x = 1, y = 1;       // where the next line is drawn
  int16_t longest = 0;      // longest line length on the current page
  std::string longestline;
};

}  // namespace tarnell
