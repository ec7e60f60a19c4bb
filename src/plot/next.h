// SPDX-License-Identifier: GPL-3.0-or-later
// The Next command: read and paint the next gather (or a picture-full of traces).
#pragma once

namespace tarnell {

struct Viewer;

// The Next button's handler.
void next(Viewer& v);

}  // namespace tarnell
