// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "data/history.h"
#include "data/opencmd.h"
#include "gathers.h"
#include "library/lowfile.h"

using namespace tarnell;
using test::TraceSpec;

namespace {

// Expected when the sample count, the trace count or the interval is 0, or when the file is too
// short to hold a header.
const std::string kCorrupt3 =
    "This data appears to be corrupt.\r\nNumber of samples,traces or sample-\r\n"
    "rate are not valid.  Can not continue.";
// Expected when the counts are usable but the interval is 1 or the encoding word holds 1.
const std::string kCorrupt2 = "This data appears to be corrupt.\r\nCan not continue";
const std::string kTooLong =
    "I'm sorry you have exceed 16K/32K samples.\r\nIt will be necessary to truncate this data\r\n"
    "before using this program";

// One trace whose header opens without complaint unless words says otherwise. The overrides are
// applied last, so they win over the defaults and over the float marker too: {60, 1} stays 1. Word
// 58 gets nsamp even when it is 0, while the sample list is then left empty.
TraceSpec first(std::map<int, int16_t> words, int nsamp, bool floats = false) {
  TraceSpec t;
  t.words = {{1, 1}, {2, 1}, {58, static_cast<int16_t>(nsamp)}, {59, 2000}, {88, 1}};
  if (floats) t.words[60] = kFloatMarker;
  for (auto [k, w] : words) t.words[k] = w;
  t.samples.assign(nsamp > 0 ? nsamp : 0, 1.0f);
  t.floats = floats;
  return t;
}

// One file that must be turned down, with the message box it has to raise. name only labels the
// failing case in the test output.
struct Refusal {
  const char* name;
  std::string bytes;
  std::string text;
  Icon icon;
  std::string title;
};

}  // namespace

TEST(FileOpen, TheDialogStartsInTheLastFolderAndCancelChangesNothingNotEvenLastdir) {
  test::ViewerFixture f;
  f.v.file.lastdir = "/data/lines";
  // A made-up handle: no file is behind it, so its survival shows that a cancelled dialog neither
  // closes nor replaces the open file.
  f.v.file.datafile = 7;
  fileopen(f.v);  // the scripted dialog is cancelled
  ASSERT_EQ(f.p.opendialogspecs.size(), 1u);
  const FileDialogSpec& s = f.p.opendialogspecs[0];
  EXPECT_EQ(s.initialdir, "/data/lines");
  EXPECT_EQ(
      s.filter,
      "Data (*.dat)|*.dat|Raw Data (*.raw)|*.raw|SEG-Y (*.sgy;*.segy;*.seg)|*.sgy;*.SGY;*.segy;*.SEGY;*.seg;*.SEG|"
      "SU (*.su)|*.su;*.SU|All Data (*.*)|*.*");
  // Counts from 1, so this is the Data entry. In the same list SEG-Y is 3 and SU is 4, the numbers
  // the next test works with.
  EXPECT_EQ(s.filterindex, 1);
  EXPECT_EQ(s.title, "Tarnell File OPEN");
  EXPECT_EQ(s.defaultext, "dat");
  EXPECT_EQ(f.v.file.lastdir, "/data/lines");
  EXPECT_EQ(f.v.file.datafile, 7);
  EXPECT_TRUE(f.p.boxes.empty());
  // A cancel does not even refresh the state of the commands.
  EXPECT_EQ(f.hooks.commands, 0);
}

