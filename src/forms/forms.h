// SPDX-License-Identifier: GPL-3.0-or-later
// Entry points of the modal windows, as the main window's commands run them.
#pragma once

class QWidget;

namespace tarnell {
struct Viewer;
}

namespace tarnell::forms {

// Options > Change Graphics: fills plotsele, shows it modally, re-plots after Done.
void changegraphics(Viewer& v, QWidget* parent);
// File > Search: shows editsear modally, then runs Next.
void filesearch(Viewer& v, QWidget* parent);
// File > Batch Print: shows viewbatch modally, then runs the batch.
void filebatch(Viewer& v, QWidget* parent);

}  // namespace tarnell::forms
