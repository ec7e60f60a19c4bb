// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up and shutdown of the viewer: the main window's load order, where the
// help manual lives, and the Exit command.
#pragma once

#include <string>

namespace tarnell {

struct Viewer;

// The help manual's file name beside the executable.
inline constexpr const char* kHelpFileName = "TarnellC.html";
// The name used when the program lies in the file system's root folder.
inline constexpr const char* kRootHelpFileName = "TARNELL.html";

// Where an installed program keeps its read-only files, from the folder that
// holds the executable: share/tarnell beside its bin folder.
inline constexpr const char* kInstalledDataDir = "../share/tarnell";

// The path of the file `name` in the installed data folder of the program in
// exedir, when it is there; empty otherwise.
std::string installedfile(const std::string& exedir, const std::string& name);

// The help manual's path for the folder that holds the executable: the folder,
// trimmed of blanks, then "/TarnellC.html" ("TARNELL.html" right after a
// trailing slash, as for the root folder). When the manual is not there but in
// the installed data folder, that one.
std::string helpfilepath(const std::string& exedir);

// The main window's load, in its fixed order: the per-row buffer, View History
// disabled, the multiplier and the timing interval, the help manual, the plot
// and settings defaults, the batch range, the settings file, the printer's
// saved settings. The window applies the geometry it finds in v.geometry.
void mainload(Viewer& v, const std::string& exedir);

// File > Exit: back to the start folder, write the settings file, close the
// data file and end the program. Returns only when the settings file could not
// be written and the user chose to keep the program running; the data file is
// then still open.
void fileexit(Viewer& v);

}  // namespace tarnell
