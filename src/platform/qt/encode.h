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

// The picture as the bytes of a PNG file: 8-bit RGB, lossless, its pixels per
// inch recorded; empty when it could not be encoded. Written here with zlib
// at its fastest level and one fixed row filter: a general writer tries every
// filter on every row, which is most of its time on a picture of this kind.
std::string encodePng(const Picture& picture, double dpix, double dpiy);

}  // namespace tarnell::qt
