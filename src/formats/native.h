// SPDX-License-Identifier: GPL-3.0-or-later
// The native format's reader.
//
// A native data file is a run of trace records: a 240-byte header of 120
// little-endian 16-bit words, then the sample block that header sizes (word
// 58 samples, 32-bit little-endian floats when word 60 = 21930, else 16-bit
// integers). Every header word is decoded little-endian whatever the host;
// trhead holds the words as they are. A native file is whatever no other
// reader claims: its recognition never refuses.
#pragma once

#include "formats/reader.h"

namespace tarnell {

const FormatReader& nativereader();

}  // namespace tarnell
