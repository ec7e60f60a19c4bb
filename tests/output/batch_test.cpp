// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "data/history.h"
#include "library/lowfile.h"
#include "output/batch.h"
#include "plot/plotfixture.h"
#include "support/scripted_platform.h"
#include "viewer.h"

using namespace tarnell;

namespace {

// Batch printing is checked at two levels here: the dialog's form on a bare viewer, and complete
// runs whose pages are collected by a memory printer. The form tests hand viewbatchcommand a
// filled form and a button number, 1 to begin and 0 to cancel, then look at the batch state or
// load the form again. The run tests open a file of gathers, call begin and then runbatch, in that
// order, because the run depends on the flag, range and file position that begin leaves in the
// viewer. Each viewer is built from a scripted platform, which records boxes and printer calls.
struct BatchFixture : ::testing::Test {
  test::ScriptedPlatform p;
  Viewer v{p};

  // The range goes in as raw text, just as a user would type it, so the command's own number
  // parsing is part of what is tested.
  BatchForm form(const std::string& from, const std::string& to, int history = 0) {
    BatchForm f;
    f.text1[0] = from;
    f.text1[1] = to;
    f.check1 = history;
    return f;
  }
};

}  // namespace

TEST_F(BatchFixture, TheFormOpensWithTheLastRangeUsedAndHistoryUnchecked) {
  BatchForm f = viewbatchload(v);
  // Numbers are shown with a leading blank, and the command must accept that form again, since an
  // untouched dialog sends it straight back.
  EXPECT_EQ(f.text1[0], " 0");
  EXPECT_EQ(f.text1[1], " 32767");
  EXPECT_EQ(f.check1, 0);

  v.file.datafile = -1;  // the range is kept even when no batch can start
  viewbatchcommand(v, form("12", "40", 1), 1);
  f = viewbatchload(v);
  EXPECT_EQ(f.text1[0], " 12");
  EXPECT_EQ(f.text1[1], " 40");
  // The form above was sent with history ticked, so a 0 here shows that the tick is not carried
  // over to the next opening.
  EXPECT_EQ(f.check1, 0);
}

TEST_F(BatchFixture, CancelBatchClearsTheFlagsAndKeepsTheRange) {
  // The state differs from the form in every value, so the checks can tell a kept 5 to 9 from a
  // wrongly stored 100 to 200.
  v.batch.batchfrom = 5;
  v.batch.batchto = 9;
  v.batch.batchhistory = 1;
  v.file.datafile = 3;
  viewbatchcommand(v, form("100", "200", 1), 0);
  EXPECT_FALSE(v.batch.batchflag);
  EXPECT_EQ(v.batch.batchhistory, 0);
  EXPECT_EQ(v.batch.batchfrom, 5);
  EXPECT_EQ(v.batch.batchto, 9);
}

TEST_F(BatchFixture, BeginBatchTakesTheLeadingNumberOfEachTextClampedToTheRecordRange) {
  struct Case {
    std::string text;
    float value;
  };
  // Parsing stops at the first character that cannot belong to a number: "12abc" gives 12, and
  // "abc" or an empty text gives 0. Exponents count, so "1E3" is 1000 while "1e9" is cut to 32767.
  // Fractions are kept, which is why the expected value is a float.
  const Case cases[] = {{"-5", 0},  {"99999", 32767}, {"32767", 32767}, {"12abc", 12}, {"", 0},
                        {"  7", 7}, {"abc", 0},       {"1E3", 1000},    {"2.5", 2.5f}, {"1e9", 32767}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A fresh state for each row keeps a value stored by the row before from passing the check.
    v.batch = BatchState{};
    viewbatchcommand(v, form(c.text, c.text), 1);
    EXPECT_EQ(v.batch.batchfrom, c.value);
    EXPECT_EQ(v.batch.batchto, c.value);
  }
}

TEST_F(BatchFixture, BeginBatchSetsTheFlagsOnlyWithAUsableDataFile) {
  struct Case {
    int32_t datafile;
    bool batch;
  };
  // Negative: the last open failed; 0: no file was ever opened.
  for (Case c : {Case{-1, false}, Case{0, false}}) {
    SCOPED_TRACE(c.datafile);
    v.file.datafile = c.datafile;
    viewbatchcommand(v, form("3", "1", 1), 1);
    EXPECT_EQ(v.batch.batchflag, c.batch);
    // The form asked for history, but without a batch the request must not stay set.
    EXPECT_EQ(v.batch.batchhistory, 0);
    EXPECT_EQ(v.batch.batchfrom, 3) << "a from above to is accepted";
    EXPECT_EQ(v.batch.batchto, 1);
  }
}

