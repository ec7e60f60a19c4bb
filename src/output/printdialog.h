// SPDX-License-Identifier: GPL-3.0-or-later
// The saved printer settings and Print Setup.
#pragma once

#include "output/outputstate.h"

namespace tarnell {

struct Viewer;

void saveprinter(Viewer& v, PrinterStateRecord& record);
void restoreprinter(Viewer& v, const PrinterStateRecord& record);
void showprinter(Viewer& v);
// File > Print Setup.
void fileprintsetup(Viewer& v);

}  // namespace tarnell
