// SPDX-License-Identifier: GPL-3.0-or-later
// File > Image Info, Help > Quick Help and Help > Contents.
#pragma once

#include <string>

namespace tarnell {

struct Viewer;

// The five lines of Image Info, each ending in CR LF.
std::string imageinfotext(Viewer& v);
// File > Image Info: the sizes of the image, the screen and the printer.
void fileimage(Viewer& v);
// The four lines of Quick Help, each ending in CR LF.
std::string quickhelptext();
// Help > Quick Help.
void helpcontents(Viewer& v);
// Help > Contents: the help manual at its contents.
void helpcon(Viewer& v);

}  // namespace tarnell
