// SPDX-License-Identifier: GPL-3.0-or-later
// File > Print and the forced pixel-by-pixel print.
#pragma once

namespace tarnell {

struct Viewer;
class Picture;

void fileprint(Viewer& v);
void forcedprint(Viewer& v, Picture& picture);

}  // namespace tarnell
