// SPDX-License-Identifier: GPL-3.0-or-later
// The saved printer settings and Print Setup.
//
// The current printer is whatever the platform's printer() returns at the
// moment of each call: choosing another printer replaces it, so no reference
// to it is kept across a selection. Page properties a printer does not
// support fail on read and on write; every routine here skips them silently.
#include "output/printdialog.h"

#include <cctype>

#include "settings/settings.h"
#include "viewer.h"

namespace tarnell {

namespace {

constexpr PrinterProperty kRecordOrder[7] = {
    PrinterProperty::Orientation,  PrinterProperty::Copies,   PrinterProperty::Duplex,   PrinterProperty::ColorMode,
    PrinterProperty::PrintQuality, PrinterProperty::PaperBin, PrinterProperty::PaperSize};

// The order in which a setup dialog's choice is applied to the printer.
constexpr PrinterProperty kApplyOrder[7] = {
    PrinterProperty::Copies,    PrinterProperty::Duplex,    PrinterProperty::Orientation, PrinterProperty::PrintQuality,
    PrinterProperty::ColorMode, PrinterProperty::PaperSize, PrinterProperty::PaperBin};

std::string upper(const std::string& s) {
  std::string u = s;
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

}  // namespace

void saveprinter(Viewer& v, PrinterStateRecord& record) {
  for (int i = 0; i < 7; ++i) {
    int16_t value = 0;
    if (v.platform.printer().getProperty(kRecordOrder[i], value)) record[i] = value;
  }
}

void restoreprinter(Viewer& v, const PrinterStateRecord& record) {
  for (int i = 0; i < 7; ++i) v.platform.printer().setProperty(kRecordOrder[i], record[i].value_or(0));
}

void showprinter(Viewer& v) {
  // The dialog starts from the current printer's name and page settings; a
  // setting the printer cannot tell starts as 0.
  int16_t settings[7] = {0, 0, 0, 0, 0, 0, 0};
  for (int i = 0; i < 7; ++i) v.platform.printer().getProperty(kRecordOrder[i], settings[i]);
  PrintSetupResult r = v.platform.printSetupDialog(v.platform.printer().deviceName(), settings);
  if (r.cancelled) return;

  // The chosen name is the text up to a NUL, compared in upper case. Every
  // installed printer of that name is made current in turn (with unique names,
  // the one match); with no match the current printer stays.
  std::string chosen = upper(r.devicename.substr(0, r.devicename.find('\0')));
  if (!chosen.empty() && upper(v.platform.printer().deviceName()) != chosen)
    for (const std::string& name : v.platform.installedPrinters())
      if (upper(name) == chosen) v.platform.selectPrinter(name);

  v.platform.yield();
  for (PrinterProperty p : kApplyOrder) v.platform.printer().setProperty(p, r.settings[static_cast<int>(p)]);
}

void fileprintsetup(Viewer& v) {
  restoreprinter(v, v.printerstate);
  showprinter(v);
  saveprinter(v, v.printerstate);

  // The reference device follows the choice: a plot built for the printer is
  // built for the printer now current.
  // A printer that reports no size is replaced by the screen, as at the start.
  const DisplaySettings& s = v.settings;
  if (s.outdevice == 0 || s.outdevice == 1) measuredevice(v);
  if (v.hooks) v.hooks->resizeLayout();

  v.platform.printer().endDocument();
  restoreprinter(v, v.printerstate);
}

}  // namespace tarnell
