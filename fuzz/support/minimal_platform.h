// SPDX-License-Identifier: GPL-3.0-or-later
// A small platform for programs that drive the engine without a person: the
// fuzz targets and the benchmark. Message boxes are counted and answered by a
// rule (never with a button that ends the program), the open dialog answers
// with a preset path, text has fixed metrics and is not rasterised, the
// printer accepts everything and keeps nothing. No test framework, no Qt.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/platform.h"

namespace tarnell::harness {

// Every character 6 pixels wide, every line 13 pixels high; draws nothing.
class FixedMetricsText : public TextEngine {
 public:
  int textWidth(const FontSpec&, double, const std::string& text) override;
  int textHeight(const FontSpec&, double, const std::string& text) override;
  void drawText(DeviceContext&, const FontSpec&, double, int, int, const std::string&, uint32_t) override {}
};

// A printer that takes every call and keeps nothing.
class NullPrinter : public Printer {
 public:
  std::string deviceName() override { return "Print to PDF"; }
  std::string driverName() override { return "pdf"; }
  std::string port() override { return "FILE:"; }
  bool getProperty(PrinterProperty, int16_t& value) override {
    value = 1;
    return true;
  }
  bool setProperty(PrinterProperty, int16_t) override { return true; }
  DeviceMetrics metrics() override { return {600, 600, 4800, 6300}; }
  bool startDocument() override { return true; }
  bool drawPicture(const Picture&, int, int) override { return true; }
  bool bitBlt(const Picture&, int, int) override { return true; }
  bool stretchBlt(const Picture&, int, int) override { return true; }
  bool setPixel(int, int, uint32_t) override { return true; }
  bool newPage() override { return true; }
  bool endDocument() override { return true; }
};

class MinimalPlatform : public Platform {
 public:
  // The answer to a box; the default is the first button that neither ends
  // the program nor gives up a running command (OK, Yes, Retry), except in
  // the file routines' boxes, which are given up (Abort, Cancel, No).
  std::function<Answer(const MessageBoxSpec&)> answer;
  // Called on every yield.
  std::function<void()> onYield;
  // What the open dialog answers: this path, with its folder made current.
  std::string openpath;
  DeviceMetrics screen{96, 96, 1920, 1080};
  long boxes = 0;       // boxes shown
  std::string lastbox;  // the text of the last one
  long yields = 0;

  // The default answer rule, for callers that wrap it.
  static Answer firstButton(const MessageBoxSpec& box);

  Answer messageBox(const MessageBoxSpec& box) override;
  std::optional<std::string> inputBox(const std::string&, const std::string&, const std::string&) override {
    return std::nullopt;
  }
  FileDialogResult openFileDialog(const FileDialogSpec& request) override;
  FileDialogResult saveFileDialog(const FileDialogSpec&) override { return FileDialogResult{true}; }
  ColorDialogResult colorDialog(const std::string&, int32_t) override { return ColorDialogResult{true}; }
  FontDialogResult fontDialog(const std::string&, const FontSpec&, int32_t) override { return FontDialogResult{true}; }
  DeviceMetrics screenMetrics() override { return screen; }
  Printer& printer() override { return printer_; }
  std::vector<std::string> installedPrinters() override { return {"Print to PDF"}; }
  bool selectPrinter(const std::string& name) override { return name == "Print to PDF"; }
  PrintSetupResult printSetupDialog(const std::string&, const int16_t*) override { return {}; }
  TextEngine& textEngine() override { return text_; }
  uint32_t systemColor(int index) override { return index == 5 ? 0xFFFFFFFFu : 0xFF000000u; }
  void yield() override;
  void setBusy(bool) override {}
  void beep() override {}
  bool setClipboardImage(const Picture&) override { return true; }
  bool showHelp(const std::string&) override { return true; }
  [[noreturn]] void endProgram(int code) override { throw ProgramEnded{code}; }

 private:
  FixedMetricsText text_;
  NullPrinter printer_;
};

}  // namespace tarnell::harness
