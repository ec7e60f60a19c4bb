// SPDX-License-Identifier: GPL-3.0-or-later
// Batch printing: the range and flags of viewbatch, and the batch run.
#include "output/batch.h"

#include "data/history.h"
#include "formats/reader.h"
#include "library/lowfile.h"
#include "library/numtext.h"
#include "output/printdialog.h"
#include "plot/next.h"
#include "viewer.h"

namespace tarnell {

namespace {

// The record range of native files is 16 bits. SEG-Y and SU keys are whole
// 4-byte fields: there an ending record of the native top, 32767, or above
// reaches to the largest key, so the form's default range prints the whole file.
float clamprecord(const Viewer& v, double value, bool ending) {
  const double top = readerof(v.buf.format).recordtop();
  if (value < 0) return 0;
  if (value > top || (ending && value >= 32767)) return static_cast<float>(top);
  return static_cast<float>(value);
}

}  // namespace

BatchForm viewbatchload(const Viewer& v) {
  BatchForm form;
  form.text1[0] = singletext(v.batch.batchfrom);
  form.text1[1] = singletext(v.batch.batchto);
  return form;
}

void viewbatchcommand(Viewer& v, const BatchForm& form, int index) {
  BatchState& b = v.batch;
  if (index == 0) {
    b.batchflag = false;
    b.batchhistory = 0;
    return;
  }
  b.batchflag = true;
  b.batchhistory = static_cast<int16_t>(form.check1);
  b.batchfrom = clamprecord(v, parsevalue(form.text1[0]), false);
  b.batchto = clamprecord(v, parsevalue(form.text1[1]), true);
  // No usable data file: the last open failed (negative) or no file was ever
  // opened (0). Either way there is nothing to print, so no batch starts.
  if (v.file.datafile <= 0) {
    b.batchflag = false;
    b.batchhistory = 0;
    return;
  }
  llseek(v.file.datafile, 0, 0);
}

void runbatch(Viewer& v) {
  BatchState& b = v.batch;
  if (b.batchflag) next(v);
  if (b.batchhistory != 0) {
    // A batch prints the whole history from its first line, wherever View
    // History stopped before; a data set without a history prints none.
    if (b.batchflag) closehistory(v);
    if (!(b.batchflag && !hashistory(v))) opthist(v);
  }
  // A batch still running here could not print its history (the history file
  // would not open, the history print ended early) or was left by the plot:
  // it ends as at the end of the file, with its document ended once.
  if (b.batchflag) {
    b.batchflag = false;
    v.platform.printer().endDocument();
    restoreprinter(v, v.printerstate);
  }
  b.batchhistory = 0;
}

}  // namespace tarnell
