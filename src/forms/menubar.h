// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's menu bar: entries after its separator stand at the right
// end of the bar, as a Help menu does.
#pragma once

class QMenuBar;

namespace tarnell::forms {

// Adds a separator to the end of the bar and makes the bar place every entry
// added after it at the bar's right end, whatever the desktop style.
void separatetoright(QMenuBar* bar);

}  // namespace tarnell::forms
