// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot/displaypass.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <span>

#include "formats/tracefile.h"
#include "library/density.h"
#include "library/displayproc.h"
#include "library/lowfile.h"
#include "viewer.h"

namespace tarnell {

namespace {

// The window's samples of trdata (sample k at trdata[1 + k]).
std::span<float> windowof(std::vector<float>& trdata, SampleWindow w) {
  // Slot 0 of trdata holds no sample, hence the 1. The span views the buffer itself, so writes
  // through it change the trace, and resizing trdata invalidates it. A window of 100 to 300 gives
  // 200 floats from trdata[101].
  return {trdata.data() + 1 + w.first, static_cast<size_t>(w.end - w.first)};
}

// The processing steps on one trace's samples (its first at its delay), the
// balance over the plotted window.
void processwindow(const Viewer& v, std::vector<float>& trdata, int32_t nsamp, SampleWindow w, int16_t delayms) {
  // The sample interval is held in microseconds: 2000 becomes 0.002 s.
  const double dt = v.file.srate / 1.0e6;
  applytrace(v.view.proc, std::span<float>(trdata.data() + 1, static_cast<size_t>(nsamp)), delayms / 1000.0, dt,
             static_cast<size_t>(w.first), static_cast<size_t>(w.end - w.first));
}

// Four significant digits: 1234.56 reads 1235 and 250000 reads 2.5e+05.
std::string shortnumber(double x) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.4g", x);
  return buf;
}

}  // namespace

// Turns plotted rows into samples, rounding outwards so that a partly covered sample counts. With
// 0.5 samples a row, startrow 10 and 100 rows, a is floor(5.5) = 5 and b is ceil(55.5) + 1 = 57,
// so samples 5 to 56 are taken. Needs samplesperrow and nrows as columns() leaves them.
SampleWindow plottedwindow(const Viewer& v, int32_t nsamp) {
  const PlotState& p = v.plot;
  const double spr = p.samplesperrow > 0 ? p.samplesperrow : 1;
  const double a = std::floor((static_cast<double>(p.startrow) + 1) * spr);
  const double b = std::ceil((static_cast<double>(p.startrow) + p.nrows + 1) * spr) + 1;
  SampleWindow w;
  w.first = static_cast<int32_t>(std::clamp(a, 0.0, static_cast<double>(std::max(nsamp, 0))));
  // The lower bound is first, so end never falls below it and the unsigned length in windowof
  // cannot wrap.
  w.end = static_cast<int32_t>(std::clamp(b, static_cast<double>(w.first), static_cast<double>(std::max(nsamp, 0))));
  return w;
}

void processtrace(Viewer& v, int32_t nsamp) {
  PlotState& p = v.plot;
  // Samples start at index 1, so this limit keeps the last one, and one element after it, inside
  // the buffer.
  nsamp = std::clamp<int32_t>(nsamp, 0, static_cast<int32_t>(v.buf.trdata.size()) - 2);
  const SampleWindow w = plottedwindow(v, nsamp);
  // Copied before any step below changes the samples, so the spectra show the file's values.
  // Overlap passes are left out because the traces they read belong to a later page.
  if (p.keepsamples && !p.overlaprun) {
    const std::span<float> s = windowof(v.buf.trdata, w);
    p.pagesamples.emplace_back(s.begin(), s.end());
  }
  if (!v.view.proc.any()) return;
  processwindow(v, v.buf.trdata, nsamp, w, v.buf.trhead[word::kFirstTime]);
  // The clip comes last because its value was measured on processed samples; applied earlier it
  // would be compared with amplitudes of another scale.
  if (p.pclipvalue > 0)
    clipsamples(std::span<float>(v.buf.trdata.data() + 1, static_cast<size_t>(nsamp)), p.pclipvalue);
}

// Pools the processed window samples of the coming traces and takes one percentile over them all.
// Has to run after columns(), which sets slotsfit and samplesperrow, and before the first trace is
// painted, since processtrace reads the result.
void pagepercentileclip(Viewer& v) {
  PlotState& p = v.plot;
  // Cleared first, so an early return cannot leave the clip of the page before in force.
  p.pclipvalue = 0;
  if (!(v.view.proc.pclip > 0) || v.file.datafile < 0) return;
  const int32_t handle = v.file.datafile;
  const int64_t here = llseek(handle, 0, 1);
  if (here < 0) return;
  // The traces this page will hold: as many as its columns (and the one that
  // ends it), or to the end of the gather where the gather ends the page.
  const bool gatherends = !v.file.scrollmode && v.settings.scrolling == 0;
  // At least two traces are measured, even where no column fits; 40 columns give 41.
  const int32_t most = std::max<int32_t>(p.slotsfit, 1) + 1;
  TraceBuffers b = v.buf;
  std::vector<float> values;
  for (int32_t n = 0; n < most; ++n) {
    // Stops where readtrace would: at no header, or at one without samples.
    if (readtraceheader(b, handle) <= 0) break;
    settraceformat(b);
    if (b.tracebytes < 2) break;
    readtracesamples(b, handle);
    const int16_t id = b.trhead[word::kTraceId];
    const int32_t nsamp = std::clamp<int32_t>(v.file.nsamp, 0, static_cast<int32_t>(b.trdata.size()) - 2);
    // Traces with these ids use up a place in the count but add no values to the percentile.
    if (id != 2 && id != 9) {
      const SampleWindow w = plottedwindow(v, nsamp);
      processwindow(v, b.trdata, nsamp, w, b.trhead[word::kFirstTime]);
      const std::span<float> s = windowof(b.trdata, w);
      values.insert(values.end(), s.begin(), s.end());
    }
    // Tested after the samples are added, so the trace that ends the gather is measured too.
    if (gatherends && b.trhead[word::kEndOfGather] == 1) break;
  }
  // Without this seek the plot would begin behind the traces just measured and skip them.
  llseek(handle, here, 0);
  p.pclipvalue = percentileabs(values, v.view.proc.pclip);
}

