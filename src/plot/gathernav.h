// SPDX-License-Identifier: GPL-3.0-or-later
// Moving between gathers: Previous, First and Last Gather, and Next as the
// keys run it.
//
// Each command positions the data file and runs Next, so the picture, the
// File Information texts and the caption are exactly those Next gives for
// that gather. In the gather display a gather is the run of traces that ends
// with a trace whose word 88 is 1; in the scrolling displays a picture is a
// page of traces up to the right edge, and Previous shows the page that ends
// with the trace just before the first one on display, so that Next after it
// brings the same picture back.
//
// The gather walk reads the headers only (through the program's one way of
// reading a trace) and keeps every trace it has seen, so each part of the
// file is walked at most once while it stays open. The traces Next reads on
// from where the walk stands (from the file's start on) are kept the same
// way, so after paging forward Previous finds its gather without a walk.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tarnell {

struct Viewer;

// The traces of the file from its start, as far as a walk has gone.
struct GatherIndex {
  std::string file;            // the data file the index belongs to
  int64_t filesize = -1;       // its size when the index was begun
  std::vector<int64_t> trace;  // position of each trace header walked, in order
  std::vector<uint8_t> flags;  // per trace: kEndsGather, kPanelMarker
  int64_t walkedto = 0;        // where the walk stands: the next trace's position
  bool complete = false;       // the walk reached the end of the traces
  static constexpr uint8_t kEndsGather = 1;
  static constexpr uint8_t kPanelMarker = 2;
};

// Which of the commands can run now.
struct GatherCommands {
  bool previous = false;  // Previous Gather and First Gather: not at the first gather
  bool first = false;
  bool last = false;  // Last Gather: a file is open
  bool next = false;  // Next (its keys): as the Next button
};
GatherCommands gathercommands(const Viewer& v);

// View > Previous Gather (Page Up).
void previousgather(Viewer& v);
// View > First Gather (Home).
void firstgather(Viewer& v);
// View > Last Gather (End).
void lastgather(Viewer& v);

// Next read the trace at position `at` (its header and format in v.buf): kept
// in the index when it is the trace the walk would read next. The first
// trace of the file begins an index for a file the index is not of.
void notetrace(Viewer& v, int64_t at);

// The file position from which Previous Gather plots, or -1 when there is
// none (no file, or the picture on display starts the file).
int64_t previousstart(Viewer& v);
// The file position from which Last Gather plots, or -1 without a file.
int64_t laststart(Viewer& v);

}  // namespace tarnell
