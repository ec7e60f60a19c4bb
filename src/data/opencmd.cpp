// SPDX-License-Identifier: GPL-3.0-or-later
// File > Open.
//
// Opening a file never leaves a half-described data set behind: once the
// first header has been read the data commands are enabled, and every refusal
// after that closes the handle again and disables them, so no command reads
// from a closed file. The fields set before a failing test keep the rejected
// file's values.
#include "data/opencmd.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <system_error>
#include <utility>

#include "data/fileapi.h"
#include "data/fileinfo.h"
#include "data/history.h"
#include "formats/tracefile.h"
#include "library/lowfile.h"
#include "library/numtext.h"
#include "library/proclib.h"
#include "plot/next.h"
#include "settings/plotsele.h"
#include "viewer.h"

namespace tarnell {

namespace {

constexpr const char* kOpenFilter =
    "Data (*.dat)|*.dat|Raw Data (*.raw)|*.raw|SEG-Y (*.sgy;*.segy;*.seg)|*.sgy;*.SGY;*.segy;*.SEGY;*.seg;*.SEG|"
    "SU (*.su)|*.su;*.SU|All Data (*.*)|*.*";
// Sample blocks above this many bytes are refused (float traces of more than 32500 samples).
constexpr float kMaxTraceBytes = 130000;
// The divisor scan reads at most this many traces.
constexpr int kScanTraces = 100;

void setdatacommands(Viewer& v, bool on) {
  v.ui.command3 = v.ui.editselect = v.ui.nexttrace = v.ui.filesearch = v.ui.file_info = on;
  if (v.hooks) v.hooks->commandsChanged();
}

// Closes the file of a refused open and disables the commands that would read it.
// The stale handle is dropped too, so it can never be closed a second time.
void refuse(Viewer& v) {
  lclose(v.file.datafile);
  v.file.datafile = -1;
  setdatacommands(v, false);
}

// Only a regular file is a data file: a pipe or a device could block the
// open or never end.
bool isfile(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(std::filesystem::status(path, ec));
}

std::string folderof(const std::string& path) { return std::filesystem::path(path).parent_path().string(); }

// The data type's text and key words (0 = the key words stay as they were).
// Key words of a special-ordering file come from its words 3 and 4; one
// outside 1..120 becomes 0, the always-zero word.
void selectdatatype(Viewer& v) {
  struct Type {
    const char* text;
    int16_t keyword1, keyword2;
  };
  static constexpr Type kTypes[] = {
      {" Raw Field Data", word::kSsn, word::kRawTrace},
      {" CDP Gather Data", word::kCdp, word::kCdpTrace},
      {" CDP Stacked Data", word::kCdp, word::kCdp},
      {" Special Record Ordering Data", 0, 0},
      {" Velocity Scan Data", 0, 0},
  };
  OpenFileState& f = v.file;
  if (f.datatype < datatype::kRaw || f.datatype > datatype::kLast) {
    f.datatypetext = " !Unknown data type!";
    return;
  }
  const Type& t = kTypes[f.datatype];
  f.datatypetext = t.text;
  if (t.keyword1 != 0) {
    f.keyword1 = t.keyword1;
    f.keyword2 = t.keyword2;
  } else if (f.datatype == datatype::kSpecial) {
    auto keyword = [](int16_t w) -> int16_t { return (w >= 1 && w <= 120) ? w : 0; };
    f.keyword1 = keyword(v.buf.trhead[word::kKey1Word]);
    f.keyword2 = keyword(v.buf.trhead[word::kKey2Word]);
  }
}

// The history file name: word 93 characters from byte 186 of the first header,
// at most the 54 up to the header's end.
void readhistname(Viewer& v) {
  OpenFileState& f = v.file;
  f.histname.clear();
  const int16_t len = v.buf.trhead[word::kHistLength];
  if (len <= 0) return;
  f.headtext.assign(kHeaderBytes, '\0');
  bufmoverf(&v.buf.trhead[1], f.headtext.data(), static_cast<float>(kHeaderBytes));
  f.histname = f.headtext.substr(kHistNameOffset, std::min<int>(len, kHeaderBytes - kHistNameOffset));
}

// The display mode by data type. The parameters dialog is loaded (not shown)
// first, as its Frame2 and Scrolling box are set here.
void displaymode(Viewer& v) {
  OpenFileState& f = v.file;
  plotsele_load(v);
  if (f.datatype != datatype::kRaw && f.datatype != datatype::kCdpGathers && f.datatype != datatype::kSpecial) {
    v.msgtext = "CDP-STACKED DATA! Switching to scrolling window display mode" + crlf +
                "GRAPHICS-SAVE option ON  required for scrolling.";
    f.scrollmode = true;
    v.settings.scrolling = 0;
    v.ui.frame2visible = true;
    if (v.hooks) {
      v.hooks->plotseleChanged();
      v.hooks->resizeLayout();
    }
    v.show(Buttons::OK, Icon::None, "");
  } else {
    f.scrollmode = false;
    v.ui.frame2visible = false;
    v.settings.scrolling = 0;
    plotsele_setcheck(v, PlotseleCheck::scrollingwin, 0);
    if (v.hooks) v.hooks->plotseleChanged();
  }
}

}  // namespace

void fileopen(Viewer& v) {
  OpenFileState& f = v.file;
  TraceBuffers& b = v.buf;
  auto& h = b.trhead;

  // 1-3. The open dialog.
  FileDialogSpec request;
  request.initialdir = f.lastdir;
  request.filter = kOpenFilter;
  // The file type shown last (the first of the list at a first open), so a
  // folder of SEG-Y files is listed as it was the time before.
  request.filterindex = v.view.openfilter;
  request.title = "Tarnell File OPEN";
  request.defaultext = "dat";
  FileDialogResult chosen = v.platform.openFileDialog(request);
  if (chosen.filterindex > 0) v.view.openfilter = chosen.filterindex;
  if (chosen.cancelled) return;
  if (chosen.error != 0) {
    v.msgtext = "Unexpected error" + crlf + chosen.errortext;
    v.show(Buttons::OK, Icon::None, "Tarnell ERROR");
    return;
  }
  f.lastdir = chosen.currentdir.empty() ? folderof(chosen.path) : chosen.currentdir;
  if (chosen.path.empty()) return;

  // 4. The file must exist. Until it does, datafilename keeps naming the file
  // that is still open, which the search re-opens and the history is found beside.
  if (!isfile(chosen.path)) {
    v.msgtext = "FILE NOT FOUND";
    v.show(Buttons::OK, Icon::Information, "FILE ERROR");
    return;
  }
  f.datafilename = chosen.path;

  // 5-7. Close the previous file, open this one.
  lclose(f.datafile);
  // What the gather commands walked belongs to the file as it was: opened
  // again, it may have been rewritten (even to the same size).
  v.nav = GatherIndex{};
  f.datafile = fileopener(v, f.datafilename, 5);
  if (f.datafile < 0) return;
  setdatacommands(v, true);
  // A trace the disk cannot read is told, and read again when the user asks.
  b.readagain = [&v] { return datareadagain(v); };

  // SEG-Y and SU files are read as the trace records they hold; one whose
  // file headers cannot be read is refused with the reason.
  const std::string unreadable = recogniseformat(f.datafile, f.datafilename, b.format);
  if (!unreadable.empty()) {
    v.msgtext = "This data appears to be corrupt." + crlf + unreadable;
    v.show(Buttons::OK, Icon::Information, "Tarnell - Bad Data");
    refuse(v);
    return;
  }

  // 8. The first header. A file too short to hold one reads as an all-zero
  // header, so it is refused instead of inheriting the previous file's header.
  if (readtraceheader(b, f.datafile) <= 0) std::fill(h.begin() + 1, h.end(), int16_t{0});
  settraceformat(b);

  // Traces longer than the engine holds are read a window at a time where
  // the file's reader can (SEG-Y, SU); else they are refused for their length.
  b.format.recordsamples = readerof(b.format).readsinwindows(b) ? b.samples : 0;

  // 9. Size check.
  if (b.tracebytes > kMaxTraceBytes && !readerof(b.format).readsinwindows(b)) {
    refuse(v);
    v.msgtext = std::string("I'm sorry you have exceed 16K/32K samples.") + crlf +
                "It will be necessary to truncate this data" + crlf + "before using this program";
    v.show(Buttons::OK, Icon::None, "");
    return;
  }

  // 10-11. The data set's figures and the first validity test.
  f.nsamp = h[word::kSamples];
  f.srate = h[word::kInterval];
  f.datatype = h[word::kDataType];
  const int16_t tracecountword = h[word::kTraceCount];
  v.settings.endtime = static_cast<float>(f.nsamp * (f.srate / 1000.0));
  if (f.nsamp < 1 || f.srate < 1 || tracecountword < 1) {
    v.msgtext = std::string("This data appears to be corrupt.") + crlf + "Number of samples,traces or sample-" + crlf +
                "rate are not valid.  Can not continue.";
    v.show(Buttons::OK, Icon::Information, "Tarnell - Bad Data");
    refuse(v);
    return;
  }

  // 12. One image row per sample at the reference device's resolution.
  const double dpi = v.settings.dpi;
  v.settings.ips = static_cast<float>(1000000.0 / (f.srate * dpi));
  int32_t rows = 0;
  if (r32(h[word::kInterval] / 1000000.0 * dpi * v.settings.ips * h[word::kSamples], rows)) v.plot.rowspertrace = rows;
  if (v.plot.rowspertrace != 0)
    v.plot.usperrow =
        static_cast<float>(h[word::kInterval] * (static_cast<double>(h[word::kSamples]) / v.plot.rowspertrace));

  // 13. Second validity test.
  const int16_t encoding = h[word::kEncoding];
  if (b.tracebytes < 2 || f.srate < 2 || (encoding != 0 && encoding != kFloatMarker)) {
    v.msgtext = std::string("This data appears to be corrupt.") + crlf + "Can not continue";
    v.show(Buttons::OK, Icon::None, "");
    refuse(v);
    return;
  }

  // 14-19. Describe the data set.
  v.plot.gatherpos = 0;
  v.fileinfo.created = true;
  v.fileinfo.plotted = false;
  v.fileinfo.label3 = f.datafilename;
  v.fileinfo.label2 = b.format.recordsamples > 0
                          ? inttext(b.format.recordsamples) + " Samples " + inttext(f.srate) + " microsec/sample" + crlf
                          : datalabel(f.nsamp, f.srate);
  if (readerof(b.format).intervalassumed(b.format))
    v.fileinfo.label2.insert(v.fileinfo.label2.size() - crlf.size(), " (assumed)");
  selectdatatype(v);
  f.keyword1 = readerof(b.format).gatherkeyword(f.datatype, f.keyword1);
  readhistname(v);
  v.ui.opthist = true;
  closehistory(v);
  v.hist.histopen = false;
  if (v.hooks) v.hooks->commandsChanged();
  v.fileinfo.label4 = b.format.history.empty() ? historylabel(f.histname) : crlf + " History: SEG-Y textual header";
  v.fileinfo.label2 += f.datatypetext + crlf;
  const std::string formattext = formatname(b.format);
  if (!formattext.empty()) v.fileinfo.label2 += " " + formattext + crlf + readerof(b.format).layoutnotes(b.format);
  if (b.format.recordsamples > 0)
    v.fileinfo.label2 += " A picture reads" + inttext(f.nsamp) + " samples of each trace from the" + crlf +
                         " Plot Starting Time on; normalisation uses those samples" + crlf;
  restack(v.fileinfo);

  // 20-21. The horizontal scroll bar comes back when a plot needs it; the display mode.
  v.ui.hscrollvisible = false;
  if (v.hooks) v.hooks->scrollChanged();
  displaymode(v);

  if (b.format.recordsamples > 0) {
    v.msgtext = "The traces hold" + inttext(b.format.recordsamples) + " samples, more than one picture holds." + crlf +
                "A picture shows at most" + inttext(f.nsamp) + " of them; the Plot Starting Time" + crlf +
                "(Options > Change Graphics) moves the window.";
    v.show(Buttons::OK, Icon::Information, "");
  }

  // 22-24. Scan for the divisor and plot the first gather.
  dimtrdata(b, f.nsamp);
  divisorscan(v);
  v.plot.tracesplotted = 0;
  llseek(f.datafile, 0, 0);
  next(v);
}

void divisorscan(Viewer& v) {
  TraceBuffers& b = v.buf;
  const int32_t df = v.file.datafile;
  llseek(df, 0, 0);
  v.plot.tracecount = 0;
  float peak = 0;
  int32_t readresult = 1;
  // A read error ends the scan as the end of the file does, without a word:
  // the plot tells it when it comes to that trace.
  const std::function<bool()> readagain = std::exchange(b.readagain, nullptr);
  while (readresult > 0 && v.plot.tracecount < kScanTraces) {
    if (readtraceheader(b, df) <= 0) break;
    settraceformat(b);
    if (b.tracebytes < 2) break;
    readresult = readtracesamples(b, df).readresult;
    // The peak of the samples the buffer holds (a longer trace was cut to fit).
    const int32_t n = std::min<int32_t>(b.trhead[word::kSamples], static_cast<int32_t>(b.trdata.size()) - 1);
    const float tracepeak = maxfinder(&b.trdata[1], std::max(0, n));
    if (tracepeak > peak) peak = tracepeak;
    ++v.plot.tracesplotted;
    ++v.plot.tracecount;
  }
  b.readagain = readagain;
  v.file.datadivisor = peak == 0 ? 1.0f : peak;
}

}  // namespace tarnell
