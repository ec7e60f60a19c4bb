#include "forms/filestats.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "forms/tarnell.h"
#include "support/scripted_platform.h"
#include "viewer.h"

using namespace tarnell;

namespace {

struct FileStatsTest : ::testing::Test {
  test::ScriptedPlatform platform;
  Viewer v{platform};
  forms::MainWindow w{v};

  QString label(const char* name) { return w.fileStats()->findChild<QLabel*>(name)->text(); }
  // Shows File Info and closes it again from inside with `close`.
  void showAndClose(std::function<void(forms::FileStats*)> close) {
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
    shown = fs->isVisible() && fs->isModal();
    QTest::mouseClick(fs->findChild<QPushButton*>("OK"), Qt::LeftButton);
  });
  EXPECT_TRUE(shown);
  EXPECT_FALSE(w.fileStats()->isVisible());
  EXPECT_EQ(label("Label3"), "/data/line 7.dat");
  EXPECT_EQ(label("Label2"), " 1000 Samples  2000 microsec/sample\n 48 Traces in gather. CDP #  101\n");
  EXPECT_EQ(label("Label4"), "\n No History File");
  auto* l2 = w.fileStats()->findChild<QLabel*>("Label2");
  EXPECT_EQ(l2->y(), std::lround(500 / (1440.0 / w.fileStats()->logicalDpiY())));
  EXPECT_FALSE(l2->wordWrap());
}

TEST_F(FileStatsTest, TheCloseBoxOnlyHidesTheWindowAndItsTextsStay) {
  v.fileinfo.label3 = "/data/a.dat";
  forms::FileStats* first = w.fileStats();
  showAndClose([](forms::FileStats* fs) { fs->close(); });
  EXPECT_FALSE(first->isVisible());
  ASSERT_EQ(w.fileStats(), first);  // the same window, not a new one
  bool again = false;
  showAndClose([&](forms::FileStats* fs) {
    again = fs->isVisible() && fs->findChild<QLabel*>("Label3")->text() == "/data/a.dat";
    fs->close();
  });
  EXPECT_TRUE(again);
}

}  // namespace