TEST(FileOpen, TheDialogShowsTheFileTypeItWasLastClosedOn) {
  // One fixture serves all steps, because each dialog must show what an earlier one left: 1 at
  // first, then 3 from the first step, 3 again because 0 does not overwrite it, then 4. The order
  // of the rows is therefore part of the test.
  test::ViewerFixture f;
  struct Step {
    const char* name;
    int closedon;  // the type the dialog reports at its close (0: none told)
    int shown;     // the type the open asks the dialog to show
  } steps[] = {
      {"a first open shows the first type", 3, 1},
      {"SEG-Y chosen the time before", 0, 3},
      {"a dialog that tells no type keeps it", 4, 3},
      {"SU, chosen in a cancelled dialog", 1, 4},
  };
  for (const Step& st : steps) {
    SCOPED_TRACE(st.name);
    FileDialogResult r;
    // Cancelled each time, so the type has to be stored before the result is checked for a cancel.
    r.cancelled = true;
    r.filterindex = st.closedon;
    f.p.opendialogs.push_back(r);
    fileopen(f.v);
    EXPECT_EQ(f.p.opendialogspecs.back().filterindex, st.shown);
  }
  // The last step closed on type 1, which is now kept for a next open.
  EXPECT_EQ(f.v.view.openfilter, 1);
}

TEST(FileOpen, ADialogErrorIsShownAsUnexpectedErrorAndChangesNothing) {
  test::ViewerFixture f;
  f.v.file.lastdir = "/data/lines";
  FileDialogResult r;
  // The number does not appear in the box; the text does, on a second line under the fixed
  // heading.
  r.error = 20476;
  r.errortext = "The dialog could not be shown";
  f.p.opendialogs.push_back(r);
  fileopen(f.v);
  ASSERT_EQ(f.p.boxes.size(), 1u);
  EXPECT_EQ(f.p.boxes[0].text, "Unexpected error\r\nThe dialog could not be shown");
  EXPECT_EQ(f.p.boxes[0].buttons, Buttons::OK);
  EXPECT_EQ(f.p.boxes[0].icon, Icon::None);
  EXPECT_EQ(f.p.boxes[0].title, "Tarnell ERROR");
  EXPECT_EQ(f.v.file.lastdir, "/data/lines");
}

TEST(FileOpen, AMissingFileIsNotFoundAndThePreviousFileStaysOpen) {
  test::ViewerFixture f;
  std::string good = f.openbytes(test::gatherfile(1, 3));
  // Kept to prove below that the very same handle is still in use, not a reopened one.
  const int32_t handle = f.v.file.datafile;
  ASSERT_GT(handle, 0);
  std::string missing = test::tempfolder() + "/nothere.dat";
  f.open(missing);
  // One box in all: opening the good file before raised none.
  ASSERT_EQ(f.p.boxes.size(), 1u);
  EXPECT_EQ(f.p.boxes[0].text, "FILE NOT FOUND");
  EXPECT_EQ(f.p.boxes[0].icon, Icon::Information);
  EXPECT_EQ(f.p.boxes[0].title, "FILE ERROR");
  EXPECT_EQ(f.v.file.datafile, handle);
  EXPECT_EQ(f.v.file.datafilename, good);  // still the open file's name
  EXPECT_GE(llseek(handle, 0, 1), 0);      // still open
  EXPECT_TRUE(f.datacommands());
  // The dialog's folder is remembered even though the name was not found.
  EXPECT_EQ(f.v.file.lastdir, std::filesystem::path(missing).parent_path().string());
  // A folder is no data file either.
  f.open(std::filesystem::path(missing).parent_path().string());
  EXPECT_EQ(f.p.boxes.back().text, "FILE NOT FOUND");
}

