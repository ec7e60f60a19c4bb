// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/viewsettings.h"

#include <charconv>
#include <iterator>
#include <sstream>

#include "data/fileapi.h"
#include "library/replacefile.h"
#include "plot/zoom.h"
#include "settings/settings.h"
#include "viewer.h"

namespace tarnell {

namespace {

constexpr size_t kMostBytes = 64 * 1024;  // a larger file is not ours
constexpr int kMostFilters = 100;         // a file type further down no dialog lists

// The position in this table is the number kept in ViewSettings::colormap, while the file holds
// the word. kColormapCount bounds both the lookup and the search, so a new name needs both
// changed.
const char* kColormaps[] = {"grey", "bwr", "viridis", "seismic"};
constexpr int16_t kColormapCount = 4;

// The whole text as one int in [lo, hi].
bool toint(const std::string& text, int lo, int hi, int& out) {
  // from_chars takes no leading blank or plus sign, and p must reach the end, so "100 " is
  // refused. out is set only on success, which lets callers pass a field holding its default.
  int n = 0;
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, n);
  if (ec != std::errc() || p != end || n < lo || n > hi) return false;
  out = n;
  return true;
}

// Left and top may be negative, down to -1000000; width and height start at 0. The four numbers
// gather in f first, so a bad one leaves out's old place whole.
bool toplace(const std::string& text, WindowPlace& out) {
  int f[4];
  std::istringstream in(text);
  std::string part;
  for (int i = 0; i < 4; ++i) {
    if (!std::getline(in, part, ',') || !toint(part, i < 2 ? -1000000 : 0, 1000000, f[i])) return false;
  }
  // A fifth part refuses the line, as in "1,2,3,4,5". A lone comma after the fourth number passes,
  // because getline then finds nothing more to read.
  if (std::getline(in, part, ',')) return false;
  out = {f[0], f[1], f[2], f[3]};
  return true;
}

// The whole text as one finite double in (lo, hi].
bool todouble(const std::string& text, double lo, double hi, double& out) {
  double x = 0;
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, x);
  // from_chars also reads "nan" and "inf". The negated comparisons refuse a NaN, for which every
  // comparison is false, and hi stops infinity. lo itself is outside the range, so "agc=0" changes
  // nothing.
  if (ec != std::errc() || p != end || !(x > lo) || !(x <= hi)) return false;
  out = x;
  return true;
}

// A number in its shortest form that reads back to the same double.
std::string numbertext(double x) {
  char buf[64];
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, x);
  return ec == std::errc() ? std::string(buf, p) : "0";
}

}  // namespace

// Writes the form parseviewsettings reads back. The first five lines are always present; an option
// that is off is left out, and the reader's default then stands for it.
std::string viewsettingstext(const ViewSettings& s) {
  const WindowPlace& h = s.headers;
  std::string out;
  out += "zoom=" + std::to_string(s.zoom) + "\n";
  out += std::string("density=") + (s.density ? "1" : "0") + "\n";
  // A number outside the table is written as grey rather than used as an index past its end.
  out += std::string("colormap=") + kColormaps[s.colormap >= 0 && s.colormap < kColormapCount ? s.colormap : 0] + "\n";
  out += "headers=" + std::to_string(h.left) + "," + std::to_string(h.top) + "," + std::to_string(h.width) + "," +
         std::to_string(h.height) + "\n";
  out += "openfilter=" + std::to_string(s.openfilter) + "\n";
  const DisplayProcessing& p = s.proc;
  if (p.agcms > 0) out += "agc=" + numbertext(p.agcms) + "\n";
  if (p.tpower > 0) out += "tpow=" + numbertext(p.tpower) + "\n";
  if (p.balance) out += "balance=1\n";
  if (p.reverse) out += "reverse=1\n";
  if (p.pclip > 0) out += "pclip=" + numbertext(p.pclip) + "\n";
  if (s.colorbar) out += "colorbar=1\n";
  if (s.overlay) out += "overlay=1\n";
  return out;
}

