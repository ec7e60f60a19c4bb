// SPDX-License-Identifier: GPL-3.0-or-later
// A scripted platform for the core tests: message boxes are answered from a
// queue and recorded, dialogs answer from their own queues, text has fixed
// metrics, the printer keeps its pages in memory, yield runs a script.
#pragma once

#include <array>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "library/picture.h"
#include "platform/platform.h"

namespace tarnell::test {

// Text metrics: at the engine's own 96 pixels per inch every character 6
// pixels wide, every line 13 pixels high; at another resolution both scaled
// to it and rounded. Text is not rasterised; each draw is recorded instead.
class FixedTextEngine : public TextEngine {
 public:
  static constexpr int kCharWidth = 6;
  static constexpr int kLineHeight = 13;
  struct Draw {
    int x, y;
    std::string text;
    uint32_t rgb;
    double ppi = 0;
  };
  // A length of the engine's own resolution at ppi pixels per inch.
  static int scaled(int pixels, double ppi);
  int textWidth(const FontSpec&, double ppi, const std::string& text) override;
  int textHeight(const FontSpec&, double ppi, const std::string& text) override;
  void drawText(DeviceContext& dc, const FontSpec& font, double ppi, int x, int y, const std::string& text,
                uint32_t rgb) override;
  std::vector<Draw> draws;
};

// A printer that keeps what it is sent.
class MemoryPrinter : public Printer {
 public:
  struct Page {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;     // what was transferred, row by row
    int pixelsset = 0;                // setPixel calls (forced print)
    std::vector<uint32_t> setcolors;  // the colours of those calls, in order
  };
  std::string devicename = "Print to PDF";
  std::string drivername = "pdf";
  std::string portname = "FILE:";
  std::map<PrinterProperty, int16_t> properties{{PrinterProperty::Orientation, 1},    {PrinterProperty::Copies, 1},
                                                {PrinterProperty::Duplex, 1},         {PrinterProperty::ColorMode, 2},
                                                {PrinterProperty::PrintQuality, 600}, {PrinterProperty::PaperBin, 1},
                                                {PrinterProperty::PaperSize, 1}};
  std::vector<PrinterProperty> unsupported;  // reading or setting these fails
  DeviceMetrics devmetrics{600, 600, 4800, 6300};
  bool faildraw = false, failbitblt = false, failstretch = false, failstart = false;
  bool docopen = false;
  int documents = 0;        // documents ended
  std::vector<Page> pages;  // pages of the open or last document
  std::vector<std::string> calls;

  std::string deviceName() override { return devicename; }
  std::string driverName() override { return drivername; }
  std::string port() override { return portname; }
  bool getProperty(PrinterProperty p, int16_t& value) override;
  bool setProperty(PrinterProperty p, int16_t value) override;
  DeviceMetrics metrics() override { return devmetrics; }
  bool startDocument() override;
  bool drawPicture(const Picture& picture, int width, int height) override;
  bool bitBlt(const Picture& picture, int width, int height) override;
  bool stretchBlt(const Picture& picture, int width, int height) override;
  bool setPixel(int x, int y, uint32_t rgb) override;
  bool newPage() override;
  bool endDocument() override;

 private:
  bool transfer(const Picture& picture, int width, int height);
  bool pagepending_ = false;  // newPage asked; the page begins with the next drawing
};

class ScriptedPlatform : public Platform {
 public:
  ScriptedPlatform();

  // Answers for the next message boxes, in order. When the queue is empty a box
  // is answered with the button that gives up (Cancel, else No, else OK), so a
  // test never retries for ever.
  std::deque<Answer> answers;
  std::vector<MessageBoxSpec> boxes;              // every box shown
  std::deque<std::optional<std::string>> inputs;  // input box answers (nullopt = Cancel)
  std::vector<std::string> inputprompts;
  std::deque<FileDialogResult> opendialogs, savedialogs;
  std::vector<FileDialogSpec> opendialogspecs, savedialogspecs;
  std::string keptfile;  // what the file dialogs kept from their last use
  std::deque<ColorDialogResult> colordialogs;
  std::deque<FontDialogResult> fontdialogs;
  std::deque<PrintSetupResult> printsetups;
  struct PrintSetupCall {
    std::string devicename;
    std::array<int16_t, 7> settings;
  };
  std::vector<PrintSetupCall> printsetupcalls;  // what each setup dialog started from
  std::vector<std::string> selected;            // selectPrinter calls that succeeded
  // Metrics a printer takes when it is selected (default: unchanged).
  std::map<std::string, DeviceMetrics> printermetrics;
  DeviceMetrics screen{96, 96, 1920, 1080};
  WindowFrame frame;  // the window manager's frame (none by default, as offscreen)
  MemoryPrinter memprinter;
  std::vector<std::string> printers{"Print to PDF"};
  FixedTextEngine text;
  // Called on every yield with the number of yields so far (1, 2, ...).
  std::function<void(int)> onYield;
  int yields = 0;
  int beeps = 0;
  bool busy = false;
  int clipboardimages = 0;
  std::vector<std::string> helpshown;

  // The text of every box shown, in order.
  std::vector<std::string> boxtexts() const;

  Answer messageBox(const MessageBoxSpec& box) override;
  std::optional<std::string> inputBox(const std::string& prompt, const std::string& title,
                                      const std::string& defaulttext) override;
  FileDialogResult openFileDialog(const FileDialogSpec& request) override;
  FileDialogResult saveFileDialog(const FileDialogSpec& request) override;
  std::string keptFileName() override { return keptfile; }
  ColorDialogResult colorDialog(const std::string& title, int32_t color) override;
  FontDialogResult fontDialog(const std::string& title, const FontSpec& font, int32_t color) override;
  DeviceMetrics screenMetrics() override { return screen; }
  WindowFrame windowFrame() override { return frame; }
  Printer& printer() override { return memprinter; }
  std::vector<std::string> installedPrinters() override { return printers; }
  bool selectPrinter(const std::string& name) override;
  PrintSetupResult printSetupDialog(const std::string& devicename, const int16_t settings[7]) override;
  TextEngine& textEngine() override { return text; }
  uint32_t systemColor(int index) override;
  void yield() override;
  void setBusy(bool b) override { busy = b; }
  void beep() override { ++beeps; }
  // "PNG WxH" or "PDF WxH at DPIXxDPIY"; empty (as a failure) when encodefails.
  std::string encodePicture(const Picture& picture, PictureFormat format, double dpix, double dpiy) override;
  bool encodefails = false;
  bool setClipboardImage(const Picture&) override {
    ++clipboardimages;
    return true;
  }
  bool showHelp(const std::string& helpfile) override {
    helpshown.push_back(helpfile);
    return true;
  }
  [[noreturn]] void endProgram(int code) override { throw ProgramEnded{code}; }
};

}  // namespace tarnell::test