TEST(FileOpen, EachRefusalShowsItsMessageClosesTheFileAndDisablesTheDataCommands) {
  const std::vector<Refusal> cases = {
      {"float traces of 32501 samples", test::tracebytes(first({}, 32501, true)), kTooLong, Icon::None, ""},
      {"no samples", test::tracebytes(first({}, 0)), kCorrupt3, Icon::Information, "Tarnell - Bad Data"},
      {"no sample interval", test::tracebytes(first({{59, 0}}, 3)), kCorrupt3, Icon::Information, "Tarnell - Bad Data"},
      {"trace count 0", test::tracebytes(first({{2, 0}}, 3)), kCorrupt3, Icon::Information, "Tarnell - Bad Data"},
      {"a file too short for one header", std::string(100, '\x01'), kCorrupt3, Icon::Information, "Tarnell - Bad Data"},
      {"interval 1", test::tracebytes(first({{59, 1}}, 3)), kCorrupt2, Icon::None, ""},
      {"encoding word 1", test::tracebytes(first({{60, 1}}, 3)), kCorrupt2, Icon::None, ""},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.name);
    test::ViewerFixture f;
    // Without this file the checks below would also pass on a viewer that had never opened
    // anything.
    f.openbytes(test::gatherfile(1, 2));  // a good file first: its state must not survive
    ASSERT_TRUE(f.datacommands());
    // Drops whatever the good file's plot may have shown, so that the single box counted below
    // belongs to the refusal.
    f.p.boxes.clear();
    f.openbytes(c.bytes);
    ASSERT_EQ(f.p.boxes.size(), 1u);
    EXPECT_EQ(f.p.boxes[0].text, c.text);
    EXPECT_EQ(f.p.boxes[0].buttons, Buttons::OK);
    EXPECT_EQ(f.p.boxes[0].icon, c.icon);
    EXPECT_EQ(f.p.boxes[0].title, c.title);
    // Unlike a name that is not found, a refused file costs the user the one open before: by the
    // time its header is judged, the earlier file is gone.
    EXPECT_LT(f.v.file.datafile, 0);
    EXPECT_TRUE(f.nodatacommands());
  }
}

// The largest float trace accepted: 32500 samples of 4 bytes make 130000 bytes. One sample more is
// refused in the test above.
TEST(FileOpen, FloatTracesOf32500SamplesOpen) {
  test::ViewerFixture f;
  f.openbytes(test::tracebytes(first({}, 32500, true)));
  for (const std::string& text : f.p.boxtexts()) EXPECT_NE(text, kTooLong);  // the plot may warn of the height
  EXPECT_GT(f.v.file.datafile, 0);
  EXPECT_TRUE(f.datacommands());
  EXPECT_TRUE(f.v.ui.opthist);
  EXPECT_EQ(f.v.file.nsamp, 32500);
  EXPECT_EQ(f.v.buf.tracebytes, 130000);
}

// The header is copied into the state before it is judged, and a refusal does not undo that. Code
// that reads nsamp, srate or datatype must therefore look at datafile first: a negative handle
// means that the values belong to a file that was turned down.
TEST(FileOpen, FieldsSetBeforeARefusalKeepTheRejectedFilesValues) {
  test::ViewerFixture f;
  f.openbytes(test::tracebytes(first({{59, 1}, {1, 2}}, 7)));
  EXPECT_EQ(f.v.file.nsamp, 7);
  EXPECT_EQ(f.v.file.srate, 1);
  EXPECT_EQ(f.v.file.datatype, 2);
  EXPECT_EQ(f.v.plot.rowspertrace, 7);
}

TEST(FileOpen, TheFileDescribesTheDataSetAndSetsTheScale) {
  test::ViewerFixture f;
  f.v.settings.dpi = 100;
  f.v.file.lastdir = "/elsewhere";
  // Two gathers of three traces, data type 1, with 1000 samples at 2000 microseconds, which gives
  // the end time of 1000 * 2000 / 1000 = 2000 ms.
  std::string path = f.openbytes(test::gatherfile(2, 3, 1, 1000, 2000));
  const OpenFileState& s = f.v.file;
  EXPECT_TRUE(f.p.boxes.empty());
  EXPECT_EQ(s.datafilename, path);
  EXPECT_EQ(f.v.file.lastdir, std::filesystem::path(path).parent_path().string());
  EXPECT_EQ(s.nsamp, 1000);
  EXPECT_EQ(s.srate, 2000);
  EXPECT_EQ(s.keyword1, 12);
  EXPECT_EQ(s.keyword2, 14);
  EXPECT_FALSE(s.scrollmode);
  EXPECT_FLOAT_EQ(f.v.settings.endtime, 2000);
  EXPECT_FLOAT_EQ(f.v.settings.ips, 5);  // 1e6 / (2000 * 100)
  EXPECT_EQ(f.v.plot.rowspertrace, 1000);
  EXPECT_FLOAT_EQ(f.v.plot.usperrow, 2000);
  EXPECT_EQ(f.v.plot.gatherpos, 0);
  // Two elements more than the trace has samples.
  EXPECT_EQ(f.v.buf.trdata.size(), 1002u);
  EXPECT_FALSE(f.v.ui.hscrollvisible);
  EXPECT_TRUE(f.v.ui.plotseleloaded);
  EXPECT_FALSE(f.v.ui.frame2visible);
  // The File Information texts: two blanks between Samples and the interval.
  EXPECT_EQ(f.v.fileinfo.label3, path);
  EXPECT_EQ(f.v.fileinfo.label2, " 1000 Samples  2000 microsec/sample\r\n CDP Gather Data\r\n");
  EXPECT_EQ(f.v.fileinfo.label4, "\r\n No History File");
  EXPECT_TRUE(s.histname.empty());
  // Re-stacked: path 1 line, data 3 lines, label1 1 line, history 2 lines.
  EXPECT_EQ(f.v.fileinfo.label2top, 240 + 192 + 144);
  EXPECT_EQ(f.v.fileinfo.label1top, 576 + 576);
  EXPECT_EQ(f.v.fileinfo.label4top, 1152 + 192);
  // Seven lines of 192 make 1344, and the fixed 228 + 240 bring the frame to 1812.
  EXPECT_EQ(f.v.fileinfo.frameheight, 192 + 576 + 192 + 228 + 240 + 384);
}

