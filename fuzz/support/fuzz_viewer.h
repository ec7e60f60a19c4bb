// SPDX-License-Identifier: GPL-3.0-or-later
// The data-file targets' session: a file opened through File > Open, plotted
// for a few Next commands and searched, with the answers to the plot's
// questions and a few display settings taken from one byte of choices:
//   bit 0  the plot error box is answered No (quiet) instead of Yes (Yes
//          only to the first 1000 of a session, then No)
//   bit 1  "Image too tall" is answered Cancel instead of OK
//   bits 2, 3  the picture's width (24, 64, 160, 320)
//   bit 4  wiggle only; bit 5 clipping at 150 %; bit 6 scaled by the divisor;
//   bit 7  dense traces (spacing 1.5)
#pragma once

#include <cstdint>
#include <string>

namespace tarnell::harness {

// Runs the session on the file at path; with history, View History also
// pages through the data set's history (at most 50 pages) when it offers one.
void datasession(const std::string& path, uint8_t choices, bool history);

}  // namespace tarnell::harness
