// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>

#include "output/printdialog.h"
#include "support/scripted_platform.h"
#include "viewer.h"

using namespace tarnell;
using P = PrinterProperty;

namespace {

// Checks how printer settings move between the program and a scripted printer. saveprinter reads
// seven properties into a record, restoreprinter writes them back, and fileprintsetup runs both
// around the setup dialog. The fixture saves the printer's state first, because the dialog is
// expected to start from that saved record. Tests queue a dialog result before calling
// fileprintsetup, then compare the printer's call log, its properties, the saved record and the
// reference device's measurements.
struct CountingHooks : WindowHooks {
  int layouts = 0;
  void resizeLayout() override { ++layouts; }
};

// p is declared before v and printer because both are bound to it when the fixture is built.
struct SetupFixture : ::testing::Test {
  test::ScriptedPlatform p;
  Viewer v{p};
  test::MemoryPrinter& printer = p.memprinter;
  CountingHooks hooks;

  SetupFixture() {
    v.hooks = &hooks;
    p.printers = {"Print to PDF", "Plotter", "Laser 5"};
    p.printermetrics["Laser 5"] = {300, 300, 2400, 3150};
    saveprinter(v, v.printerstate);  // as the main window's load does
  }

  // Cell i holds the property whose enum value is i: orientation, copies, duplex, colour, quality,
  // bin, size. All seven cells are filled, so the result can be compared directly with a saved
  // record.
  PrinterStateRecord printersettings() {
    PrinterStateRecord r{};
    for (int i = 0; i < 7; ++i) r[i] = printer.properties[static_cast<P>(i)];
    return r;
  }
  // The properties set, as "set <index>=<value>", in order.
  std::vector<std::string> sets() const {
    std::vector<std::string> s;
    for (const auto& c : printer.calls)
      if (c.rfind("set ", 0) == 0) s.push_back(c);
    return s;
  }
  // The settings are given in the record's index order, not in the order in which the dialog's
  // choice is applied.
  static PrintSetupResult choose(const std::string& name, std::array<int16_t, 7> settings) {
    PrintSetupResult r;
    r.cancelled = false;
    r.devicename = name;
    std::copy(settings.begin(), settings.end(), r.settings);
    return r;
  }
};

}  // namespace

TEST_F(SetupFixture, SavePrinterReadsTheSevenPropertiesAndLeavesUnreadableCellsAlone) {
  printer.properties = {{P::Orientation, 2},     {P::Copies, 3},   {P::Duplex, 2},   {P::ColorMode, 1},
                        {P::PrintQuality, 1200}, {P::PaperBin, 7}, {P::PaperSize, 9}};
  printer.unsupported = {P::Duplex, P::PaperBin};
  PrinterStateRecord r{};
  // 42 marks the duplex cell, so the test can tell a cell left alone from one that was cleared.
  // The bin cell, also unreadable, starts empty and must stay empty.
  r[2] = 42;
  saveprinter(v, r);
  EXPECT_EQ(r, (PrinterStateRecord{2, 3, 42, 1, 1200, std::nullopt, 9}));
}

TEST_F(SetupFixture, RestorePrinterSetsTheCellsInOrderSkippingWhatThePrinterRejects) {
  printer.calls.clear();
  printer.unsupported = {P::Duplex};
  PrinterStateRecord r{2, 4, 2, 1, 300, std::nullopt, 5};
  restoreprinter(v, r);
  EXPECT_EQ(sets(), (std::vector<std::string>{"set 0=2", "set 1=4", "set 3=1", "set 4=300", "set 5=0", "set 6=5"}))
      << "an empty cell gives 0";
  // The record asked for 2, but the rejected property keeps the value it had.
  EXPECT_EQ(printer.properties[P::Duplex], 1);
}