// The two sizes lie on either side of the limit: 40 traces are read to the end and give 40, while
// 1000 are cut off at 100.
TEST(FileOpen, TheDivisorScanReadsAtMostTheFirstHundredTraces) {
  for (int traces : {40, 1000}) {
    SCOPED_TRACE(traces);
    // Trace i has the peak i + 1, so the divisor tells how far the scan read.
    std::string bytes;
    for (int i = 0; i < traces; ++i) {
      TraceSpec t = first({{14, static_cast<int16_t>(i + 1)}}, 4);
      t.words[88] = (i % 10 == 9) ? 1 : 0;  // gathers of 10: the scan ignores them
      // The peak is negative, so the scan has to compare magnitudes; taking the largest signed
      // value would give 0.5.
      t.samples = {0, static_cast<float>(-(i + 1)), 0.5f, 0};
      bytes += test::tracebytes(t);
    }
    test::ViewerFixture f;
    f.openbytes(bytes);
    // Leaves the number of traces it read in plot.tracecount, replacing the count of the plot.
    divisorscan(f.v);
    EXPECT_EQ(f.v.plot.tracecount, std::min(traces, 100));
    EXPECT_FLOAT_EQ(f.v.file.datadivisor, static_cast<float>(std::min(traces, 100)));
  }
}

// The largest magnitude here is 0, which cannot serve as a divisor, so 1 takes its place. All 3 *
// 5 = 15 traces are below the limit of a hundred and are read.
TEST(FileOpen, AllZeroTracesGiveTheDivisorOne) {
  test::ViewerFixture f;
  f.openbytes(test::gatherfile(3, 5, 1, 10, 2000, {}, 0));
  divisorscan(f.v);
  EXPECT_EQ(f.v.plot.tracecount, 15);
  EXPECT_FLOAT_EQ(f.v.file.datadivisor, 1);
}

