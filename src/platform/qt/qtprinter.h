// SPDX-License-Identifier: GPL-3.0-or-later
// The printers of the desktop platform: the installed printers (through Qt's
// print support, CUPS on Linux) and the built-in "Print to PDF" printer.
//
// The PDF printer draws on a US Letter page with quarter-inch margins at 600
// pixels per inch: a drawing surface of 4800 x 6300 pixels, reported as such,
// so that a plot built for it has the right size on paper. It asks for the
// file name when a document starts, unless setPdfPath named one; a cancelled
// name means no document.
//
// Page property codes (the values of the printer state record):
//   orientation   1 portrait, 2 landscape
//   copies        1 and up
//   duplex        1 one-sided, 2 long edge, 3 short edge
//   colour mode   1 monochrome, 2 colour
//   print quality the resolution in pixels per inch
//   paper bin     1 upper, 2 lower, 3 middle, 4 manual, 5 envelope, 7 automatic,
//                 14 cassette (kept by the setup dialog; no printer here has it)
//   paper size    the usual paper numbers (1 Letter, 5 Legal, 9 A4, 8 A3, ...)
// A property the printer does not have fails on read and on write.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"

class QWidget;

namespace tarnell::qt {

// The built-in printer's device name.
inline constexpr const char* kPdfPrinterName = "Print to PDF";

class PrinterSystem {
 public:
  virtual ~PrinterSystem() = default;
  // The current printer; the same object for the whole run, whichever printer
  // it stands for.
  virtual Printer& printer() = 0;
  // The installed printers' names, then "Print to PDF".
  virtual std::vector<std::string> installedPrinters() = 0;
  // Makes the printer of that name current; false (nothing changed) when there is none.
  virtual bool selectPrinter(const std::string& name) = 0;
  // The Print Setup dialog: starts from the given printer name and the seven
  // page settings (in the order of the printer state record); answers a
  // device name and seven settings, or cancelled.
  virtual PrintSetupResult printSetupDialog(const std::string& devicename, const int16_t settings[7]) = 0;
  // Where the PDF printer writes without asking (the headless renderer); empty = ask.
  virtual void setPdfPath(const std::string& path) = 0;
  // Who tells the user that a PDF could not be written (which file and why);
  // the old file is then kept as it was.
  virtual void setFailureReport(std::function<void(const std::string& path, const std::string& reason)> report) = 0;
};

// Which printer is current at first.
enum class FirstPrinter {
  SystemDefault,  // the system's default printer, "Print to PDF" when there is none
  Pdf,            // "Print to PDF" (runs without windows, reproducible metrics)
};

// The message box that tells that the PDF at path could not be written, and why.
MessageBoxSpec pdfFailureBox(const std::string& path, const std::string& reason);

// parent: the window that owns the print dialogs (may be null).
std::unique_ptr<PrinterSystem> makePrinterSystem(QWidget* parent, FirstPrinter first = FirstPrinter::SystemDefault);

}  // namespace tarnell::qt