TEST_F(SetupFixture, CancelInPrintSetupChangesNothingAndSavesThePrinterAsItIs) {
  // A setting changed behind the program's back is put back before the dialog.
  printer.properties[P::Orientation] = 2;
  // The record still holds orientation 1 while the printer now says 2, so the dialog must be given
  // 1.
  PrinterStateRecord before = v.printerstate;
  fileprintsetup(v);
  ASSERT_EQ(p.printsetupcalls.size(), 1u);
  EXPECT_EQ(p.printsetupcalls[0].devicename, "Print to PDF");
  EXPECT_EQ(p.printsetupcalls[0].settings, (std::array<int16_t, 7>{1, 1, 1, 2, 600, 1, 1}))
      << "the dialog starts from the saved settings";
  EXPECT_EQ(printer.devicename, "Print to PDF");
  EXPECT_TRUE(p.selected.empty());
  EXPECT_EQ(v.printerstate, before);
  EXPECT_EQ(v.printerstate, printersettings());
  // The layout runs once even though the dialog was cancelled.
  EXPECT_EQ(hooks.layouts, 1);
}

TEST_F(SetupFixture, ChoosingAnotherPrinterSelectsItAndAppliesTheSettingsInTheDialogsOrder) {
  v.settings.outdevice = 1;
  // The name differs from the installed "Laser 5" in case only, and the installed spelling is the
  // one selected.
  p.printsetups.push_back(choose("laser 5", {2, 3, 2, 1, 300, 4, 5}));
  printer.calls.clear();
  fileprintsetup(v);
  EXPECT_EQ(p.selected, std::vector<std::string>{"Laser 5"});
  EXPECT_EQ(printer.devicename, "Laser 5");
  std::vector<std::string> s = sets();
  // restoreprinter, then the choice (copies, duplex, orientation, quality,
  // colour, size, bin), then restoreprinter of the new state.
  ASSERT_EQ(s.size(), 21u);
  // The 21 calls are three passes of seven, so offsets 7 to 13 are the middle pass, the dialog's
  // choice.
  EXPECT_EQ(std::vector<std::string>(s.begin() + 7, s.begin() + 14),
            (std::vector<std::string>{"set 1=3", "set 2=2", "set 0=2", "set 4=300", "set 3=1", "set 6=5", "set 5=4"}));
  EXPECT_EQ(v.printerstate, (PrinterStateRecord{2, 3, 2, 1, 300, 4, 5}));
  // The plot is now built for the new printer.
  EXPECT_EQ(v.settings.dpix, 300);
  EXPECT_EQ(v.settings.dpi, 300);
  EXPECT_EQ(v.settings.devwidth, 2400);
  EXPECT_EQ(v.settings.devheight, 3150);
  EXPECT_EQ(hooks.layouts, 1);
}