TEST_F(BatchFixture, BeginBatchRewindsTheDataFile) {
  std::string path = ::testing::TempDir() + "batch_rewind.dat";
  {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("0123456789", f);
    std::fclose(f);
  }
  v.file.datafile = lopen(path, kOpenReadShared);
  ASSERT_GT(v.file.datafile, 0);
  char bytes[4];
  // Reading four bytes moves the file to offset 4, so that a missing rewind would show.
  ASSERT_EQ(lread(v.file.datafile, bytes, 4), 4);
  viewbatchcommand(v, form("0", "32767"), 1);
  EXPECT_TRUE(v.batch.batchflag);
  // A move of 0 from the current position (origin 1) only reports where the file stands.
  EXPECT_EQ(llseek(v.file.datafile, 0, 1), 0);
  lclose(v.file.datafile);
  std::remove(path.c_str());
}

namespace {

// A batch over a file of CDP gathers, built for the memory printer so that
// Print asks nothing.
struct BatchRun : test::PlotTest {
  // An alias for the platform's printer, so it shows whatever the viewer prints during a run.
  test::MemoryPrinter& printer = platform.memprinter;

  BatchRun() {
    // With the picture scaled to the printer, and gathers drawn at its size, neither the scale
    // question nor the size questions come up in a run.
    v.settings.outdevice = 1;
    v.settings.devwidth = 4800;
    v.settings.devheight = 6300;
    // These are the saved page settings; the orientation of 2 that expectEnded looks for comes
    // from here.
    v.printerstate = {2, 1, 1, 2, 600, 1, 1};
  }
  // Starts a batch on the file already opened by the test. The assertion at the end returns from
  // this function only, so a test goes on to its own checks after a failure.
  void begin(const std::string& from, const std::string& to, int history = 0) {
    BatchForm f;
    f.text1[0] = from;
    f.text1[1] = to;
    f.check1 = history;
    llseek(v.file.datafile, 240, 0);  // wherever the last plot left the file
    viewbatchcommand(v, f, 1);
    ASSERT_TRUE(v.batch.batchflag);
  }
  // Counts the calls, not the finished documents, so a second endDocument on a closed document
  // would be noticed too.
  int ended() const { return static_cast<int>(std::count(printer.calls.begin(), printer.calls.end(), "endDocument")); }
  void expectEnded() {
    EXPECT_FALSE(v.batch.batchflag);
    EXPECT_EQ(v.batch.batchhistory, 0);
    EXPECT_FALSE(printer.docopen);
    EXPECT_EQ(printer.documents, 1);
    EXPECT_EQ(ended(), 1) << "the document is ended once";
    EXPECT_EQ(printer.properties[PrinterProperty::Orientation], 2) << "the saved settings are put back";
  }
};

}  // namespace

TEST_F(BatchRun, EveryGatherInTheRangeIsOnePageOfOneDocument) {
  // The file has five gathers and both ends of the range are included, so 2 to 4 gives 4 - 2 + 1 =
  // 3 pages.
  open(test::cdpgathers(5, 3, 10));
  begin("2", "4");
  runbatch(v);
  EXPECT_TRUE(platform.boxes.empty()) << "no end-of-file message, no question";
  EXPECT_EQ(printer.pages.size(), 3u);
  expectEnded();
}

TEST_F(BatchRun, TheWholeFileIsPrintedFromItsStartWhateverThePositionBefore) {
  open(test::cdpgathers(4, 2, 10));
  begin(" 0", " 32767");
  runbatch(v);
  EXPECT_EQ(printer.pages.size(), 4u);
  expectEnded();
}

