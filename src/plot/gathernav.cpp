// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot/gathernav.h"

#include <algorithm>
#include <limits>

#include "formats/tracefile.h"
#include "library/lowfile.h"
#include "plot/next.h"
#include "plot/pagecolumns.h"
#include "viewer.h"

namespace tarnell {

namespace {

bool hasfile(const Viewer& v) { return v.file.datafile > 0 && v.ui.nexttrace; }

bool gatherdisplay(const Viewer& v) { return v.settings.scrolling == 0 && !v.file.scrollmode; }

// A fresh index for the open file.
void beginindex(Viewer& v, GatherIndex& ix) {
  const int32_t h = v.file.datafile;
  const int64_t here = llseek(h, 0, 1);
  ix = GatherIndex{};
  ix.file = v.file.datafilename;
  ix.filesize = llseek(h, 0, 2);
  llseek(h, here, 0);
}

// What the index keeps of a trace besides its position.
uint8_t traceflags(const TraceBuffers& b) {
  uint8_t f = 0;
  if (b.trhead[word::kEndOfGather] == 1) f |= GatherIndex::kEndsGather;
  if (b.trhead[word::kTraceId] == traceid::kPanelMarker) f |= GatherIndex::kPanelMarker;
  return f;
}

// The index of the open file, begun afresh when the file is another one (or
// the same name now holds a file of another size).
GatherIndex& indexfor(Viewer& v) {
  GatherIndex& ix = v.nav;
  const int32_t h = v.file.datafile;
  const int64_t here = llseek(h, 0, 1);
  const int64_t size = llseek(h, 0, 2);
  llseek(h, here, 0);
  if (ix.file != v.file.datafilename || ix.filesize != size) beginindex(v, ix);
  return ix;
}

// Walks the headers on from where the walk stands until it has passed `upto`
// or met the end of the traces: the end of the file, or a header without
// samples (where Next stops as well).
void walk(Viewer& v, GatherIndex& ix, int64_t upto) {
  if (ix.complete || ix.walkedto > upto) return;
  const int32_t h = v.file.datafile;
  TraceBuffers b;           // the walk leaves the trace in hand alone
  b.format = v.buf.format;  // and reads the file as the open found it
  int64_t p = llseek(h, ix.walkedto, 0);
  while (p >= 0 && p <= upto) {
    if (readtraceheader(b, h) <= 0) break;
    settraceformat(b);
    if (b.tracebytes < 2) break;
    ix.trace.push_back(p);
    ix.flags.push_back(traceflags(b));
    p = skiptrace(b, h, p);
    if (p >= 0) ix.walkedto = p;
  }
  if (p < 0 || p <= upto) ix.complete = true;
}

// The position of the picture that holds trace k - 1 (k > 0): in the gather
// display the start of its gather; in a scrolling display the fullest page
// that still reaches it.
int64_t pictureholding(const Viewer& v, const GatherIndex& ix, size_t k) {
  const size_t last = k - 1;
  if (gatherdisplay(v)) {
    size_t j = last;
    while (j > 0 && !(ix.flags[j - 1] & GatherIndex::kEndsGather)) --j;
    return ix.trace[j];
  }
  // Later starts reach further, so the first start that reaches is found by halving.
  const PageColumns c = pagecolumns(v);
  size_t lo = 0, hi = last;
  while (lo < hi) {
    const size_t mid = lo + (hi - lo) / 2;
    if (pagereaches(ix, mid, last, c)) hi = mid;
    else lo = mid + 1;
  }
  return ix.trace[lo];
}

// Positions the file and plots from there.
void plotfrom(Viewer& v, int64_t pos) {
  if (pos < 0) return;
  llseek(v.file.datafile, pos, 0);
  next(v);
}

}  // namespace

GatherCommands gathercommands(const Viewer& v) {
  GatherCommands c;
  const bool ready = hasfile(v) && !v.plot.running;
  c.next = ready && v.ui.command3;
  c.last = ready;
  c.previous = c.first = ready && v.plot.gatherpos > 0;
  return c;
}

void notetrace(Viewer& v, int64_t at) {
  GatherIndex& ix = v.nav;
  if (ix.file != v.file.datafilename) {
    if (at != 0) return;
    beginindex(v, ix);
  }
  if (ix.complete || at != ix.walkedto) return;
  ix.trace.push_back(at);
  ix.flags.push_back(traceflags(v.buf));
  ix.walkedto = recordafter(v.buf, at);
}

int64_t previousstart(Viewer& v) {
  if (!hasfile(v) || v.plot.gatherpos <= 0) return -1;
  GatherIndex& ix = indexfor(v);
  const int64_t shown = v.plot.gatherpos;
  walk(v, ix, shown - 1);
  const size_t k = static_cast<size_t>(std::lower_bound(ix.trace.begin(), ix.trace.end(), shown) - ix.trace.begin());
  return k == 0 ? 0 : pictureholding(v, ix, k);
}

int64_t laststart(Viewer& v) {
  if (!hasfile(v)) return -1;
  GatherIndex& ix = indexfor(v);
  walk(v, ix, std::numeric_limits<int64_t>::max());
  return ix.trace.empty() ? 0 : pictureholding(v, ix, ix.trace.size());
}

void previousgather(Viewer& v) {
  if (!gathercommands(v).previous) return;
  const int64_t shown = v.plot.gatherpos;
  plotfrom(v, previousstart(v));
  // A page that could not end just before the traces that were on display
  // (a gather's end moved a later trace over the edge) shows a few of them
  // again; Next then goes on from where that display began, not past it.
  if (!gatherdisplay(v) && v.plot.readresult != 0 && llseek(v.file.datafile, 0, 1) > shown)
    llseek(v.file.datafile, shown, 0);
}

void firstgather(Viewer& v) {
  if (gathercommands(v).first) plotfrom(v, 0);
}

void lastgather(Viewer& v) {
  if (gathercommands(v).last) plotfrom(v, laststart(v));
}

}  // namespace tarnell