TEST(FileOpen, AVelocityScanShowsTheScrollingMessageAndKeepsThePreviousKeyWords) {
  test::ViewerFixture f;
  // For data type 3 the header itself names the key words: word 3 holds the number of the first
  // and word 4 that of the second, here 6 and 8.
  f.openbytes(test::gatherfile(1, 2, 3, 10, 2000, {{3, 6}, {4, 8}}));
  EXPECT_EQ(f.v.file.keyword1, 6);
  EXPECT_EQ(f.v.file.keyword2, 8);
  // Compares from the second line on, skipping the line with the sample count and interval.
  EXPECT_EQ(f.v.fileinfo.label2.substr(f.v.fileinfo.label2.find('\n') + 1), " Special Record Ordering Data\r\n");
  f.v.settings.scrolling = 1;
  f.v.ui.scrollingwin = 1;
  // Taken after the first open, so that only the layout done for the velocity scan is counted.
  const int layouts = f.hooks.layouts;
  // Data type 4 brings no key words of its own, so 6 and 8 from the file before must remain.
  f.openbytes(test::gatherfile(1, 2, 4));
  ASSERT_EQ(f.p.boxes.size(), 1u);
  EXPECT_EQ(f.p.boxes[0].text,
            "CDP-STACKED DATA! Switching to scrolling window display mode\r\n"
            "GRAPHICS-SAVE option ON  required for scrolling.");
  EXPECT_EQ(f.p.boxes[0].icon, Icon::None);
  EXPECT_EQ(f.p.boxes[0].title, "");
  EXPECT_EQ(f.v.file.keyword1, 6);
  EXPECT_EQ(f.v.file.keyword2, 8);
  EXPECT_EQ(f.v.fileinfo.label2.substr(f.v.fileinfo.label2.find('\n') + 1), " Velocity Scan Data\r\n");
  EXPECT_TRUE(f.v.file.scrollmode);
  EXPECT_TRUE(f.v.ui.frame2visible);
  EXPECT_EQ(f.v.settings.scrolling, 0);
  // Showing Frame2 and clearing the scrolling option together cost one layout, not one each.
  EXPECT_EQ(f.hooks.layouts, layouts + 1);
  // Back to gather data: Frame2 hidden, the Scrolling box cleared.
  f.v.ui.scrollingwin = 1;
  f.openbytes(test::gatherfile(1, 2, 0));
  EXPECT_FALSE(f.v.file.scrollmode);
  EXPECT_FALSE(f.v.ui.frame2visible);
  EXPECT_EQ(f.v.ui.scrollingwin, 0);
  EXPECT_EQ(f.v.file.keyword1, 92);
  EXPECT_EQ(f.v.file.keyword2, 8);
}

TEST(FileOpen, SpecialOrderingKeyWordsOutsideTheHeaderReadTheZeroWord) {
  test::ViewerFixture f;
  // A header has 240 / 2 = 120 words, so 121 lies just past its end and -5 before its start. Both
  // become 0 without a message, which keeps later lookups by these numbers inside the header.
  f.openbytes(test::gatherfile(1, 2, 3, 10, 2000, {{3, 121}, {4, -5}}));
  EXPECT_TRUE(f.p.boxes.empty());
  EXPECT_EQ(f.v.file.keyword1, 0);
  EXPECT_EQ(f.v.file.keyword2, 0);
}

