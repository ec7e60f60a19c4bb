// SPDX-License-Identifier: GPL-3.0-or-later
// The Next command: reads traces from wherever the data file stands and
// paints them side by side until a gather has been read (gather display), the
// picture is full (the scrolling displays) or the file ends; then labels the
// picture and leaves the file where the following traces begin.
//
// Errors never stop a plot: every checked statement reports to the plot error
// handler (plot/ploterror.h) and the plot resumes with the next statement. A
// page has a setup run (geometry, columns, timing lines, labels) and a trace
// run per pass; only in the trace run may the handler send the plot on to the
// panel-marker test of the trace in hand.
#include "plot/next.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "formats/tracefile.h"
#include "library/density.h"
#include "library/lowfile.h"
#include "library/numtext.h"
#include "library/proclib.h"
#include "output/print.h"
#include "output/printdialog.h"
#include "plot/annotate.h"
#include "plot/display.h"
#include "plot/displaypass.h"
#include "plot/gathernav.h"
#include "plot/pagecolumns.h"
#include "plot/ploterror.h"
#include "viewer.h"

namespace tarnell {

namespace {

void commands(Viewer& v, bool nextenabled) {
  v.ui.command3 = nextenabled;
  v.plot.running = !nextenabled;
  if (v.hooks) v.hooks->commandsChanged();
}

// The end of a plot: Next enabled again, the windows told.
void finish(Viewer& v) {
  commands(v, true);
  v.picture1.touch();
  if (v.hooks) v.hooks->pictureChanged();
}

// Whether the display at the trace in hand counts as full.
bool pagefull(const Viewer& v) { return pastedge(v.plot.tracex, v.plot.picwidth, v.settings.tracespacing); }

// The rows of the plot: rows of the whole trace, record time per row, then the
// time window in rows.
void plotrows(PlotRun& run) {
  Viewer& v = run.v;
  PlotState& p = v.plot;
  DisplaySettings& s = v.settings;
  const OpenFileState& f = v.file;
  double q = 0;
  run.r32(f.srate / 1000000.0 * s.dpi * s.ips * f.nsamp, p.rowspertrace);
  if (run.div(static_cast<double>(f.srate) * f.nsamp, p.rowspertrace, q)) run.single(q, p.usperrow);
  // A window of long traces: start and end in the window's own time, the
  // end no later than the samples the window holds.
  const double startms = s.starttime - p.windowms;
  double endms = s.endtime - p.windowms;
  if (v.buf.format.recordsamples > 0) endms = std::min(endms, f.nsamp * (f.srate / 1000.0));
  int32_t endrow = p.rowspertrace;
  if (run.div(1000.0, p.usperrow, q)) run.r32(endms * q, endrow);
  p.rowspertrace = endrow;
  p.endrow = endrow;
  if (run.div(1000.0, p.usperrow, q)) run.r32(startms * q, p.startrow);
  if (p.startrow >= p.endrow) {
    s.starttime = 0;
    p.startrow = 0;
  }
  const int64_t n = static_cast<int64_t>(p.endrow) - p.startrow;
  if (n > std::numeric_limits<int32_t>::max() || n < std::numeric_limits<int32_t>::min()) run.fail(PlotError::Overflow);
  else p.nrows = static_cast<int32_t>(n);
}

// The messages about a picture too tall. False when the user cancelled.
bool heightwarnings(Viewer& v) {
  const PlotState& p = v.plot;
  if (p.nrows > 32760) {
    v.msgtext = "Your settings for total record length, combined with" + crlf +
                "your Inches/Second setting have exceeded system ablities." + crlf +
                "Please reduced the Inches/Second setting and/or displayed" + crlf + "record length.";
    v.show(Buttons::OK, Icon::Critical, "Too Many Samples.");
  }
  if (p.nrows > 16384) {
    v.msgtext =
        "The requested image is more than 16384 pixel elements high." + crlf + "Only the first 16K will be visible.";
    if (v.show(Buttons::OKCancel, Icon::Information, "Image too tall") == Answer::Cancel) return false;
  }
  return true;
}

// The label band and column 0, and the clip with its overlap columns.
void margins(PlotRun& run) {
  Viewer& v = run.v;
  PlotState& p = v.plot;
  const DisplaySettings& s = v.settings;
  run.r16(v.picture1.textWidth("99999"), p.labelwidth);
  p.firstslotx = p.labelwidth;
  run.r16(2.0 * v.picture1.textHeight("I") + 20, p.headerheight);
  if (s.clipon != 1) {
    p.clipamp = 0;
    return;
  }
  run.r16(s.clippct / 100.0 * s.tracespacing, p.clipamp);
  int16_t slots = 0;
  if (run.r16(s.clippct / 100.0, slots) && run.add16(slots, 1)) p.overlapslots = slots;
}

// The picture's height, the row buffer (the rows the picture can show) and the
// vertical scroll bar's reach.
void picturesize(PlotRun& run) {
  Viewer& v = run.v;
  PlotState& p = v.plot;
  int32_t height = 0;
  if (run.r32((p.endrow - static_cast<double>(p.startrow)) + p.headerheight * 1.5, height)) {
    if (height < 0) run.fail(PlotError::InvalidProperty);
    else v.picture1.setHeight(height);
  }
  if (p.nrows < 0) {
    run.fail(PlotError::Subscript);
  } else {
    const size_t bound = static_cast<size_t>(std::min(p.nrows, v.picture1.height()));
    if (p.tracerows.size() != bound + 1) {
      try {
        std::vector<int32_t>(bound + 1, 0).swap(p.tracerows);
      } catch (const std::bad_alloc&) {
        run.fail(PlotError::OutOfMemory);
      }
    }
  }
  int16_t vmax = 0;
  if (run.r16(static_cast<double>(v.picture1.height()) - v.ui.picture2height + 20, vmax)) {
    v.ui.vscrollmax = vmax;
    if (v.hooks) v.hooks->scrollChanged();
  }
  p.picwidth = static_cast<float>(v.picture1.width());
}

// Image geometry and the size messages. False when the user cancelled.
bool geometry(PlotRun& run) {
  plotrows(run);
  if (!heightwarnings(run.v)) return false;
  margins(run);
  picturesize(run);
  return true;
}

// Traces longer than the engine holds: each trace is read from the sample
// of the Plot Starting Time on (from its first sample where the start is not
// before the end, as the geometry then starts at 0).
void placewindow(Viewer& v) {
  TraceFormat& format = v.buf.format;
  const DisplaySettings& s = v.settings;
  v.plot.windowms = 0;
  format.windowfirst = 0;
  format.windowsamples = 0;
  if (format.recordsamples <= 0 || v.file.srate <= 0 || !(s.starttime < s.endtime)) return;
  const double first = std::floor(s.starttime * 1000.0 / v.file.srate);
  format.windowfirst = static_cast<int64_t>(std::clamp(first, 0.0, static_cast<double>(format.recordsamples - 1)));
  v.plot.windowms = static_cast<double>(format.windowfirst) * (v.file.srate / 1000.0);
  // The samples up to the Plot Ending Time, and the one after it that its last row may reach.
  const double upto = std::ceil((s.endtime - v.plot.windowms) * 1000.0 / v.file.srate) + 2;
  format.windowsamples = static_cast<int32_t>(std::clamp(upto, 1.0, static_cast<double>(v.file.nsamp)));
}

// Whether this page continues a batch strip from the trace the page before marked.
bool restarts(const Viewer& v) { return v.settings.scrolling == 1 && v.batch.batchflag && v.plot.overlappos >= 0; }

// A batch strip moves on by the columns that fit a page (at least one): a
// trace in a column left of that is whole on this page, and every trace from
// there on is drawn that many columns further left on the next page, until it
// lands whole. The first trace to reach the repeat column (shift - overlap
// columns; a gather end can step over it) starts the next page, in its column
// less the shift, so the overlap columns left of column 0 repeat the clipped
// swings of the traces before; never further right than column 0.
int16_t stripshift(const PlotState& p) { return std::max<int16_t>(p.slotsfit, 1); }
void markstrip(PlotState& p, int64_t position) {
  p.overlappos = position;
  p.overlapstart = static_cast<int16_t>(std::clamp(p.tracecount - stripshift(p), -p.overlapslots, 0));
  p.overlapmarked = true;
}

// Word 55 of the first trace this page plots (times add it on both sides):
// read ahead from where the page begins, past the traces a batch range leaves
// out, then the file and the header in hand are put back. Without such a
// trace, the header in hand.
int16_t firsttracetime(Viewer& v) {
  TraceBuffers& b = v.buf;
  const int32_t fd = v.file.datafile;
  const int64_t here = llseek(fd, 0, 1);
  int64_t at = restarts(v) ? v.plot.overlappos : here;
  const auto head = b.trhead;
  const float bytes = b.tracebytes;
  const bool isfloat = b.float32flag;
  int16_t time = b.trhead[word::kFirstTime];
  while (at >= 0 && llseek(fd, at, 0) == at && readtraceheader(b, fd) > 0) {
    settraceformat(b);
    if (b.tracebytes < 2) break;
    const int64_t key = headerword(v, v.file.keyword1);
    if (!v.batch.batchflag || (key >= v.batch.batchfrom && key <= v.batch.batchto)) {
      time = b.trhead[word::kFirstTime];
      break;
    }
    at = skiptrace(b, fd, at);
  }
  b.trhead = head;
  b.tracebytes = bytes;
  b.float32flag = isfloat;
  llseek(fd, here, 0);
  return time;
}

// After the timing lines, before the first trace: first column, file
// position, rows per sample, columns that fit, overlap restart.
void columns(PlotRun& run) {
  Viewer& v = run.v;
  PlotState& p = v.plot;
  const DisplaySettings& s = v.settings;
  if (v.batch.batchflag && p.batchcontinue) p.firstslotx = p.labelwidth;
  else run.r16(clippedfirstslot(p.labelwidth, p.overlapslots, s.tracespacing), p.firstslotx);
  if (p.clipamp == 0) p.firstslotx = p.labelwidth;

  v.setbusy(true);
  p.tracecount = 0;
  p.gatherpos = llseek(v.file.datafile, 0, 1);

  double q = 0;
  if (run.div(p.usperrow, v.file.srate, q)) p.samplesperrow = q;
  if (v.picture1.height() < p.nrows) p.nrows = v.picture1.height();

  int16_t fit = 0;
  if (run.div(p.picwidth - static_cast<double>(p.firstslotx), s.tracespacing, q) && run.r16(q - 1, fit))
    p.slotsfit = fit;

  // A batch strip's page after the first begins at the trace the page before
  // marked, in the column that page gave it.
  if (restarts(v)) {
    p.tracecount = p.overlapstart;
    p.overlappos = llseek(v.file.datafile, p.overlappos, 0);
  }
  p.overlapmarked = false;
}

// Reads the sample block of the header in hand. A 16-bit trace longer than the
// sample buffer is the index error of the copy into it; a float trace is cut
// to the buffer, which loses nothing shown (only the file's own sample count
// is painted).
void readsamples(TraceRun& run) {
  Viewer& v = run.v;
  SampleResult r = readtracesamples(v.buf, v.file.datafile);
  v.plot.readresult = r.readresult;
  if (r.cut && !v.buf.float32flag) run.fail(PlotError::Subscript);
}

// A dead trace is painted with all its samples zero.
void blankdead(Viewer& v) {
  size_t n = std::min<size_t>(v.file.nsamp > 0 ? v.file.nsamp : 0, v.buf.trdata.size() - 1);
  std::fill_n(v.buf.trdata.begin() + 1, n, 0.0f);
}

// The trace in hand as a column of colour across its trace spacing, centred
// on its zero line. Its rows are scaled so that full colour is the deflection
// that would fill one trace spacing, or the clip when clipping is on; the
// column starts no further left than the timing lines, which keeps the times
// at the left clear.
void paintdensity(TraceRun& run, int32_t nrows, int32_t nsamp) {
  Viewer& v = run.v;
  PlotState& p = v.plot;
  const DisplaySettings& s = v.settings;
  const float full = fullcolour(v);
  const float spacing = s.tracespacing * (static_cast<float>(kDensityLevels) / full);
  normaltot(v.buf.trdata.data() + 1, p.tracerows.data() + 1, p.samplesperrow, nrows, p.startrow, nsamp,
            p.clipamp > 0 ? kDensityLevels : 0, s.normalize, spacing, v.file.datadivisor, s.normdivisor);
  const double half = s.tracespacing / 2.0;
  const double leftmost = v.batch.batchflag && p.batchcontinue ? p.labelwidth - half : p.labelwidth - 10.0;
  // Whole columns that tile: each edge rounds the same way for both its traces.
  double xa = std::max(std::floor(p.tracex - half + 0.5), std::ceil(leftmost));
  double xb = std::floor(p.tracex + half + 0.5) - 1;
  if (xb < xa) xb = xa;
  const double lim = 2.0e9;
  if (!(std::fabs(xa) < lim && std::fabs(xb) < lim)) return;  // far off the picture
  int16_t y0 = p.headerheight;
  if (run.add16(y0, 1))
    densitypaint(p.tracerows.data() + 1, &v.picture1.dc(), static_cast<int32_t>(xa), static_cast<int32_t>(xb), y0,
                 nrows, p.densitytable);
}

// Per-row values and the wiggle of the trace in hand at its column.
void painttrace(TraceRun& run) {
  Viewer& v = run.v;
  PlotState& p = v.plot;
  const DisplaySettings& s = v.settings;
  // Never more rows than the row buffer, nor more samples than the sample buffer.
  int32_t nrows = std::min<int64_t>(p.nrows, static_cast<int64_t>(p.tracerows.size()) - 1);
  int32_t nsamp = std::min<int64_t>(v.file.nsamp, static_cast<int64_t>(v.buf.trdata.size()) - 1);
  // A window of a long trace: its own samples (word 58 counts them).
  if (v.buf.format.recordsamples > 0)
    nsamp = std::min<int32_t>(nsamp, std::max<int16_t>(v.buf.trhead[word::kSamples], 0));
  processtrace(v, nsamp);
  if (v.view.density) {
    paintdensity(run, nrows, nsamp);
    if (!v.view.overlay) return;
  }
  normaltot(v.buf.trdata.data() + 1, p.tracerows.data() + 1, p.samplesperrow, nrows, p.startrow, nsamp, p.clipamp,
            s.normalize, s.tracespacing, v.file.datadivisor, s.normdivisor);
  int32_t x = 0;
  if (run.r32(p.tracex, x)) MoveToEx(&v.picture1.dc(), x, p.headerheight);
  else if (run.leaving()) return;
  if (run.r32(p.tracex, x)) {
    int16_t y0 = p.headerheight;
    if (run.add16(y0, 1)) rapidpaintint(p.tracerows.data() + 1, &v.picture1.dc(), x, y0, nrows, s.areafill, 1.0f);
  }
}

// What the trace loop does after a trace.
enum class After { NextTrace, Leave };

// One trace up to its counting: read, filter, annotate, paint, count.
// Leave when there was no trace to read (or one without samples); Filtered
// when a batch range left it out (no column, not counted).
enum class Read { Traced, Filtered, Leave };
Read readtrace(TraceRun& run) {
  Viewer& v = run.v;
  PlotState& p = v.plot;
  const DisplaySettings& s = v.settings;
  if (!p.overlaprun && !p.overlapmarked && p.tracecount + p.overlapslots >= stripshift(p))
    markstrip(p, llseek(v.file.datafile, 0, 1));
  const int64_t at = llseek(v.file.datafile, 0, 1);
  // A read error (told by the reader, which may read again) ends the page
  // there as the end of the file does, but is not the end of the file.
  p.readresult = readtraceheader(v.buf, v.file.datafile);
  if (p.readresult <= 0) return Read::Leave;
  settraceformat(v.buf);
  if (v.buf.tracebytes < 2) return Read::Leave;
  notetrace(v, at);
  readsamples(run);
  if (p.readresult < 0) return Read::Leave;  // a read error, given up
  if (run.leaving()) return Read::Traced;
  if (v.batch.batchflag) {
    const int64_t key = headerword(v, v.file.keyword1);
    if (key < v.batch.batchfrom || key > v.batch.batchto) return Read::Filtered;
  }
  p.tracex = static_cast<float>(p.tracecount) * s.tracespacing + p.firstslotx;
  if (!p.overlaprun) p.plotted.push_back({v.buf.trhead, at, p.tracex, v.buf.rawheader});
  const int16_t id = v.buf.trhead[word::kTraceId];
  if (headerword(v, v.file.keyword2) % p.labelevery == 0 || id == traceid::kPanelMarker) {
    traceannotation(run);
    if (run.leaving()) return Read::Traced;
  }
  if (id == traceid::kDead) {
    deadmark(run);
    if (run.leaving()) return Read::Traced;
    blankdead(v);
  }
  if (p.tracex <= p.picwidth || p.overlapslots > p.overlappass) {
    painttrace(run);
    if (run.leaving()) return Read::Traced;
  }
  if (!run.add16(p.tracesplotted, 1) && run.leaving()) return Read::Traced;
  run.add16(p.tracecount, 1);
  return Read::Traced;
}

// After a trace: panel markers, gather ends and the picture-full tests.
After aftertrace(TraceRun& run) {
  Viewer& v = run.v;
  PlotState& p = v.plot;
  const auto leaveatedge = [&]() {
    if (!pagefull(v)) return false;
    if (p.overlaprun) run.add16(p.overlappass, 1);
    return true;
  };
  if (v.buf.trhead[word::kTraceId] == traceid::kPanelMarker) {
    run.add16(p.tracecount, 2);
    if (leaveatedge()) return After::Leave;
  }
  if (v.file.scrollmode) return pagefull(v) ? After::Leave : After::NextTrace;
  const bool lastofgather = v.buf.trhead[word::kEndOfGather] == 1;
  if (lastofgather) {
    gatherlabel(run);
    run.add16(p.tracecount, 2);
    if (leaveatedge()) return After::Leave;
  }
  if (v.settings.scrolling != 0) return pagefull(v) ? After::Leave : After::NextTrace;
  return lastofgather ? After::Leave : After::NextTrace;
}

// The trace loop. A trace the handler asks to leave goes on at its
// panel-marker test.
void traceloop(TraceRun& run) {
  PlotState& p = run.v.plot;
  for (;;) {
    if (p.readresult == 0) return;
    Read r = readtrace(run);
    if (r == Read::Leave) return;
    if (r == Read::Filtered) continue;
    run.arrived();
    // Leaving from here would land where the plot already is.
    After a = aftertrace(run);
    run.arrived();
    if (a == After::Leave) return;
  }
}

// A fresh page: Next off, the picture cleared in the plot's colours, the
// per-plot values set.
void startpage(Viewer& v) {
  PlotState& p = v.plot;
  DisplaySettings& s = v.settings;
  const OpenFileState& f = v.file;
  commands(v, false);
  v.picture1.setForeColor(s.forecolor);
  v.picture1.setBackColor(s.backcolor);
  v.picture1.clear();
  v.picture1.setPersistent(s.graphicssave != 0);
  referencetext(v);
  p.plotted.clear();
  p.pagesamples.clear();
  p.plottedformat = v.buf.format.format;
  p.plottedorder = v.buf.format.order;
  if (v.view.density) p.densitytable = densitytable(colormapof(v));

  p.labelevery = 5;
  if (s.tracespacing < 5) p.labelevery = 10;
  if (s.tracespacing < 3) p.labelevery = 20;
  if (s.tracespacing < 2) p.labelevery = 50;
  p.tracesplotted = 0;
  const TraceFormat& format = v.buf.format;
  const float recordms = (format.recordsamples > 0 ? format.recordsamples : f.nsamp) * (f.srate / 1000.0f);
  if (s.endtime < 1 || s.endtime > recordms) s.endtime = recordms;
  placewindow(v);
}

// The passes over the traces: the first, then with clipping in a scrolling
// display the overlap passes that paint the swings of the traces just beyond
// the right edge. Whether the file has ended is the first pass's finding: an
// overlap pass that meets the end is undone by the seek back, and the traces
// it read beyond the edge are still to be shown by the next plot.
void passes(PlotRun& setup) {
  Viewer& v = setup.v;
  PlotState& p = v.plot;
  const OpenFileState& f = v.file;
  pagepercentileclip(v);
  p.readresult = 1;
  int32_t firstpass = 1;
  for (;;) {
    TraceRun traces(v);
    traceloop(traces);
    if (!p.overlaprun) {
      if (v.view.density) timinglines(setup);
      timinglinesend(setup);
      drawcolorbar(v);
      p.nextgatherpos = llseek(f.datafile, 0, 1);
      firstpass = p.readresult;
      // No trace reached the repeat column: the next page goes on with the
      // trace after the last one read.
      if (!p.overlapmarked) markstrip(p, p.nextgatherpos);
    }
    if (p.overlapslots > p.overlappass && v.settings.scrolling == 1) {
      p.overlappass += 1;
      p.overlaprun = true;
      p.readresult = 1;
      continue;
    }
    break;
  }
  if (p.overlaprun) {
    p.overlaprun = false;
    p.nextgatherpos = llseek(f.datafile, p.nextgatherpos, 0);
    p.overlapslots = 0;
    p.overlappass = 0;
    p.readresult = firstpass;
  }
}

// The end of the file: the last page, the message, and back to the start.
// A batch is asked no question at its end, even when printing its last
// page ended the batch (no document could be opened).
void endoffile(Viewer& v) {
  PlotState& p = v.plot;
  const OpenFileState& f = v.file;
  const bool inbatch = v.batch.batchflag;
  // The first plot of a file that ends within it (a stacked file, a file
  // without gather ends) is still what File Information describes.
  if (!v.fileinfo.plotted) describeplot(v);
  if (inbatch && p.tracecount != 0) fileprint(v);
  p.overlappos = -1;
  if (!inbatch) {
    v.msgtext = "End of file reached." + crlf + "Rewinding file";
    // A file that ends inside a trace says so, once.
    TraceFormat& tf = v.buf.format;
    if (tf.cuttrace != 0 && !tf.cuttold) {
      v.msgtext =
          "The file ends inside trace" + inttext(tf.cuttrace) + "; the traces before it are shown." + crlf + v.msgtext;
      tf.cuttold = true;
    }
    v.show(Buttons::OK, Icon::None, kAppTitle);
  }
  llseek(f.datafile, 0, 0);
  readtraceheader(v.buf, f.datafile);
  settraceformat(v.buf);
  llseek(f.datafile, 0, 0);
  v.setbusy(false);
  if (v.batch.batchflag && !v.batch.batchhistory) {
    v.batch.batchflag = false;
    v.platform.printer().endDocument();
    restoreprinter(v, v.printerstate);
  }
  finish(v);
}

// A read error, told and given up: the picture shows what was read, the
// next Next starts at this picture again, and a batch ends here.
void readerror(Viewer& v) {
  llseek(v.file.datafile, v.plot.gatherpos, 0);
  v.setbusy(false);
  if (v.batch.batchflag) {
    v.batch.batchflag = false;
    v.platform.printer().endDocument();
    restoreprinter(v, v.printerstate);
  }
  finish(v);
}

// A page that ended before the file did: its closing label, and in a batch
// its printing. True when the batch goes on with the next page.
bool closepage(PlotRun& setup) {
  Viewer& v = setup.v;
  v.setbusy(false);
  if (v.settings.scrolling == 0) closinglabel(setup);
  if (v.batch.batchflag) {
    fileprint(v);
    v.plot.batchcontinue = v.settings.scrolling == 1;
    // Print ends a batch whose document could not be opened: no further page.
    if (v.batch.batchflag) return true;
  }
  finish(v);
  return false;
}

// One page: from the picture's clearing to the closing label. True
// when a batch asks for the next page.
bool page(Viewer& v) {
  if (v.file.datafile < 0) return false;
  startpage(v);
  PlotRun setup(v);
  if (!geometry(setup)) {
    finish(v);
    return false;
  }
  plotcaption(v);
  v.plot.firsttime = firsttracetime(v);
  // Variable density covers the picture where the timing lines run: they and
  // their times are drawn over the traces instead.
  if (!v.view.density) timinglines(setup);
  columns(setup);
  passes(setup);
  if (v.plot.readresult < 0) {
    readerror(v);
    return false;
  }
  if (v.plot.readresult == 0) {
    endoffile(v);
    return false;
  }
  return closepage(setup);
}

}  // namespace

void next(Viewer& v) {
  PlotState& p = v.plot;
  p.quiet = false;
  p.toobigshown = false;
  p.batchcontinue = 0;
  p.overlapslots = 0;
  p.overlappass = 0;
  p.overlaprun = false;
  p.overlappos = -1;
  p.nextgatherpos = -1;
  while (page(v)) {}
}

}  // namespace tarnell
