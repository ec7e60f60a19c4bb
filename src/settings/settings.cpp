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

// The comment after the value of each line (line 10 has none).
constexpr const char* kComments[23] = {
    nullptr,
    " trace spacing divisor",
    " output device  0=screen 1=printer ",
    " form top ",
    " form left ",
    " form width ",
    " form height ",
    " normalizing divisor ",
    " timing line divisor ",
    " ending time of plot",
    nullptr,
    " graphics save option flag ",
    " graphics normalize flag",
    " area fill flag ",
    " inches per second ",
    " starting time of plot ",
    " state of clipping check box ",
    " percentage of clipping ",
    " foreground color value ",
    " background color value ",
    " font color value ",
    " place holder no value ",
    " place holder no value ",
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

// Stores the value of line `n` (1..22) where it belongs.
void applyline(Viewer& v, int n, const std::string& line) {
  DisplaySettings& s = v.settings;
  if (n == 10) {
    v.file.lastdir = line;
    return;
  }
  const double value = parsevalue(line);
  switch (n) {
    case 1: setsingle(value, s.tracespacing); break;
    case 2: r16(value, s.outdevice); break;
    case 3: setgeometry(value, v.geometry.top, false); break;
    case 4: setgeometry(value, v.geometry.left, false); break;
    case 5: setgeometry(value, v.geometry.width, true); break;
    case 6: setgeometry(value, v.geometry.height, true); break;
    case 7: setsingle(value, s.normdivisor); break;
    case 8: setsingle(value, s.timingdivisor); break;
    case 9: setsingle(value, s.endtime); break;
    case 11: r16(value, s.graphicssave); break;
    case 12: r16(value, s.normalize); break;
    case 13: r16(value, s.areafill); break;
    case 14: setsingle(value, s.ips); break;
    case 15: setsingle(value, s.starttime); break;
    case 16: r16(value, s.clipon); break;
    case 17: setsingle(value, s.clippct); break;
    case 18: r32(value, s.forecolor); break;
    case 19: r32(value, s.backcolor); break;
    case 20: r32(value, s.fontcolor); break;
    default: break;  // 21 and 22 hold no value
  }
}

bool usable(const DeviceMetrics& m) {
  return m.logpixelsx > 0 && m.logpixelsy > 0 && m.horzres > 0 && m.vertres > 0;
}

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
      for (int i = 1; i <= 22 && rtreadline(v, n, line); ++i) applyline(v, i, line);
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
  auto single = [&](int n, float value) { out += singletext(value) + " " + kComments[n] + crlf; };
  auto integer = [&](int n, int64_t value) { out += inttext(value) + " " + kComments[n] + crlf; };
  single(1, s.tracespacing);
  integer(2, s.outdevice);
  single(3, v.geometry.top);
  single(4, v.geometry.left);
  single(5, v.geometry.width);
  single(6, v.geometry.height);
  single(7, s.normdivisor);
  single(8, s.timingdivisor);
  single(9, s.endtime);
  // A folder name holding a line end would split line 10 and move every later
  // value to the wrong line; such a folder is not kept.
  if (v.file.lastdir.find_first_of("\r\n") == std::string::npos) out += v.file.lastdir;
  out += crlf;
  integer(11, s.graphicssave);
  integer(12, s.normalize);
  integer(13, s.areafill);
  single(14, s.ips);
  single(15, s.starttime);
  integer(16, s.clipon);
  single(17, s.clippct);
  integer(18, s.forecolor);
  integer(19, s.backcolor);
  integer(20, s.fontcolor);
  integer(21, v.inifile.closestatus);
  integer(22, v.inifile.closestatus);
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