// A spacing of 8 with a 150 percent clip gives clipamp 12, so 12 is returned; with clipping off
// clipamp is 0 and the spacing, 8, is returned.
float fullcolour(const Viewer& v) {
  return v.plot.clipamp > 0 ? static_cast<float>(v.plot.clipamp) : v.settings.tracespacing;
}

std::vector<std::string> colorbarlabels(const Viewer& v) {
  const DisplaySettings& s = v.settings;
  if (s.normalize != 0 || v.view.proc.relevels()) return {"+1", "0", "-1"};
  // The sample value that paints full colour: the one that would swing one
  // trace spacing (or the clip) at the gain and divisor of the plot.
  const double full = fullcolour(v);
  // The gain is in decibels, so 20 multiplies by 10. With divisor 1000, gain 20 and full equal to
  // the spacing, the top label is 1000 / 10 = 100.
  const double top =
      s.tracespacing > 0 ? v.file.datadivisor * full / (std::pow(10.0, s.normdivisor / 20.0) * s.tracespacing) : 0;
  return {shortnumber(top), "0", shortnumber(-top)};
}

void drawcolorbar(Viewer& v) {
  if (!v.view.colorbar || !v.view.density) return;
  Picture& pic = v.picture1;
  DeviceContext& dc = pic.dc();
  const PlotState& p = v.plot;
  const std::vector<std::string> labels = colorbarlabels(v);
  const std::string cliptext = p.pclipvalue > 0 ? "clip " + shortnumber(p.pclipvalue) : "";
  int textw = 0;
  for (const auto& t : labels) textw = std::max(textw, pic.textWidth(t));
  if (!cliptext.empty()) textw = std::max(textw, pic.textWidth(cliptext));
  const int texth = pic.textHeight("0");
  const int barw = 16, margin = 6;
  const int top = p.headerheight + texth;
  // At most 256 rows, fewer in a low picture: height 300, top 60 and text height 13 leave 300 - 60
  // - 26 - 12 = 202.
  const int h = std::min(256, pic.height() - top - 2 * texth - 2 * margin);
  const int right = pic.width() - margin;
  const int barleft = right - barw;
  const int boxleft = barleft - margin - textw - margin;
  // Draws no bar rather than a cut one. A negative boxleft would write before the row's start, and
  // the least height keeps h - 1 below from being zero.
  if (h < 16 || boxleft < 0 || !dc.bits) return;
  // A box in the background colour keeps the bar and its labels legible over the traces.
  const uint32_t back = pic.backRgb();
  const int boxtop = top - texth / 2 - margin, boxbottom = top + h + texth + (cliptext.empty() ? 0 : texth) + margin;
  for (int y = std::max(boxtop, 0); y < std::min(boxbottom, static_cast<int>(dc.height)); ++y)
    std::fill_n(dc.bits + static_cast<int64_t>(y) * dc.stride + boxleft, pic.width() - boxleft, back);
  // Full positive colour at the top, full negative at the bottom.
  for (int y = 0; y < h; ++y) {
    // Row 0 gives +kDensityLevels and row h - 1 gives -kDensityLevels; adding kDensityLevels then
    // makes a table index from 0 to twice that.
    const int d = kDensityLevels - static_cast<int>(std::lround(2.0 * kDensityLevels * y / (h - 1)));
    std::fill_n(dc.bits + static_cast<int64_t>(top + y) * dc.stride + barleft, barw,
                p.densitytable[static_cast<size_t>(d + kDensityLevels)]);
  }
  pic.line(barleft - 1, top - 1, right, top - 1);
  pic.line(barleft - 1, top + h, right, top + h);
  pic.line(barleft - 1, top - 1, barleft - 1, top + h);
  pic.line(right, top - 1, right, top + h);
  // Each label is centred on its row: top 60, h 256 and text height 12 give 54, 182 and 310.
  const int ys[3] = {top - texth / 2, top + h / 2 - texth / 2, top + h - texth / 2};
  for (int k = 0; k < 3; ++k)
    pic.drawText(barleft - margin - pic.textWidth(labels[static_cast<size_t>(k)]), ys[k],
                 labels[static_cast<size_t>(k)]);
  if (!cliptext.empty()) pic.drawText(right - pic.textWidth(cliptext), top + h + texth / 2 + 2, cliptext);
}

Spectrum plotspectrum(const Viewer& v) {
  std::vector<std::span<const float>> traces;
  for (const auto& w : v.plot.pagesamples) traces.emplace_back(w);
  return averagespectrum(traces, v.file.srate / 1.0e6);
}

// k counts the windows kept, so a trace that was not painted has no number here. Past the last one
// the spectrum is empty.
Spectrum tracespectrum(const Viewer& v, size_t k) {
  if (k >= v.plot.pagesamples.size()) return {};
  return averagespectrum({std::span<const float>(v.plot.pagesamples[k])}, v.file.srate / 1.0e6);
}

// Relies on db holding a value for each entry of hz.
std::string spectrumcsv(const Spectrum& s) {
  std::string out = "Frequency (Hz),Average amplitude (dB)\n";
  char buf[64];
  for (size_t k = 0; k < s.hz.size(); ++k) {
    std::snprintf(buf, sizeof buf, "%.6g,%.6g\n", s.hz[k], s.db[k]);
    out += buf;
  }
  return out;
}

}  // namespace tarnell
