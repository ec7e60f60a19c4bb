// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and writing the settings file "Tarnell.ini" and measuring the
// reference device.
#pragma once

#include <string>

namespace tarnell {

struct Viewer;

// The main window load's settings work: defaults, colours from Picture1, the
// file in the start directory with its messages, the two checks, measuring.
void readsettings(Viewer& v);
// Writes the 22 lines into the start directory; false when the file could not
// be written. The file routines show their messages; for an error they have
// no message for (a denied access) *messageshown is false and the caller says
// something itself. *failerrno gets the POSIX errno of the failure (0 when written).
bool writesettings(Viewer& v, int* failerrno = nullptr, bool* messageshown = nullptr);
// The 22 lines exactly as written.
std::string settingstext(const Viewer& v);
// Fills dpix, dpi, devwidth, devheight from the device outdevice names.
void measuredevice(Viewer& v);

}  // namespace tarnell
