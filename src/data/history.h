// SPDX-License-Identifier: GPL-3.0-or-later
// Options > View History: pages the processing-history file in Picture1,
// column after column, one page per click; a batch print prints every page.
#pragma once

#include <string>

namespace tarnell {

struct Viewer;

void opthist(Viewer& v);
// The data set has a history to page: a history file name, or the textual
// headers of a SEG-Y file.
bool hashistory(const Viewer& v);
// Closes an open history file (a new data file was opened).
void closehistory(Viewer& v);
// The path the history name stands for: a backslash is a folder separator, and
// a relative name lies in the data file's folder.
std::string historypath(const std::string& histname, const std::string& datafilename);

}  // namespace tarnell
