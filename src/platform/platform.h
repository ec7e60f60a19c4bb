// SPDX-License-Identifier: GPL-3.0-or-later
// The services a desktop gives the viewer, as the core calls them.
//
// The core never talks to a window system directly: every message box, dialog,
// device measurement, printer and clipboard call goes through these interfaces.
// The desktop program implements them on Qt (platform/qt); the tests use a
// scripted double (tests/support) that answers boxes from a queue and records
// them; the headless renderer has its own answering rules.
//
// Contract: no call throws, except Platform::endProgram in a double that has no
// process to end (it throws ProgramEnded so a test can see it). Texts are the
// program's 8-bit texts (Latin-1); paths are byte strings, kept as they are.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarnell {

struct DeviceContext;
class Picture;

// Message box buttons, as the program's boxes combine them.
enum class Buttons { OK, OKCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };
// Message box icons.
enum class Icon { None, Critical, Question, Exclamation, Information };
// The button that closed a box.
enum class Answer { OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

// The program title that a box without a title of its own shows.
inline constexpr const char* kAppTitle = "Tarnell";

// One message box: the whole of what the user sees.
struct MessageBoxSpec {
  std::string text;  // lines joined by CR LF
  Buttons buttons = Buttons::OK;
  Icon icon = Icon::None;
  std::string title;  // empty = the program title "Tarnell"
};

// The four reference-device figures that the plot geometry uses.
struct DeviceMetrics {
  int logpixelsx = 96;  // LOGPIXELSX: horizontal pixels per inch
  int logpixelsy = 96;  // LOGPIXELSY: vertical pixels per inch
  int horzres = 1920;   // HORZRES: width of the drawing surface in pixels
  int vertres = 1080;   // VERTRES: height of the drawing surface in pixels
};

// What the window manager adds around a top-level window's inner area, in
// pixels on each side (borders and the caption bar).
struct WindowFrame {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// A file dialog's settings (filter in the "Text|*.ext|..." form).
struct FileDialogSpec {
  std::string initialdir;
  std::string filter;
  int filterindex = 1;
  std::string title;
  std::string defaultext;
  std::string filename;  // preset file name (Save As keeps the last one)
};

// The result of a file dialog: cancelled, an error with the system's text, or a path.
struct FileDialogResult {
  bool cancelled = false;
  int error = 0;           // non-zero: an error other than cancel
  std::string errortext;   // the system's description of that error
  std::string path;        // the chosen path (may be empty)
  std::string currentdir;  // the chosen file's folder, which the dialog made current
  int filterindex = 0;     // the filter selected when the dialog closed (1 = the first; 0: not told)
};

// A font as the font dialog and the picture know it.
struct FontSpec {
  std::string name = "MS Sans Serif";
  double size = 7.8;  // points
  bool bold = true;
  bool italic = false;
  bool underline = false;
  bool strikeout = false;
};

// Colour and font dialogs answer with a value or nothing (cancel); error != 0 is
// an error other than cancel, shown by the caller as "Unexpected error".
struct ColorDialogResult {
  bool cancelled = false;
  int error = 0;
  std::string errortext;
  int32_t color = 0;  // 0x00BBGGRR
};
struct FontDialogResult {
  bool cancelled = false;
  int error = 0;
  std::string errortext;
  FontSpec font;
  int32_t color = 0;  // 0x00BBGGRR
};

// Text on a picture: measuring and drawing in the picture's current font at
// a resolution of ppi pixels per inch (a point of the font is ppi / 72
// pixels); ppi 0 is the engine's own resolution, the screen's.
// The Qt engine draws with QPainter into the picture's own raster; the test
// double uses fixed metrics so geometry tests are exact.
class TextEngine {
 public:
  virtual ~TextEngine() = default;
  virtual int textWidth(const FontSpec& font, double ppi, const std::string& text) = 0;
  virtual int textHeight(const FontSpec& font, double ppi, const std::string& text) = 0;
  // Draws text with its top-left corner at (x, y) in colour rgb (0xAARRGGBB).
  virtual void drawText(DeviceContext& dc, const FontSpec& font, double ppi, int x, int y, const std::string& text,
                        uint32_t rgb) = 0;
};

// The seven page properties of a printer, in the order of the printer state record.
enum class PrinterProperty { Orientation = 0, Copies, Duplex, ColorMode, PrintQuality, PaperBin, PaperSize };

// What a print-setup dialog answers: cancel, or a device name and the seven settings.
struct PrintSetupResult {
  bool cancelled = true;
  std::string devicename;
  int16_t settings[7] = {0, 0, 0, 0, 0, 0, 0};
};

// The current printer object.
class Printer {
 public:
  virtual ~Printer() = default;
  virtual std::string deviceName() = 0;
  virtual std::string driverName() = 0;
  virtual std::string port() = 0;
  // A property the printer does not support reads or sets as false.
  virtual bool getProperty(PrinterProperty p, int16_t& value) = 0;
  virtual bool setProperty(PrinterProperty p, int16_t value) = 0;
  virtual DeviceMetrics metrics() = 0;
  // Opens the print document and its first page when none is open; false = no document.
  virtual bool startDocument() = 0;
  // The three transfer methods, each of which can fail.
  virtual bool drawPicture(const Picture& picture, int width, int height) = 0;
  virtual bool bitBlt(const Picture& picture, int width, int height) = 0;
  virtual bool stretchBlt(const Picture& picture, int width, int height) = 0;
  virtual bool setPixel(int x, int y, uint32_t rgb) = 0;
  // Starts a new page (the page is begun only when something is drawn on it).
  virtual bool newPage() = 0;
  virtual bool endDocument() = 0;
};

// Thrown by a test double's endProgram, which has no process to end.
struct ProgramEnded {
  int code = 0;
};

// The encodings a picture can be exported in.
enum class PictureFormat { Png, Pdf };

// The platform as the core sees it.
class Platform {
 public:
  virtual ~Platform() = default;

