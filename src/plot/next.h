// SPDX-License-Identifier: GPL-3.0-or-later
// The Next command: read and paint the next gather (or a picture-full of traces).
#pragma once

#include <string>

namespace tarnell {

struct Viewer;
class Picture;

// The Next button's handler.
void next(Viewer& v);
// Writes text with its top-left corner at (x, y) of the picture.
void drawtext(Picture& picture, const std::string& text, int x, int y);

}  // namespace tarnell
