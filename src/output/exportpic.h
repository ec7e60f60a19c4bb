// SPDX-License-Identifier: GPL-3.0-or-later
// View > Export Picture...: the picture on display as a PNG file, or as a
// one-page PDF at true scale.
#pragma once

#include <string>

namespace tarnell {

struct Viewer;

// The file the Export dialog offers instead of the one it kept, or "" to
// keep that: a name that is a PNG or PDF already stays, any other (the open
// data file, a bitmap) becomes the data file's (or its own) base name with
// ".png".
std::string exportofferedname(const std::string& kept, const std::string& datafilename, bool dataopen);
// View > Export Picture...: asks for the file; a name ending in ".pdf" (any
// case) gets a PDF page the size of the picture on the reference device
// (the plot's pixels per inch), any other a PNG. The file is replaced only
// when it is complete; a failure says why and keeps the old file.
void viewexport(Viewer& v);

}  // namespace tarnell
