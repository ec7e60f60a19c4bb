// SPDX-License-Identifier: GPL-3.0-or-later
// Batch printing: the rules of the form viewbatch and the batch run.
//
// The form only moves texts between its controls and a BatchForm; everything
// it decides is here, so tests call it without a window.
#pragma once

#include <string>

namespace tarnell {

struct Viewer;

// The values of viewbatch's controls.
struct BatchForm {
  std::string text1[2];  // Text1(0): starting record number, Text1(1): ending record number
  int check1 = 0;        // "Print History.": 0 unchecked, 1 checked
};

// The form's load: the last range used in this run (" 0", " 32767" at first),
// "Print History." unchecked.
BatchForm viewbatchload(const Viewer& v);
// Command1(index): 0 = Cancel Batch, any other = Begin Batch. Begin Batch takes
// the range (leading number of each text, clamped to 0..32767), sets the batch
// state and rewinds the data file; without a usable data file no batch is set.
void viewbatchcommand(Viewer& v, const BatchForm& form, int index);
// After the form has closed: runs the batch that Begin Batch set (Next over
// the whole file, then the history when asked) and leaves the batch idle with
// its document ended.
void runbatch(Viewer& v);

}  // namespace tarnell
