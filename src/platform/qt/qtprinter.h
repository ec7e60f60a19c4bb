// The printers of the desktop platform: the installed printers (through Qt's
// print support) and the built-in "Print to PDF" printer.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"

class QWidget;

namespace tarnell::qt {

class PrinterSystem {
 public:
  virtual ~PrinterSystem() = default;
  virtual Printer& printer() = 0;
  virtual std::vector<std::string> installedPrinters() = 0;
  virtual bool selectPrinter(const std::string& name) = 0;
  virtual PrintSetupResult printSetupDialog(const std::string& devicename, const int16_t settings[7]) = 0;
  // Where the PDF printer writes without asking (the headless renderer); empty = ask.
  virtual void setPdfPath(const std::string& path) = 0;
};

// parent: the window that owns the print dialogs (may be null).
std::unique_ptr<PrinterSystem> makePrinterSystem(QWidget* parent);

}  // namespace tarnell::qt