TEST_F(BatchRun, ALastPageThatCannotBePrintedEndsTheBatchWithoutTheEndOfFileMessage) {
  // One gather that the end of the file cuts short: its page is printed at the end.
  std::string bytes;
  // All three traces belong to gather 1, so no change of gather number completes the page before
  // the data runs out.
  for (int k = 1; k <= 3; ++k) bytes += test::tracebytes(test::cdptrace(1, k, std::vector<float>(10, 0.0f)));
  open(bytes);
  begin("0", "32767");
  // The refusal is set after begin, so the batch starts normally and only fails when its first
  // page needs a document.
  printer.failstart = true;  // e.g. the PDF file name was cancelled
  runbatch(v);
  EXPECT_TRUE(platform.boxes.empty()) << "a batch shows no end-of-file message";
  EXPECT_FALSE(v.batch.batchflag);
  EXPECT_TRUE(printer.pages.empty());
}

TEST_F(BatchRun, ABatchWhoseHistoryCannotBeOpenedEndsAsAtTheEndOfTheFile) {
  open(test::cdpgathers(3, 2, 10));
  // The folder exists but the file does not, so the name is usable and only the opening fails.
  v.file.histname = test::tempfolder() + "/no such history.txt";
  begin("0", "32767", 1);
  runbatch(v);
  EXPECT_EQ(printer.pages.size(), 3u);
  expectEnded();
}

TEST_F(BatchRun, ABatchWithoutAHistoryNamePrintsNoHistoryAndAsksNothing) {
  open(test::cdpgathers(3, 2, 10));
  // An empty name is a different case from a name that cannot be opened: here the user must not be
  // asked for one either.
  v.file.histname.clear();
  begin("0", "32767", 1);
  runbatch(v);
  EXPECT_TRUE(platform.boxes.empty());
  EXPECT_EQ(printer.pages.size(), 3u);
  expectEnded();
}

TEST_F(BatchRun, TheHistoryPagesFollowTheGatherPagesInTheSameDocumentFromTheFirst) {
  // However many pages View History showed before, the batch prints the
  // whole history after the gathers.
  open(test::cdpgathers(3, 2, 10));
  // Long lines, one column to a page, and enough of them for several pages.
  std::string history;
  for (int i = 0; i < 40; ++i) history += "STEP " + std::to_string(i) + std::string(55, '.') + "\r\n";
  std::string folder = path.substr(0, path.rfind('/'));
  // The name has no folder, and the file is written beside the data file, so the viewer has to
  // find it there.
  v.file.histname = "line.hist";
  {
    std::FILE* f = std::fopen((folder + "/line.hist").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs(history.c_str(), f);
    std::fclose(f);
  }
  for (int shown : {0, 1}) {
    SCOPED_TRACE(shown);
    // Both passes share one printer, and expectEnded wants exactly one document and one
    // endDocument call, so the records start again from nothing.
    printer.pages.clear();
    printer.calls.clear();
    printer.documents = 0;
    for (int i = 0; i < shown; ++i) opthist(v);
    begin("0", "32767", 1);
    // Cleared after the paging by hand, so that the first "STEP" found below was drawn by the
    // batch.
    platform.text.draws.clear();
    runbatch(v);
    expectEnded();
    EXPECT_EQ(v.ui.opthistcaption, "View History");
    // The first history line drawn in the batch is the history's first.
    auto first = std::find_if(platform.text.draws.begin(), platform.text.draws.end(),
                              [](const test::FixedTextEngine::Draw& d) { return d.text.rfind("STEP ", 0) == 0; });
    ASSERT_NE(first, platform.text.draws.end());
    EXPECT_EQ(first->text, "STEP 0" + std::string(55, '.'));

    // The pager's own page count, paging by hand on the same picture.
    int historypages = 0;
    // Pages until the history closes itself, which leaves its last page in the picture for the
    // comparison below. The limit of 100 stops the loop if it never closes.
    do {
      opthist(v);
      ++historypages;
    } while (v.hist.histopen && historypages < 100);
    ASSERT_GE(historypages, 2) << "a history of several pages";
    // Three gather pages come first, then as many history pages as the pager counted.
    ASSERT_EQ(printer.pages.size(), 3u + historypages);
    // The last page printed holds the history's last page: the picture now.
    const test::MemoryPrinter::Page& last = printer.pages.back();
    ASSERT_EQ(last.width, v.picture1.width());
    ASSERT_EQ(last.height, v.picture1.height());
    for (int y = 0; y < last.height; ++y)
      for (int x = 0; x < last.width; ++x) ASSERT_EQ(last.pixels[y * last.width + x], v.picture1.pixel(x, y));
  }
}
