// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and writing the settings file "Tarnell.ini" and measuring the
// reference device.
#pragma once

#include <string>

#include "settings/displaysettings.h"

namespace tarnell {

struct Viewer;

// The main window load's settings work: defaults, colours from Picture1, the
// file in the start directory with its messages, the two checks, measuring.
void readsettings(Viewer& v);
// Writes the 22 lines into the start directory; false when the file could not
// be written. A file that was there at start but could not be read is left as
// it is (true, nothing written): the program does not hold its values. The file routines show their messages; for an
// error they have no message for (a denied access) *messageshown is false and the caller says something itself.
// *failerrno gets the POSIX errno of the failure (0 when written).
bool writesettings(Viewer& v, int* failerrno = nullptr, bool* messageshown = nullptr);
// The 22 lines exactly as written.
std::string settingstext(const Viewer& v);
// Remembers path as a settings file that could not be read.
void markunread(UnreadFile& u, const std::string& path);
// Whether path names the settings file remembered as unread.
bool isunread(const UnreadFile& u, const std::string& path);
// Fills dpix, dpi, devwidth, devheight from the device outdevice names.
void measuredevice(Viewer& v);

}  // namespace tarnell