TEST(FileOpen, TheHistoryNameIsCutFromTheHeaderAtMost54Characters) {
  const std::string name54 = "/very/long/path/to/the/processing/history/file/x.hist!";
  ASSERT_EQ(name54.size(), 54u);
  struct Case {
    int16_t length;
    // A length above 54 is cut to 54, a shorter one cuts the name itself, and zero or a negative
    // length means that there is no history, so the label says so.
    std::string expected;
  } cases[] = {{60, name54}, {54, name54}, {5, "/very"}, {0, ""}, {-3, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    test::ViewerFixture f;
    f.openbytes(test::gatherfile(1, 1, 1, 10, 2000, test::namewords(name54, c.length)));
    EXPECT_EQ(f.v.file.histname, c.expected);
    EXPECT_EQ(f.v.fileinfo.label4, c.expected.empty() ? "\r\n No History File" : "\r\n History File: " + c.expected);
  }
}

TEST(FileOpen, OpeningASecondFileClosesTheHistory) {
  test::ViewerFixture f;
  std::string lines;
  for (int i = 1; i <= 400; ++i) lines += "step " + std::to_string(i) + "\r\n";
  std::string histpath = test::writetempfile(lines, "line1.his");
  // The path has to fit into the 54 characters a header can give; a cut name would not lead to the
  // history file.
  f.openbytes(test::gatherfile(1, 1, 1, 10, 2000, test::namewords(histpath, static_cast<int16_t>(histpath.size()))));
  // The history is shown in this picture, so it gets a size before opthist() runs.
  f.v.picture1.setWidth(100);
  f.v.picture1.setHeight(100);
  opthist(f.v);
  ASSERT_TRUE(f.v.hist.histopen);
  f.openbytes(test::gatherfile(1, 2));
  EXPECT_FALSE(f.v.hist.histopen);
  EXPECT_EQ(f.v.hist.histfilenum, 0);
  // Besides the flag and the number, the file itself must be closed, or it would stay in the table
  // of open files.
  EXPECT_TRUE(f.v.files.open.empty());
}

// A first plot that meets the end of the file draws no closing label, yet File
// Information describes that plot, not the file open before nor the window's
// design text.
TEST(FileOpen, FileInformationDescribesAFirstPlotThatMeetsTheEndOfTheFile) {
  auto withoutgatherends = [] {
    std::string bytes = test::gatherfile(1, 5, 1, 10, 2000, {}, 100);
    // A trace is 240 + 10 * 2 = 260 bytes, so the fifth starts at 4 * 260. Word 88 starts (88 - 1)
    // * 2 = 174 bytes into it, and with the low byte first, clearing that byte turns its 1 into 0.
    bytes[4 * 260 + 174] = 0;  // word 88 of the last trace: no gather end anywhere
    return bytes;
  };
  const struct {
    const char* name;
    // Whether a file of 7 traces is opened before. Both files start at CDP 1001, so the count in
    // label1 tells a fresh text from a stale one.
    bool previous;
    std::string bytes;
    std::string label1;
  } rows[] = {
      {"a stacked file after another file", true, test::gatherfile(1, 5, 2), "5 Traces shown. CDP # 1001"},
      {"a file without gather ends after another file", true, withoutgatherends(), "5 Traces in gather. CDP # 1001"},
      {"a file without gather ends first", false, withoutgatherends(), "5 Traces in gather. CDP # 1001"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    test::ViewerFixture f;
    f.v.picture1.setWidth(400);
    if (r.previous) {
      f.openbytes(test::gatherfile(3, 7), "before.dat");
      ASSERT_EQ(f.v.fileinfo.label1, "7 Traces in gather. CDP # 1001");
    }
    f.openbytes(r.bytes, "after.dat");
    EXPECT_EQ(f.v.fileinfo.label1, r.label1);
    // Shows that the plot really ran into the end of the file, the case in which no closing label
    // is drawn.
    EXPECT_EQ(f.p.boxtexts().back(), "End of file reached.\r\nRewinding file");
  }
}

#include <fstream>

#include "plot/gathernav.h"

namespace {

// The same name opened again may hold other gathers, even in the same number
// of bytes: Last Gather finds the last one the file now holds.
TEST(FileOpen, OpeningAFileAgainForgetsTheGathersWalkedInItBefore) {
  test::ViewerFixture f;
  f.v.picture1.setWidth(400);
  const std::string path = f.openbytes(test::gatherfile(2, 3), "again.dat");
  // Walks to the last gather, so that the viewer knows gather positions that will be wrong once
  // the file is rewritten.
  lastgather(f.v);
  EXPECT_EQ(f.v.fileinfo.label1, "3 Traces in gather. CDP # 1002");
  const std::string other = test::gatherfile(3, 2);
  // 2 * 3 and 3 * 2 are both 6 traces, 6 * 260 = 1560 bytes, so a look at the size alone could not
  // reveal the change.
  ASSERT_EQ(other.size(), test::gatherfile(2, 3).size());
  // The stream is a temporary that closes at the end of the statement, so the bytes are in the
  // file before it is opened again.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << other;
  f.open(path);
  lastgather(f.v);
  EXPECT_EQ(f.v.fileinfo.label1, "2 Traces in gather. CDP # 1003");
  // Two gathers of two traces come before the last one, which starts at 4 * 260 = 1040; in the
  // earlier contents it started at 3 * 260 = 780.
  EXPECT_EQ(f.v.plot.gatherpos, 4 * (240 + 2 * 10));
}

}  // namespace
