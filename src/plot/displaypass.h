// SPDX-License-Identifier: GPL-3.0-or-later
// What the display processing, the overlay and the colour bar add to a plot.
//
// The processing (View > Display Processing, ViewSettings::proc) runs on the
// samples of the trace in hand before the
// trace is scaled for painting, so the gain, normalisation, divisor and clip
// of Change Graphics apply after it. With every control off nothing here
// touches a sample or a pixel, and the picture is the one it always was.
//
// The percentile clip is a value of the page: before the traces of a page
// are painted, the traces the page will hold are read ahead (through a copy
// of the trace buffers, the file left where it stood), processed, and the
// p-th percentile of their absolute values taken.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "library/spectrum.h"

namespace tarnell {

struct Viewer;

// The samples the plot paints for its rows: [first, end) of 0..nsamp-1.
struct SampleWindow {
  int32_t first = 0, end = 0;
};
SampleWindow plottedwindow(const Viewer& v, int32_t nsamp);

// The processing of the trace in hand (v.buf.trdata[1..nsamp]): AGC and
// t-power over the whole trace, the balance by the RMS of the plotted window,
// the page's percentile clip (taken over the plotted windows) included; nothing when every
// control is off. Keeps the window's raw samples for the spectrum when
// v.plot.keepsamples is set.
void processtrace(Viewer& v, int32_t nsamp);

// Before the page's traces: the percentile clip of the traces it will hold
// (v.plot.pclipvalue; 0 when the clip is off or the page has no samples).
void pagepercentileclip(Viewer& v);

// The deflection in pixels that paints full colour in variable density: one
// trace spacing, or the clip when clipping is on.
float fullcolour(const Viewer& v);

// The colour bar beside variable density, at the picture's right edge, with
// its labels; nothing unless the bar is on and density is on display.
void drawcolorbar(Viewer& v);

// The colour bar's three labels, top (full positive colour) to bottom: sample
// values when the picture shows them (normalisation, AGC and balance off),
// else the plotted amplitude as a fraction of full colour.
std::vector<std::string> colorbarlabels(const Viewer& v);

// The average amplitude spectrum of the traces on display, from the windows
// the plot kept (v.plot.keepsamples); empty when it kept none.
Spectrum plotspectrum(const Viewer& v);
// The spectrum of the k-th trace on display (from 0) alone.
Spectrum tracespectrum(const Viewer& v, size_t k);
// A spectrum as CSV: a header row, then one line a frequency (Hz, then dB).
std::string spectrumcsv(const Spectrum& s);

}  // namespace tarnell
