// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file "Tarnell.ini": 22 lines in the start directory, read while
// the main window loads and written by Exit; and measuring the reference device.
//
// Reading takes the number at the start of each line. A value that does not
// fit its field leaves the field as it was: an integer out of range, and for
// the float fields and the window geometry a value beyond the single's range
// (which cannot be stored and would poison the plot's arithmetic). The window
// refuses a geometry that is not a finite number or a width or height that is
// not positive.
#include "settings/settings.h"

#include <cfloat>
#include <cmath>

#include "data/fileapi.h"
#include "library/numtext.h"
#include "viewer.h"

namespace tarnell {

namespace {

constexpr const char* kIniName = "Tarnell.ini";
constexpr const char* kIniErrorTitle = "Tarnell.ini Error";

// The 22 lines of the settings file, in order: what each holds, where it is
// kept, and the comment written after its value. Reading, writing and the
// comments all come from this table.
struct IniLine {
  enum Kind {
    Single,    // a float setting
    Int16,     // a 16-bit setting
    Int32,     // a 32-bit setting (colours)
    Position,  // the window's top or left
    Size,      // the window's width or height: positive
    Folder,    // the folder the open dialog starts in: the whole line, no comment
    Holder,    // written as the close status, read as nothing
  };
  Kind kind;
  const char* comment = nullptr;
  float DisplaySettings::*single = nullptr;
  int16_t DisplaySettings::*int16 = nullptr;
  int32_t DisplaySettings::*int32 = nullptr;
  float WindowGeometry::*geometry = nullptr;
};
using D = DisplaySettings;
using W = WindowGeometry;
constexpr IniLine kLines[22] = {
    {.kind = IniLine::Single, .comment = " trace spacing divisor", .single = &D::tracespacing},
    {.kind = IniLine::Int16, .comment = " output device  0=screen 1=printer ", .int16 = &D::outdevice},
    {.kind = IniLine::Position, .comment = " form top ", .geometry = &W::top},
    {.kind = IniLine::Position, .comment = " form left ", .geometry = &W::left},
    {.kind = IniLine::Size, .comment = " form width ", .geometry = &W::width},
    {.kind = IniLine::Size, .comment = " form height ", .geometry = &W::height},
    {.kind = IniLine::Single, .comment = " normalizing divisor ", .single = &D::normdivisor},
    {.kind = IniLine::Single, .comment = " timing line divisor ", .single = &D::timingdivisor},
    {.kind = IniLine::Single, .comment = " ending time of plot", .single = &D::endtime},
    {.kind = IniLine::Folder},
    {.kind = IniLine::Int16, .comment = " graphics save option flag ", .int16 = &D::graphicssave},
    {.kind = IniLine::Int16, .comment = " graphics normalize flag", .int16 = &D::normalize},
    {.kind = IniLine::Int16, .comment = " area fill flag ", .int16 = &D::areafill},
    {.kind = IniLine::Single, .comment = " inches per second ", .single = &D::ips},
    {.kind = IniLine::Single, .comment = " starting time of plot ", .single = &D::starttime},
    {.kind = IniLine::Int16, .comment = " state of clipping check box ", .int16 = &D::clipon},
    {.kind = IniLine::Single, .comment = " percentage of clipping ", .single = &D::clippct},
    {.kind = IniLine::Int32, .comment = " foreground color value ", .int32 = &D::forecolor},
    {.kind = IniLine::Int32, .comment = " background color value ", .int32 = &D::backcolor},
    {.kind = IniLine::Int32, .comment = " font color value ", .int32 = &D::fontcolor},
    {.kind = IniLine::Holder, .comment = " place holder no value "},
    {.kind = IniLine::Holder, .comment = " place holder no value "},
};

std::string inipath(const Viewer& v) {
  return v.inifile.startdir.empty() ? v.inifile.ininame : v.inifile.startdir + "/" + v.inifile.ininame;
}

// The parsed value as a single, when it is one.
bool tosingle(double value, float& out) {
  if (!(std::fabs(value) <= FLT_MAX)) return false;
  out = static_cast<float>(value);
  return true;
}

void setsingle(double value, float& field) { tosingle(value, field); }

void setgeometry(double value, float& field, bool size) {
  float f;
  if (tosingle(value, f) && (!size || f > 0)) field = f;
}

// Stores the value of a line where the table says it belongs.
void applyline(Viewer& v, const IniLine& l, const std::string& line) {
  DisplaySettings& s = v.settings;
  if (l.kind == IniLine::Folder) {
    v.file.lastdir = line;
    return;
  }
  const double value = parsevalue(line);
  switch (l.kind) {
    case IniLine::Single: setsingle(value, s.*l.single); break;
    case IniLine::Int16: r16(value, s.*l.int16); break;
    case IniLine::Int32: r32(value, s.*l.int32); break;
    case IniLine::Position: setgeometry(value, v.geometry.*l.geometry, false); break;
    case IniLine::Size: setgeometry(value, v.geometry.*l.geometry, true); break;
    default: break;  // the place holders hold no value
  }
}

bool usable(const DeviceMetrics& m) { return m.logpixelsx > 0 && m.logpixelsy > 0 && m.horzres > 0 && m.vertres > 0; }

}  // namespace

void markunread(UnreadFile& u, const std::string& path) {
  u = UnreadFile{};
  u.set = true;
  u.path = path;
  u.known = fileidentity(path, u.dev, u.ino);
}

bool isunread(const UnreadFile& u, const std::string& path) {
  if (!u.set) return false;
  if (!u.known) return path == u.path;
  uint64_t dev = 0, ino = 0;
  return fileidentity(path, dev, ino) && dev == u.dev && ino == u.ino;
}

void measuredevice(Viewer& v) {
  DeviceMetrics m = v.settings.outdevice == 1 ? v.platform.printer().metrics() : v.platform.screenMetrics();
  // A printer that cannot be asked (no metrics) is replaced by the screen, so
  // the plot keeps a usable geometry; outdevice still names the printer.
  if (!usable(m)) m = v.platform.screenMetrics();
  if (!usable(m)) m = DeviceMetrics{};
  v.settings.dpix = static_cast<float>(m.logpixelsx);
  v.settings.dpi = static_cast<float>(m.logpixelsy);
  v.settings.devwidth = static_cast<float>(m.horzres);
  v.settings.devheight = static_cast<float>(m.vertres);
}

void readsettings(Viewer& v) {
  DisplaySettings& s = v.settings;
  v.inifile.unread = {};
  s.tracespacing = 10;
  s.normdivisor = 10;
  s.endtime = 100;
  s.starttime = 0;
  s.outdevice = 0;
  s.ips = 10;
  s.areafill = 1;
  s.normalize = 1;
  s.graphicssave = 1;
  s.timingdivisor = 10000;
  s.hmultiplier = 1;

  s.forecolor = v.picture1.foreColor();
  s.fontcolor = v.picture1.foreColor();
  s.backcolor = v.picture1.backColor();

  v.inifile.startdir = currentdir();
  v.inifile.ininame = findname(v.inifile.startdir, kIniName);
  if (v.inifile.ininame.empty()) {
    v.msgtext = std::string("Can not find Tarnell.INI file!") + crlf;
    v.inifile.ininame = kIniName;
    v.show(Buttons::OK, Icon::None, kAppTitle);
  } else {
    // A read error is told with the file routines' message (Yes reads the
    // file again); a file that stays unreadable is never replaced by Exit.
    for (;;) {
      const auto n = static_cast<int16_t>(fileopener(v, inipath(v), 2));
      if (n == 0) {
        markunread(v.inifile.unread, inipath(v));
        break;
      }
      std::string line;
      for (const IniLine& l : kLines) {
        if (!rtreadline(v, n, line)) break;
        applyline(v, l, line);
      }
      const int err = rterror(v, n);
      rtclose(v, n);
      if (err == 0) break;
      if (reportfileerror(v, err) != 0) {
        markunread(v.inifile.unread, inipath(v));
        break;
      }
    }
    v.picture1.setForeColor(s.forecolor);
    v.picture1.setBackColor(s.backcolor);
  }

  if (s.outdevice != 0 && s.outdevice != 1) {
    v.msgtext = "TARNELL.INI Has invalid output device type";
    v.show(Buttons::OK, Icon::Critical, kIniErrorTitle);
    s.outdevice = 0;
  }
  measuredevice(v);
  // A spacing below one pixel is a dense plot of many traces per pixel, which
  // works; only a spacing of nothing or less cannot be drawn.
  if (!(s.tracespacing > 0)) {
    v.msgtext = "Tarnell.INI Has invalid trace spacing constant!";
    v.show(Buttons::OK, Icon::Critical, kIniErrorTitle);
    s.tracespacing = 10;
  }
}

std::string settingstext(const Viewer& v) {
  const DisplaySettings& s = v.settings;
  std::string out;
  for (const IniLine& l : kLines) {
    switch (l.kind) {
      case IniLine::Single: out += singletext(s.*l.single); break;
      case IniLine::Int16: out += inttext(s.*l.int16); break;
      case IniLine::Int32: out += inttext(s.*l.int32); break;
      case IniLine::Position:
      case IniLine::Size: out += singletext(v.geometry.*l.geometry); break;
      case IniLine::Holder: out += inttext(v.inifile.closestatus); break;
      case IniLine::Folder:
        // A folder name holding a line end would split the line and move
        // every later value to the wrong line; such a folder is not kept.
        if (v.file.lastdir.find_first_of("\r\n") == std::string::npos) out += v.file.lastdir;
        break;
    }
    if (l.comment) out.append(" ").append(l.comment);
    out += crlf;
  }
  return out;
}

bool writesettings(Viewer& v, int* failerrno, bool* messageshown) {
  if (v.inifile.ininame.empty()) v.inifile.ininame = kIniName;
  auto fail = [&](int err) {
    if (failerrno) *failerrno = err;
    if (messageshown) *messageshown = v.files.lastshown;
    return false;
  };
  for (;;) {
    v.files.lasterrno = 0;
    v.files.lastshown = false;
    if (isunread(v.inifile.unread, inipath(v))) break;
    const auto n = static_cast<int16_t>(fileopener(v, inipath(v), 1));
    if (n == 0) return fail(v.files.lasterrno);
    const int writeerr = rtwrite(v, n, settingstext(v));
    const int closeerr = rtclose(v, n);  // the file is replaced only when complete
    const int err = writeerr ? writeerr : closeerr;
    if (err == 0) break;
    if (reportfileerror(v, err) != 0) return fail(err);
  }
  if (failerrno) *failerrno = 0;
  if (messageshown) *messageshown = false;
  return true;
}

}  // namespace tarnell
