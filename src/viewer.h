// SPDX-License-Identifier: GPL-3.0-or-later
// The Viewer: one object that owns every record of the program, the shared
// message text, the image picture and a reference to the platform. Every
// command takes it; a test makes a fresh one. There are no mutable globals.
#pragma once

#include <string>

#include "data/historystate.h"
#include "data/openfile.h"
#include "data/rtfiles.h"
#include "formats/tracebuffers.h"
#include "library/picture.h"
#include "output/outputstate.h"
#include "platform/platform.h"
#include "plot/display.h"
#include "plot/gathernav.h"
#include "plot/plotstate.h"
#include "plot/traceheaders.h"
#include "plot/uistate.h"
#include "settings/displaysettings.h"
#include "settings/viewsettings.h"

namespace tarnell {

inline const std::string crlf = "\r\n";

struct Viewer {
  explicit Viewer(Platform& p) : platform(p), picture1(p.textEngine(), &p) {}
  Viewer(const Viewer&) = delete;
  Viewer& operator=(const Viewer&) = delete;

  Platform& platform;
  WindowHooks* hooks = nullptr;  // the windows, when there are any
  std::string msgtext;           // every message box's text is built here

  DisplaySettings settings;
  WindowGeometry geometry;
  SettingsFileState inifile;
  OpenFileState file;
  TraceBuffers buf;
  FileInfoTexts fileinfo;
  HistoryState hist;
  PlotState plot;
  TraceHeadersState headers;  // the Trace Headers window
  UiState ui;
  BatchState batch;
  PrinterStateRecord printerstate{};
  RtFileTable files;
  ViewSettings view;  // "TarnellView.ini"
  GatherIndex nav;    // the traces walked by the gather commands
  Picture picture1;
  std::string helpfile;  // the help manual's path

  // The hourglass pointer on or off, as the windows and the core both know it.
  void setbusy(bool on) {
    ui.busy = on;
    platform.setBusy(on);
  }

  // Shows msgtext (or the given box) through the platform.
  Answer show(Buttons b, Icon i, const std::string& title) { return platform.messageBox({msgtext, b, i, title}); }
};

}  // namespace tarnell
