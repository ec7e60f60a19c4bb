// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures encoded as files with Qt's image and PDF writers.
#pragma once

#include <string>

#include "platform/platform.h"

namespace tarnell::qt {

// The picture as the bytes of a PNG file (its pixels per inch recorded), or
// of a one-page PDF whose page is the picture at dpix x dpiy pixels per inch,
// without margins; empty when it could not be encoded.
std::string encodePicture(const Picture& picture, PictureFormat format, double dpix, double dpiy);

}  // namespace tarnell::qt
