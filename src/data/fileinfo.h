// SPDX-License-Identifier: GPL-3.0-or-later
// The File Information window's texts and their layout.
//
// The open command and the plot write the window's labels whether or not the
// window is shown; the window only shows them. After an open the labels are
// re-stacked under each other in the frame (in twips) and the frame's height
// follows; the window reuses the same arithmetic.
#pragma once

#include <cstdint>
#include <string>

#include "data/openfile.h"

namespace tarnell {

// Height of one line of a label in the window's design font, in twips.
inline constexpr int kLabelLineTwips = 192;

// The number of lines a label shows: a line break (CR LF, or a lone CR or LF)
// starts a new line, so a text ending in a break shows an empty last line.
int labellines(const std::string& text);
// A self-sizing label's height for its text, in twips.
inline int labelheight(const std::string& text) { return labellines(text) * kLabelLineTwips; }

// The data label's first part: " 1000 Samples  2000 microsec/sample" and a line break.
std::string datalabel(int16_t nsamp, int16_t srate);
// The history label: a line break, then " History File: " and the name, or " No History File".
std::string historylabel(const std::string& histname);

// Puts Label2, Label1 and Label4 under Label3 and sizes the frame to hold them.
void restack(FileInfoTexts& t);

}  // namespace tarnell
