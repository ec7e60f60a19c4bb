// SPDX-License-Identifier: GPL-3.0-or-later
// The SU reader: files of SEG-Y trace records without the file headers
// (no textual or binary header), IEEE float samples, in either byte order.
//
// A file is SU by the extension ".su" and a plausible first trace header;
// its traces are read as the SEG-Y reader reads them (formats/segy.h).
#pragma once

#include "formats/segy.h"

namespace tarnell {

const FormatReader& sureader();

}  // namespace tarnell
