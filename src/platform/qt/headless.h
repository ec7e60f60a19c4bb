// SPDX-License-Identifier: GPL-3.0-or-later
// The platform of the headless renderer: no windows and no person.
//
// Every message box is printed as one line "[message] TITLE: TEXT" (each CR LF
// of the text shown as " / ", a trailing one dropped) and answered with its
// first button, except the boxes of the file routines (title "File Error"),
// which are answered with the button that gives up, so that a run never
// retries for ever; when such a box offers only OK and the same error comes
// straight back, the run gives up with exit status 1. Input boxes and the
// colour, font and save dialogs are cancelled; the open dialog chooses the
// data file once. The screen is 1920 x 1080 pixels at the given resolution;
// text goes through the Qt text engine at that resolution; system colours
// come from a fixed palette; yield has nothing to run.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "platform/platform.h"
#include "platform/qt/encode.h"
#include "platform/qt/qtprinter.h"
#include "platform/qt/textengine.h"

namespace tarnell::qt {

// Text from outside (a file name, header text) made safe for one printed
// line: a backslash becomes \\, CR, LF and tab \r, \n and \t, any other
// control character (below 32, and 127) \xNN in hex; every other byte stays.
std::string escapecontrols(const std::string& text);

class HeadlessPlatform : public Platform {
 public:
  // out: where the message lines go; datafile: what the open dialog chooses.
  HeadlessPlatform(std::FILE* out, int dpi, std::string datafile);
  ~HeadlessPlatform() override;

  // The one-line form of a message box: its own lines (CR LF) joined by
  // " / ", every other control character escaped (see escapecontrols).
  static std::string messageline(const MessageBoxSpec& box);
  // The answer the renderer gives to a box (without the repeat rule).
  static Answer answerfor(const MessageBoxSpec& box);

  Answer messageBox(const MessageBoxSpec& box) override;
  std::optional<std::string> inputBox(const std::string& prompt, const std::string& title,
                                      const std::string& defaulttext) override;
  FileDialogResult openFileDialog(const FileDialogSpec& request) override;
  FileDialogResult saveFileDialog(const FileDialogSpec& request) override;
  ColorDialogResult colorDialog(const std::string& title, int32_t color) override;
  FontDialogResult fontDialog(const std::string& title, const FontSpec& font, int32_t color) override;
  DeviceMetrics screenMetrics() override;
  Printer& printer() override;
  std::vector<std::string> installedPrinters() override;
  bool selectPrinter(const std::string& name) override;
  PrintSetupResult printSetupDialog(const std::string& devicename, const int16_t settings[7]) override;
  TextEngine& textEngine() override { return text_; }
  uint32_t systemColor(int index) override;
  void yield() override {}
  void setBusy(bool) override {}
  void beep() override {}
  bool setClipboardImage(const Picture&) override { return false; }
  std::string encodePicture(const Picture& picture, PictureFormat format, double dpix, double dpiy) override {
    return qt::encodePicture(picture, format, dpix, dpiy);
  }
  bool showHelp(const std::string&) override { return false; }
  [[noreturn]] void endProgram(int code) override;

 private:
  std::FILE* out_;
  int dpi_;
  std::string datafile_;
  bool chosen_ = false;
  std::string lastfileerror_;  // the text of the previous box when it was a file error
  QtTextEngine text_;
  std::unique_ptr<PrinterSystem> printers_;
};

}  // namespace tarnell::qt
