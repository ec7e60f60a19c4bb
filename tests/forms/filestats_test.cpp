// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/filestats.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "data/fileinfo.h"
#include "forms/captions.h"
#include "forms/tarnell.h"
#include "opendata.h"
#include "support/fixtures.h"
#include "support/scripted_platform.h"
#include "synth/synth.h"
#include "viewer.h"

using namespace tarnell;

namespace {

// Checks the File Information window: the texts it takes from the viewer's fileinfo, and a layout
// that keeps them whole and apart. Tests fill fileinfo by hand or open a synthetic file, then
// either call refresh on the window or show it through the main window's command. The main window
// hands out the same window each time, so texts and visibility can still be read after it is
// closed.
struct FileStatsTest : ::testing::Test {
  test::ScriptedPlatform platform;
  Viewer v{platform};
  forms::MainWindow w{v};

  // The name must be that of an existing label, as the lookup's result is used unchecked.
  QString label(const char* name) { return w.fileStats()->findChild<QLabel*>(name)->text(); }
  // Shows File Info and closes it again from inside with `close`.
  void showAndClose(std::function<void(forms::FileStats*)> close) {
    // The command blocks while the window is open, so the callback is queued beforehand and has to
    // close the window itself, or the test would hang.
    forms::FileStats* fs = w.fileStats();
    QTimer::singleShot(0, fs, [fs, close] { close(fs); });
    w.cmdFileInfo();
  }
};

TEST_F(FileStatsTest, BeforeAnyOpenTheLabelsShowTheirDesignCaptions) {
  forms::FileStats* fs = w.fileStats();
  EXPECT_EQ(fs->windowTitle(), "File Information");
  EXPECT_EQ(label("Label3"), "label3");
  EXPECT_EQ(label("Label2"), "label2");
  EXPECT_EQ(label("Label1"), "label1");
  // Unlike the other three, this label has no placeholder and starts out empty.
  EXPECT_EQ(label("Label4"), "");
  EXPECT_EQ(fs->findChild<QGroupBox*>("frame1")->title(), "File Information");
  EXPECT_EQ(fs->findChild<QPushButton*>("OK")->toolTip(), "Ok Button");
}

TEST_F(FileStatsTest, TheWindowShowsTheTextsTheOpenAndThePlotKept) {
  v.fileinfo.label3 = "/data/line 7.dat";
  v.fileinfo.label2 = " 1000 Samples  2000 microsec/sample\r\n 48 Traces in gather. CDP #  101\r\n";
  v.fileinfo.label1 = " 48 Traces in gather. CDP #  101";
  v.fileinfo.label4 = "\r\n No History File";
  v.fileinfo.label2top = 500;
  v.fileinfo.frameheight = 1800;
  bool shown = false;
  showAndClose([&](forms::FileStats* fs) {
    // Noted from inside, because the click on the next line hides the window.
    shown = fs->isVisible() && fs->isModal();
    QTest::mouseClick(fs->findChild<QPushButton*>("OK"), Qt::LeftButton);
  });
  EXPECT_TRUE(shown);
  EXPECT_FALSE(w.fileStats()->isVisible());
  EXPECT_EQ(label("Label3"), "/data/line 7.dat");
  // The CR LF pairs of the kept text reach the label as single line feeds.
  EXPECT_EQ(label("Label2"), " 1000 Samples  2000 microsec/sample\n 48 Traces in gather. CDP #  101\n");
  EXPECT_EQ(label("Label4"), "\n No History File");
  auto* l2 = w.fileStats()->findChild<QLabel*>("Label2");
  auto* l3 = w.fileStats()->findChild<QLabel*>("Label3");
  const double ty = 1440.0 / w.fileStats()->logicalDpiY();
  // Positions are kept in twips, and ty is the twips per pixel. At 96 dpi it is 15, so 500 gives
  // 33 pixels, 240 gives 16, and the labels lie 17 apart. Each top is rounded on its own, so
  // rounding the difference of 260 could be one pixel off. Taking a difference also cancels any
  // offset both labels share inside the frame.
  EXPECT_EQ(l2->y() - l3->y(), std::lround(500 / ty) - std::lround(240 / ty));
  EXPECT_FALSE(l2->wordWrap());
}

TEST_F(FileStatsTest, TheLabelsLieUnderTheFramesLineAndInsideTheFrame) {
  v.fileinfo.label3 = "/data/line 7.dat";
  v.fileinfo.label2 = " 1000 Samples  2000 microsec/sample\r\nCDP Gather Data\r\n";
  v.fileinfo.label1 = "48 Traces in gather. CDP #  101";
  v.fileinfo.label4 = "\r\n No History File";
  // Comes after the texts are set and before refresh, so that the layout refresh applies belongs
  // to these texts.
  restack(v.fileinfo);
  w.fileStats()->refresh();
  auto* frame = w.fileStats()->findChild<QGroupBox*>("frame1");
  // A group box's contents start below its title and top line, so a label above that would be
  // crossed by the line.
  EXPECT_GE(w.fileStats()->findChild<QLabel*>("Label3")->y(), frame->contentsRect().top())
      << "the line crosses the path";
  auto* l4 = w.fileStats()->findChild<QLabel*>("Label4");
  EXPECT_LE(l4->geometry().bottom(), frame->contentsRect().bottom());
  EXPECT_LE(frame->geometry().bottom(), w.fileStats()->findChild<QPushButton*>("OK")->y());
}

TEST_F(FileStatsTest, EveryTextShowsWholeAndClearOfTheOthersUpToTheScreensWidth) {
  // Long enough to need a wider window, but still expected to show whole.
  const std::string deep = "/home/geophysics/surveys/north sea 2026/line 7/processed data/cdp gathers.dat";
  // 346 characters in all: 45 at the start, 290 from the thirty numbered folders and 11 for the
  // file name. The lambda is called on the spot so that the string can be const.
  const std::string huge = "/data" + std::string(40, 'x') + [] {
    std::string s;
    for (int i = 0; i < 30; ++i) s += "/folder " + std::to_string(i);
    return s;
  }() + "/line 7.dat";
  struct Case {
    const char* name;
    std::string path;
    bool whole;  // the path shows whole (else shortened, whole in its tooltip)
  } cases[] = {{"a short path", "/data/a.dat", true},
               {"a deep path", deep, true},
               {"a path wider than the screen", huge, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    v.fileinfo.label3 = c.path;
    v.fileinfo.label2 = " 1000 Samples  2000 microsec/sample\r\nCDP Gather Data\r\n";
    v.fileinfo.label1 = " 48 Traces in gather. CDP #  1001";
    v.fileinfo.label4 = "\r\n History File: /home/geophysics/surveys/north sea 2026/line 7/history.txt";
    restack(v.fileinfo);
    forms::FileStats* fs = w.fileStats();
    // The passes share one window, so each refresh has to lay it out anew from the size the last
    // path left.
    fs->refresh();
    auto* frame = fs->findChild<QGroupBox*>("frame1");
    // Yields a line for each caption that is cut off or runs into another control, and prints them
    // on failure; an empty list means that all fit.
    std::vector<std::string> faults = test::captionfaults(fs);
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
    auto* l3 = fs->findChild<QLabel*>("Label3");
    // Compared with the flag in both directions: a path that fits must not be shortened, and one
    // that doesn't must be.
    EXPECT_EQ(l3->text() == QString::fromStdString(c.path), c.whole);
    EXPECT_EQ(l3->toolTip(), c.whole ? QString() : QString::fromStdString(c.path));
    EXPECT_TRUE(fs->rect().contains(frame->geometry()));
    // The window may grow with the path only up to here, which is why the longest one has to be
    // shortened.
    EXPECT_LE(fs->width(), fs->screen()->availableGeometry().width());
    auto* ok = fs->findChild<QPushButton*>("OK");
    EXPECT_GT(ok->y(), frame->geometry().bottom());
    EXPECT_TRUE(fs->rect().contains(ok->geometry()));
  }
}

TEST_F(FileStatsTest, AfterAnOpenTheWindowDescribesTheFileAndItsFirstGather) {
  synth::Options o;
  o.gathers = 2;
  const std::string path = test::opensynth(w, platform, o, "cdp.dat");
  ASSERT_FALSE(path.empty());
  ASSERT_TRUE(v.ui.file_info);
  QStringList seen;
  showAndClose([&](forms::FileStats* fs) {
    // The order of the names fixes the indices below: path, file details, gather line, history.
    for (const char* n : {"Label3", "Label2", "Label1", "Label4"}) seen << fs->findChild<QLabel*>(n)->text();
    fs->close();
  });
  // Stops the test before the indexing below if the callback never ran.
  ASSERT_EQ(seen.size(), 4);
  EXPECT_EQ(seen[0], QString::fromStdString(path));
  EXPECT_TRUE(seen[1].startsWith(" 1000 Samples  2000 microsec/sample\n")) << seen[1].toStdString();
  EXPECT_TRUE(seen[2].contains("CDP #")) << seen[2].toStdString();
  EXPECT_EQ(seen[3], "\n No History File");
}

TEST_F(FileStatsTest, TheCloseBoxOnlyHidesTheWindowAndItsTextsStay) {
  v.fileinfo.label3 = "/data/a.dat";
  forms::FileStats* first = w.fileStats();
  // Closing must hide the window without destroying it, as first is used again on the next line.
  showAndClose([](forms::FileStats* fs) { fs->close(); });
  EXPECT_FALSE(first->isVisible());
  ASSERT_EQ(w.fileStats(), first);  // the same window, not a new one
  bool again = false;
  showAndClose([&](forms::FileStats* fs) {
    // Read while the window is open for the second time, so the text has outlived the first close.
    again = fs->isVisible() && fs->findChild<QLabel*>("Label3")->text() == "/data/a.dat";
    fs->close();
  });
  EXPECT_TRUE(again);
}

}  // namespace
