// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop platform: the core's platform services on Qt Widgets.
//
// Message boxes, input boxes and the common dialogs are Qt's own, owned by the
// window given to setOwner (the main window). Texts cross the boundary as
// Latin-1 with CR LF line breaks (see fromProgramText); paths as the file
// system's bytes. The file
// dialogs remember their folder and file between uses, as one dialog control
// does, and make the chosen file's folder the current directory.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

#include "platform/platform.h"
#include "platform/qt/encode.h"
#include "platform/qt/qtprinter.h"
#include "platform/qt/textengine.h"

class QColor;
class QFont;

namespace tarnell::qt {

// Program text (Latin-1, CR LF; UTF-8 when it is valid UTF-8, as the paths in
// it are) to a QString with plain line feeds, and back to Latin-1.
QString fromProgramText(const std::string& text);
std::string toProgramText(const QString& text);
// Paths as the file system's bytes.
QString fromPath(const std::string& path);
std::string toPath(const QString& path);

// A "Text|*.ext|Text|*.ext" filter as Qt's name filters ("Text (*.ext)").
QStringList nameFilters(const std::string& filter);
// The colour value 0x00BBGGRR as a QColor and back.
QColor toQColor(int32_t bgr);
int32_t fromQColor(const QColor& c);
// A program font as a QFont (at its point size) and back.
QFont toQFont(const FontSpec& font);
FontSpec fromQFont(const QFont& font);

class QtPlatform : public Platform {
 public:
  QtPlatform();
  ~QtPlatform() override;

  // The window that owns boxes and dialogs (the main window).
  void setOwner(QWidget* owner) { owner_ = owner; }
  QWidget* owner() const { return owner_; }
  // The help viewer, supplied by the windows.
  void setHelpViewer(std::function<bool(const std::string&)> viewer) { helpviewer_ = std::move(viewer); }
  // A file name the next open dialog answers at once without showing
  // (the file named on the command line).
  void presetOpenFile(const std::string& path) { presetopen_ = path; }
  QtTextEngine& qtTextEngine() { return *text_; }
  PrinterSystem& printerSystem();

  Answer messageBox(const MessageBoxSpec& box) override;
  std::optional<std::string> inputBox(const std::string& prompt, const std::string& title,
                                      const std::string& defaulttext) override;
  FileDialogResult openFileDialog(const FileDialogSpec& request) override;
  FileDialogResult saveFileDialog(const FileDialogSpec& request) override;
  std::string keptFileName() override;
  ColorDialogResult colorDialog(const std::string& title, int32_t color) override;
  FontDialogResult fontDialog(const std::string& title, const FontSpec& font, int32_t color) override;

  DeviceMetrics screenMetrics() override;
  // Measured on the owner window once the window manager has framed it.
  WindowFrame windowFrame() override;
  Printer& printer() override { return printerSystem().printer(); }
  std::vector<std::string> installedPrinters() override { return printerSystem().installedPrinters(); }
  bool selectPrinter(const std::string& name) override { return printerSystem().selectPrinter(name); }
  PrintSetupResult printSetupDialog(const std::string& devicename, const int16_t settings[7]) override {
    return printerSystem().printSetupDialog(devicename, settings);
  }

  TextEngine& textEngine() override { return *text_; }
  uint32_t systemColor(int index) override;

  void yield() override;
  void setBusy(bool busy) override;
  void beep() override;
  bool setClipboardImage(const Picture& picture) override;
  std::string encodePicture(const Picture& picture, PictureFormat format, double dpix, double dpiy) override {
    return qt::encodePicture(picture, format, dpix, dpiy);
  }
  bool showHelp(const std::string& helpfile) override;
  [[noreturn]] void endProgram(int code) override;

 private:
  FileDialogResult fileDialog(const FileDialogSpec& request, bool save);
  // The open dialog's answer for a preset file name.
  FileDialogResult presetanswer(const std::string& path, const std::string& defaultext);

  QPointer<QWidget> owner_;
  std::unique_ptr<QtTextEngine> text_;
  std::unique_ptr<PrinterSystem> printers_;
  std::function<bool(const std::string&)> helpviewer_;
  std::string presetopen_;
  QString lastdir_, lastfile_;  // what the file dialog keeps from its last use
  int64_t lastevents_ = 0;      // coarse clock (ms) when pending events last ran
  bool busy_ = false;
};

}  // namespace tarnell::qt