TEST_F(SetupFixture, TheChosenNameDecidesWhichPrinterBecomesCurrent) {
  struct Case {
    const char* name;
    // A std::string built with an explicit length can hold a NUL: "plotter", the NUL and "xx" make
    // 10 characters. A plain C string would end at the NUL before the code under test saw it.
    std::string chosen;
    std::vector<std::string> installed;
    // Selections in the order they are made; with several matches the last one stays current.
    std::vector<std::string> selected;
    std::string current;
  };
  const Case cases[] = {
      {"the current printer in other case is not searched",
       "PRINT TO pdf",
       {"Print to PDF", "Plotter"},
       {},
       "Print to PDF"},
      {"a name without a match keeps the current printer", "Nowhere", {"Print to PDF", "Plotter"}, {}, "Print to PDF"},
      {"an empty name keeps the current printer", "", {"Print to PDF", "Plotter"}, {}, "Print to PDF"},
      {"the name ends at a NUL", std::string("plotter\0xx", 10), {"Print to PDF", "Plotter"}, {"Plotter"}, "Plotter"},
      {"a name starting with NUL is empty",
       std::string("\0Plotter", 8),
       {"Print to PDF", "Plotter"},
       {},
       "Print to PDF"},
      {"every match is selected in turn", "lab", {"Lab", "Print to PDF", "LAB"}, {"Lab", "LAB"}, "LAB"},
      {"a long name is taken whole",
       std::string(40, 'Q'),
       {"Print to PDF", std::string(40, 'Q')},
       {std::string(40, 'Q')},
       std::string(40, 'Q')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new platform and viewer for each case keep the selections of one case out of the next.
    test::ScriptedPlatform q;
    Viewer w{q};
    q.printers = c.installed;
    q.printsetups.push_back(choose(c.chosen, {2, 1, 1, 2, 600, 1, 1}));
    fileprintsetup(w);
    EXPECT_EQ(q.selected, c.selected);
    EXPECT_EQ(q.memprinter.devicename, c.current);
    EXPECT_EQ(q.memprinter.properties[P::Orientation], 2) << "the page settings are applied either way";
  }
}

TEST_F(SetupFixture, APropertyThePrinterRejectsIsSkippedAndTheOthersAreApplied) {
  printer.unsupported = {P::Duplex};
  p.printsetups.push_back(choose("Print to PDF", {2, 5, 2, 1, 1200, 3, 9}));
  fileprintsetup(v);
  EXPECT_EQ(printer.properties[P::Copies], 5);
  EXPECT_EQ(printer.properties[P::Duplex], 1);
  EXPECT_EQ(printer.properties[P::PaperSize], 9);
  EXPECT_EQ(printer.properties[P::PaperBin], 3);
  // The fixture saved duplex as 1 while it was still readable. The chosen 2 is rejected and the
  // later save cannot read the property, so 1 remains.
  EXPECT_EQ(v.printerstate[2], std::optional<int16_t>(1)) << "the unread cell keeps its value";
}

TEST_F(SetupFixture, PrintSetupMeasuresTheReferenceDeviceThatOutdeviceNames) {
  struct Case {
    int16_t outdevice;
    DeviceMetrics printer;
    // dpix is the horizontal resolution and dpi the vertical, hence 120 and 110 for the screen.
    float dpix, dpi, devwidth, devheight;
  };
  // Screen 120/110 dpi 2560 x 1440; 7 = not measured. A printer that reports
  // no size (or no resolution) is replaced by the screen, as at the start.
  const DeviceMetrics laser{600, 600, 4800, 6300};
  // Device 1 is the printer, 0 the screen, and 7 leaves the four values as they were. When either
  // the size or the resolution is zero, all four values come from the screen: 600 dpi with no size
  // gives 120 and 110, not 600.
  const Case cases[] = {{1, laser, 600, 600, 4800, 6300},
                        {0, laser, 120, 110, 2560, 1440},
                        {7, laser, 1, 2, 3, 4},
                        {1, {600, 600, 0, 0}, 120, 110, 2560, 1440},
                        {1, {0, 0, 4800, 6300}, 120, 110, 2560, 1440}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.outdevice << " " << c.printer.horzres << " " << c.printer.logpixelsy);
    test::ScriptedPlatform q;
    Viewer w{q};
    q.screen = {120, 110, 2560, 1440};
    q.memprinter.devmetrics = c.printer;
    w.settings.outdevice = c.outdevice;
    // Four different starting values show both a measurement that was skipped and fields that were
    // swapped.
    w.settings.dpix = 1;
    w.settings.dpi = 2;
    w.settings.devwidth = 3;
    w.settings.devheight = 4;
    q.printsetups.push_back(choose("Print to PDF", {1, 1, 1, 2, 600, 1, 1}));
    fileprintsetup(w);
    EXPECT_EQ(w.settings.dpix, c.dpix);
    EXPECT_EQ(w.settings.dpi, c.dpi);
    EXPECT_EQ(w.settings.devwidth, c.devwidth);
    EXPECT_EQ(w.settings.devheight, c.devheight);
  }
}

TEST_F(SetupFixture, PrintSetupEndsThePrinterDocumentAndThenPutsTheSavedSettingsBack) {
  // No dialog result is queued, so this run is a cancel with a document open.
  ASSERT_TRUE(printer.startDocument());
  fileprintsetup(v);
  EXPECT_FALSE(printer.docopen);
  auto end = std::find(printer.calls.begin(), printer.calls.end(), "endDocument");
  // Stops the test here if the call is absent, since end + 1 below would step past the end of the
  // log.
  ASSERT_NE(end, printer.calls.end());
  // Comparing the whole rest of the log shows that the restore comes after the document ends, and
  // that a cancel makes one pass of seven, not three.
  EXPECT_EQ(std::vector<std::string>(end + 1, printer.calls.end()),
            (std::vector<std::string>{"set 0=1", "set 1=1", "set 2=1", "set 3=2", "set 4=600", "set 5=1", "set 6=1"}));
}
