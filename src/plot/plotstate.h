// SPDX-License-Identifier: GPL-3.0-or-later
// The plot state: what the gather plot keeps between and during plots.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "formats/traceformat.h"
#include "library/density.h"

namespace tarnell {

// A trace of the picture on display: its header, where it lies in the file
// and where on the picture.
struct PlottedTrace {
  std::array<int16_t, 121> trhead{};     // words 1..120, as the trace buffers hold them
  int64_t filepos = 0;                   // where its header begins
  float tracex = 0;                      // x of its zero line
  std::array<unsigned char, 240> raw{};  // its header bytes as the file holds them
};

struct PlotState {
  int64_t gatherpos = 0;      // file offset where the current plot began reading
  float picwidth = 0;         // width of Picture1 after sizing
  int16_t tracecount = 0;     // trace column counter
  int16_t tracesplotted = 0;  // traces processed in this plot
  int16_t labelwidth = 50;    // text width of "99999"
  int16_t firstslotx = 0;     // x of trace column 0
  int16_t headerheight = 50;  // annotation band above the first data row
  float tracex = 0;           // x of the current trace's zero line
  int32_t rowspertrace = 0;   // image rows of the whole trace; the end row during a plot
  float usperrow = 0;         // microseconds of record time per image row
  int16_t batchcontinue = 0;  // this batch page continues the previous one
  int16_t firsttime = 0;      // word 55 of the picture's first trace: ms added to its times
  // Traces longer than the engine holds: the record time before the window
  // of samples the picture shows (ms), added to its times; else 0.
  double windowms = 0;
  // Kept with the main window.
  std::vector<int32_t> tracerows = std::vector<int32_t>(2, 0);  // 0..nrows
  int16_t overlapslots = 0;
  int16_t overlappass = 0;
  bool overlaprun = false;
  int64_t nextgatherpos = -1;
  int64_t overlappos = -1;
  int16_t overlapstart = 0;    // column at which the next batch page starts at overlappos
  bool overlapmarked = false;  // this page has marked overlappos
  // Working values of the last plot, kept for tests and the renderer.
  int32_t startrow = 0;
  int32_t endrow = 0;
  int32_t nrows = 0;
  int16_t clipamp = 0;
  int16_t slotsfit = 0;
  int16_t labelevery = 5;
  double samplesperrow = 1;
  int32_t readresult = 0;
  // The traces of the picture on display, in the order they were plotted
  // (the first pass only: an overlap pass reads ahead of the picture).
  std::vector<PlottedTrace> plotted;
  DataFormat plottedformat = DataFormat::native;  // the file they came from: its format
  ByteOrder plottedorder = ByteOrder::little;     // and byte order
  DensityTable densitytable{};                    // colours of the variable-density rows of this plot
  float pclipvalue = 0;                           // the page's percentile clip (0: none)
  bool keepsamples = false;                       // keep each plotted trace's window of samples (the spectrum)
  std::vector<std::vector<float>> pagesamples;    // those windows, as read, in plotted order
  bool quiet = false;                             // the plot error handler does not repeat its message
  bool toobigshown = false;                       // this Next has shown "View Window too big."
  bool running = false;                           // a plot is running (Next disabled)
};

}  // namespace tarnell