// Starts from the defaults and lets each line change only its own field. With a repeated key the
// last valid value wins: "zoom=100" followed by "zoom=abc" keeps 100.
ViewSettings parseviewsettings(const std::string& text) {
  ViewSettings s;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    // getline splits at "\n" only. A "\r" left on the value would make the number checks and the
    // colour map comparison fail.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    int n = 0;
    // A value that fails its check falls through the remaining branches, none of which matches the
    // key, so the field stays as it was.
    if (key == "zoom" && toint(value, kZoomLeast, kZoomMost, n)) {
      s.zoom = n;
    } else if (key == "density" && toint(value, 0, 1, n)) {
      s.density = n == 1;
    } else if (key == "colormap") {
      for (int16_t k = 0; k < kColormapCount; ++k)
        if (value == kColormaps[k]) s.colormap = k;
    } else if (key == "headers") {
      toplace(value, s.headers);
    } else if (key == "agc") {
      todouble(value, 0, 100000, s.proc.agcms);
    } else if (key == "tpow") {
      todouble(value, 0, 4, s.proc.tpower);
    } else if (key == "pclip") {
      todouble(value, 0, 100, s.proc.pclip);
    } else if ((key == "balance" || key == "reverse" || key == "colorbar" || key == "overlay") &&
               toint(value, 0, 1, n)) {
      // The condition has already limited key to four names, so the last alternative can only be
      // overlay.
      bool& flag = key == "balance"    ? s.proc.balance
                   : key == "reverse"  ? s.proc.reverse
                   : key == "colorbar" ? s.colorbar
                                       : s.overlay;
      flag = n == 1;
    } else if (key == "openfilter" && toint(value, 1, kMostFilters, n)) {
      s.openfilter = n;
    }
  }
  return s;
}

// Depends on startdir, which readsettings fills in, so that must run first. A folder already
// ending in "/", such as the root, gets no second slash.
std::string viewsettingspath(const Viewer& v) {
  const std::string& dir = v.inifile.startdir;
  if (dir.empty()) return kViewIniName;
  return dir.back() == '/' ? dir + kViewIniName : dir + "/" + kViewIniName;
}

// Resets v.view and the unread mark before looking at the file, so every early return leaves the
// defaults in force.
void readviewsettings(Viewer& v) {
  const std::string path = viewsettingspath(v);
  v.view = ViewSettings{};
  v.inifile.viewunread = {};
  // Only a regular file holds settings: nothing there, a folder or a pipe of
  // that name gives the defaults without a word. A read error is told with the
  // file routines' message (Yes reads again), and the file is then kept.
  const int kind = v.files.calls->kind(path);
  if (kind == 0 || kind == 2 || kind == 3) return;
  for (;;) {
    const auto n = static_cast<int16_t>(fileopener(v, path, 2));
    if (n == 0) {
      markunread(v.inifile.viewunread, path);
      return;
    }
    // text is declared inside the loop, so a repeated read starts empty. Reading stops once text
    // passes kMostBytes, and such a text is not parsed below.
    std::string text, line;
    while (text.size() <= kMostBytes && rtreadline(v, n, line, kMostBytes + 1, [] {})) text += line + "\n";
    // The error is asked for before rtclose, while n still stands for the open file.
    const int err = rterror(v, n);
    rtclose(v, n);
    if (err == 0) {
      if (text.size() <= kMostBytes) v.view = parseviewsettings(text);
      return;
    }
    if (reportfileerror(v, err) != 0) {
      markunread(v.inifile.viewunread, path);
      return;
    }
  }
}

// Does not look at the unread mark; writeviewsettingsforexit checks it before calling here.
int writeviewsettings(const Viewer& v, std::string* reason) {
  return replacefile(viewsettingspath(v), viewsettingstext(v.view), reason);
}

std::string writeviewsettingsforexit(Viewer& v) {
  if (isunread(v.inifile.viewunread, viewsettingspath(v))) return {};  // its values are not held
  std::string reason;
  if (writeviewsettings(v, &reason) == 0) return {};
  return "The view settings file " + viewsettingspath(v) + " could not be written:" + crlf + reason;
}

void writeviewsettingsatexit(Viewer& v) {
  const std::string failure = writeviewsettingsforexit(v);
  if (failure.empty()) return;
  v.msgtext = failure;
  v.show(Buttons::OK, Icon::Exclamation, "Tarnell");
}

}  // namespace tarnell
