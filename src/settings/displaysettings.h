// SPDX-License-Identifier: GPL-3.0-or-later
// The display settings record: every plot parameter, the reference-device
// metrics, and the settings machinery's own values.
#pragma once

#include <cstdint>
#include <string>

namespace tarnell {

struct DisplaySettings {
  float tracespacing = 10;      // pixels between trace columns on the reference device
  int16_t outdevice = 0;        // image reference device: 0 screen, 1 printer
  float normdivisor = 10;       // trace gain in dB
  float timingdivisor = 10000;  // timing-line interval in microseconds
  float endtime = 100;          // ms
  float starttime = 0;          // ms
  int16_t graphicssave = 1;
  int16_t normalize = 1;
  int16_t areafill = 1;
  float ips = 10;  // inches of image per second of record time
  int16_t clipon = 0;
  float clippct = 0;
  int32_t forecolor = 0;           // traces and lines, 0x00BBGGRR
  int32_t backcolor = 0x00FFFFFF;  // image background
  int32_t fontcolor = 0;           // annotation text
  float hmultiplier = 1;           // horizontal window multiplier 1..6 (not stored)
  int16_t scrolling = 0;           // "Scrolling" switch (not stored)
  // Reference-device metrics (not stored; measured).
  float dpix = 96;
  float dpi = 96;
  float devwidth = 1920;
  float devheight = 1080;
};

// The main window's position and size in twips, as the settings file carries it.
struct WindowGeometry {
  float top = 0;
  float left = 0;
  float width = 4740 + 120;   // client area 4740 x 3660 as created, plus frame
  float height = 3660 + 600;  // and caption/menu bar
};

// A settings file that was there at start but could not be read: the
// program holds defaults in place of its values, so it is never replaced.
struct UnreadFile {
  bool set = false;    // a file could not be read
  bool known = false;  // dev and ino name it; else only path does
  uint64_t dev = 0, ino = 0;
  std::string path;
};

// Values of the settings machinery that live as long as the program.
struct SettingsFileState {
  std::string ininame;      // name of the settings file as found on disk
  std::string startdir;     // current directory at start; the file lives here
  int16_t closestatus = 0;  // 0 = data file closed at exit, -1 = close failed
  UnreadFile unread;        // "Tarnell.ini", when it could not be read
  UnreadFile viewunread;    // "TarnellView.ini", when it could not be read
};

}  // namespace tarnell