  virtual Answer messageBox(const MessageBoxSpec& box) = 0;
  // An input box: the answer, or nothing when cancelled.
  virtual std::optional<std::string> inputBox(const std::string& prompt, const std::string& title,
                                              const std::string& defaulttext) = 0;
  virtual FileDialogResult openFileDialog(const FileDialogSpec& request) = 0;
  virtual FileDialogResult saveFileDialog(const FileDialogSpec& request) = 0;
  // The file (folder and name) a file dialog offers when its request names
  // none: what it kept from its last use; empty when it kept nothing.
  virtual std::string keptFileName() { return {}; }
  virtual ColorDialogResult colorDialog(const std::string& title, int32_t color) = 0;
  virtual FontDialogResult fontDialog(const std::string& title, const FontSpec& font, int32_t color) = 0;

  // Reference devices.
  virtual DeviceMetrics screenMetrics() = 0;
  virtual Printer& printer() = 0;
  virtual std::vector<std::string> installedPrinters() = 0;
  // Makes the installed printer of that name current; false when there is none.
  virtual bool selectPrinter(const std::string& name) = 0;
  virtual PrintSetupResult printSetupDialog(const std::string& devicename, const int16_t settings[7]) = 0;

  // The frame the window manager puts around the program's windows; all zero
  // where it is not known (no window shown yet, or no window manager).
  virtual WindowFrame windowFrame() { return {}; }

  virtual TextEngine& textEngine() = 0;
  // RGB (0xAARRGGBB) of the system colour with that index (window text = 8, ...).
  virtual uint32_t systemColor(int index) = 0;

  // Lets pending user-interface events run (the search's Stop, repaints).
  virtual void yield() = 0;
  // The hourglass pointer on or off.
  virtual void setBusy(bool busy) = 0;
  virtual void beep() = 0;
  // Puts the picture on the clipboard as a bitmap; false when that failed.
  virtual bool setClipboardImage(const Picture& picture) = 0;
  // The picture as the bytes of a PNG file, or of a one-page PDF whose page is
  // the picture at dpix x dpiy pixels per inch (true scale); empty when it
  // could not be encoded.
  virtual std::string encodePicture(const Picture&, PictureFormat, double /*dpix*/, double /*dpiy*/) { return {}; }
  // Opens the help manual at its contents; false when it could not be shown.
  virtual bool showHelp(const std::string& helpfile) = 0;
  // Ends the program at once; no further handlers run.
  [[noreturn]] virtual void endProgram(int code) = 0;
};

}  // namespace tarnell
