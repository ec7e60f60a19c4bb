// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/history.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>

#include "data/fileapi.h"
#include "library/numtext.h"
#include "output/print.h"
#include "output/printdialog.h"
#include "plot/annotate.h"
#include "viewer.h"

namespace tarnell {

namespace {

// A longer history line is cut here: its rest is read past, never held, so a
// file without line ends can neither fill the memory nor freeze the window.
constexpr size_t kMaxHistoryLine = 4096;

// While the pager reads it yields to the window, with the busy pointer and
// the commands that would disturb it (anything that draws, opens or prints)
// disabled until it is done.
struct Reading {
  Viewer& v;
  explicit Reading(Viewer& viewer) : v(viewer) { set(true); }
  ~Reading() { set(false); }
  void set(bool on) {
    v.ui.paging = on;
    v.setbusy(on);
    if (v.hooks) v.hooks->commandsChanged();
  }
};

void setcaption(Viewer& v, const char* caption) {
  v.ui.opthistcaption = caption;
  if (v.hooks) v.hooks->commandsChanged();
}

int whole(float v) {
  int32_t out = 0;
  r32(v, out);
  return out;
}

// Opens the history file, asking for another name while it cannot be opened;
// false when the user (or a batch) gives up.
bool openhistory(Viewer& v) {
  HistoryState& h = v.hist;
  // A SEG-Y file's history is its textual headers.
  if (!v.buf.format.history.empty()) {
    h.histfilenum = rtopentext(v, v.buf.format.history);
    return h.histfilenum != 0;
  }
  for (;;) {
    h.histfilenum = static_cast<int16_t>(fileopener(v, historypath(v.file.histname, v.file.datafilename), 2));
    if (h.histfilenum != 0) return true;
    if (v.batch.batchflag) return false;
    std::optional<std::string> answer = v.platform.inputBox(
        "Unable to find " + v.file.histname + crlf + "Please enter the path and name of the history file to display.",
        "Can't Find File Path/name", v.file.histname);
    if (!answer || answer->empty()) return false;
    v.file.histname = *answer;
  }
}

void pagestart(Viewer& v) {
  v.picture1.clear();
  referencetext(v);
  v.hist.x = 1;
  v.hist.y = 1;
  v.hist.longest = 0;
}

// Ends a batch print after the history's last page.
void endbatch(Viewer& v) {
  fileprint(v);
  v.batch.batchflag = false;
  v.platform.printer().endDocument();
  restoreprinter(v, v.printerstate);
}

}  // namespace

std::string historypath(const std::string& histname, const std::string& datafilename) {
  std::string name = histname;
  std::replace(name.begin(), name.end(), '\\', '/');
  if (name.empty() || name.front() == '/') return name;
  std::filesystem::path folder = std::filesystem::path(datafilename).parent_path();
  return folder.empty() ? name : (folder / name).string();
}

bool hashistory(const Viewer& v) { return !v.file.histname.empty() || !v.buf.format.history.empty(); }

void closehistory(Viewer& v) {
  if (v.hist.histopen && v.hist.histfilenum != 0) rtclose(v, v.hist.histfilenum);
  v.hist.histfilenum = 0;
  v.hist.histopen = false;
}

void opthist(Viewer& v) {
  HistoryState& h = v.hist;
  Picture& pic = v.picture1;
  if (!hashistory(v) && !v.batch.batchflag) {
    v.msgtext = "I'm Sorry there is no history file associated with this data set.";
    v.show(Buttons::OK, Icon::Information, "Tarnell-No History Available");
    return;
  }
  if (!h.histopen) {
    if (!openhistory(v)) return;
    h.histopen = true;
  }
  pagestart(v);
  h.longestline.clear();
  Reading reading(v);
  const std::function<void()> yield = [&v] { v.platform.yield(); };

  for (;;) {
    v.setbusy(true);
    pic.setForeColor(v.settings.fontcolor);
    // One column, top to bottom.
    while (!rteof(v, h.histfilenum)) {
      std::string line;
      rtreadline(v, h.histfilenum, line, kMaxHistoryLine, yield);
      yield();
      drawtext(pic, line, whole(h.x), whole(h.y));
      h.y += static_cast<float>(pic.textHeight(line));
      if (static_cast<int64_t>(line.size()) > h.longest) {
        h.longestline = line;
        h.longest = static_cast<int16_t>(std::min<size_t>(line.size(), 32767));
      }
      if (pic.height() - pic.textHeight("H") < h.y) break;
    }
    if (v.hooks) v.hooks->pictureChanged();

    if (rteof(v, h.histfilenum)) {
      h.histopen = false;
      rtclose(v, h.histfilenum);
      h.histfilenum = 0;
      setcaption(v, "View History");
      if (v.batch.batchflag) endbatch(v);
      v.setbusy(false);
      return;
    }

    // The column is full: the next one starts 10 pixels right of the widest line.
    const float w = static_cast<float>(pic.textWidth(h.longestline));
    h.x += w + 10;
    if (!(h.x + w + 10 < pic.width())) {
      // The page is full.
      setcaption(v, "View More History");
      v.setbusy(false);
      if (!v.batch.batchflag) return;
      fileprint(v);
      if (!v.batch.batchflag) {
        // The print could open no document and ended the batch: the history
        // print ends with it, its file closed.
        closehistory(v);
        setcaption(v, "View History");
        return;
      }
      h.histopen = true;
      pagestart(v);
      continue;
    }
    h.y = 1;
  }
}

}  // namespace tarnell
