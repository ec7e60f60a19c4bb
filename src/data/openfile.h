// SPDX-License-Identifier: GPL-3.0-or-later
// The open-file state record and the File Information texts.
#pragma once

#include <cstdint>
#include <string>

namespace tarnell {

struct OpenFileState {
  int32_t datafile = 0;      // handle of the open data file; negative = no usable file
  std::string datafilename;  // full path of the data file
  std::string lastdir;       // folder the open dialog starts in (stored in the settings file)
  int16_t nsamp = 0;         // samples per trace (word 58 of the first trace)
  int16_t srate = 0;         // sample interval in microseconds (word 59)
  int16_t datatype = 0;      // data type code (word 1)
  int16_t keyword1 = 0;      // header word of the gather key
  int16_t keyword2 = 0;      // header word of the trace number
  std::string datatypetext;  // data type text; each plot replaces it with its count text
  float datadivisor = 1;     // internal data divisor, never 0
  bool scrollmode = false;   // scrolling window display mode (stacked data)
  std::string headtext;      // the first header's 240 bytes as characters
  std::string histname;      // processing-history file name
};

// The labels of the File Information window, kept whether or not it is shown.
struct FileInfoTexts {
  bool created = false;           // the window exists (texts written at least once)
  std::string label3 = "label3";  // data file path
  std::string label2 = "label2";  // samples, interval, data type
  std::string label1 = "label1";  // gather summary of the last plot
  bool plotted = false;           // label1 describes a plot of the open file
  std::string label4;             // history file line
  // Layout in twips, recomputed by the re-stacking after an open.
  int label3top = 240, label2top = 480, label1top = 960, label4top = 1440;
  int frameheight = 2052;
};

}  // namespace tarnell
