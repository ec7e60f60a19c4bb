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

// The record range is the file's reader's: 16 bits in native files, whole
// keys of the key field in SEG-Y and SU files.
double clamprecord(const Viewer& v, double value, bool ending) {
  return readerof(v.buf.format).batchrecord(v.buf.format, v.file.keyword1, value, ending);
}

}  // namespace

BatchForm viewbatchload(const Viewer& v) {
  BatchForm form;
  const FormatReader& reader = readerof(v.buf.format);
  form.text1[0] = reader.recordtext(v.batch.batchfrom);
  form.text1[1] = reader.recordtext(v.batch.batchto);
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
