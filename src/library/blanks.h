// SPDX-License-Identifier: GPL-3.0-or-later
// Blanks around a name the user typed or the platform reported.
#pragma once

#include <string>

namespace tarnell {

// The text without its leading and trailing blanks.
inline std::string trimblanks(const std::string& s) {
  const size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

}  // namespace tarnell
