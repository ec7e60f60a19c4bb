// SPDX-License-Identifier: GPL-3.0-or-later
// The record search dialog's real widgets, driven offscreen over a small data file.
#include "forms/editsear.h"

#include <functional>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "formats/tracefile.h"
#include "forms/forms.h"
#include "library/lowfile.h"
#include "plot/plotfixture.h"
#include "support/scripted_platform.h"
#include "viewer.h"

namespace tarnell {
namespace {

// Four CDP gathers 1001..1004 of three float traces of 4 samples each, so
// every trace record is 240 + 16 bytes.
constexpr int kGathers = 4, kTraces = 3, kSamples = 4;
// A 240-byte header and 4 bytes for each sample make 256 bytes a trace, and 768 a gather. The
// expected file positions below are multiples of this.
constexpr int kRecord = 240 + 4 * kSamples;

// The traces follow each other with nothing before or between them, so trace n, counted from 0,
// starts at n * kRecord. The last argument of cdptrace is true for the closing trace of each
// gather.
std::string fixture() {
  std::string bytes;
  for (int g = 0; g < kGathers; ++g)
    for (int t = 1; t <= kTraces; ++t)
      bytes += test::tracebytes(test::cdptrace(1001 + g, t, std::vector<float>(kSamples, 0.0f), t == kTraces));
  return bytes;
}

// The file is open and its first gather on display.
class EditsearForm : public test::PlotTest {
 protected:
  // Derived tests rely on next having moved past gather 1001: the dialog then offers 1002.
  EditsearForm() {
    open(fixture());
    next(v);
  }

  // Runs File > Search; the user's part runs once the dialog is shown. The
  // dialog is closed with its close box if the user's part left it open.
  void filesearch(const std::function<void(forms::EditsearForm&)>& user) {
    // Queued first because the call below does not return until the dialog is closed. The callback
    // therefore runs inside it, and capturing locals by reference is fine.
    QTimer::singleShot(0, &parent, [&] {
      auto* f = parent.findChild<forms::EditsearForm*>("editsear");
      ASSERT_NE(f, nullptr);
      user(*f);
      // A dialog left open would keep filesearch from returning and hang the test.
      if (f->isVisible()) f->close();
    });
    forms::filesearch(v, &parent);
  }
  static QLineEdit* box(QWidget& f, const char* name) { return f.findChild<QLineEdit*>(name); }
  // The box already holds text when the dialog opens; selecting it makes the typed keys replace it
  // instead of adding to it.
  static void type(QWidget& f, const char* name, const char* text) {
    QLineEdit* e = box(f, name);
    e->selectAll();
    QTest::keyClicks(e, text);
  }
  static void press(QWidget& f, const char* name) {
    QTest::mouseClick(f.findChild<QPushButton*>(name), Qt::LeftButton);
  }

  test::ScriptedPlatform& p = platform;
  QWidget parent;
};

TEST_F(EditsearForm, OpensWithTheNextGathersKeyAndTheControlsOfTheDialog) {
  filesearch([&](forms::EditsearForm& f) {
    EXPECT_EQ(f.windowTitle().toStdString(), "TARNELL SEARCH");
    EXPECT_EQ(box(f, "Text2")->text().toStdString(), " 12");
    // Gather 1001 is on display, so the next one is proposed. The numbers in the boxes carry a
    // leading space.
    EXPECT_EQ(box(f, "Text1")->text().toStdString(), " 1002");
    EXPECT_EQ(box(f, "Text3")->text().toStdString(), "Ready for search");
    EXPECT_EQ(box(f, "Text1")->toolTip().toStdString(), "Search Record Number");
    EXPECT_EQ(f.findChild<QPushButton*>("Command2")->toolTip().toStdString(), "Stop Button");
    EXPECT_EQ(f.findChild<QPushButton*>("Command1")->text().toStdString(), "SEARCH");
    // The layout is in twips, 1440 to the inch, and the form's own conversion keeps the check
    // independent of the resolution. At 96 dpi 480 twips are 32 pixels.
    EXPECT_EQ(f.findChild<QWidget*>("Command1")->geometry(),
              QRect(f.twipsx(480), f.twipsy(1320), f.twipsx(1452), f.twipsy(612)));
    // Tab order: Text1, SEARCH, Text2, Stop/Done, status.
    EXPECT_EQ(box(f, "Text1")->nextInFocusChain()->objectName().toStdString(), "Command1");
    EXPECT_EQ(f.findChild<QWidget*>("Command1")->nextInFocusChain()->objectName().toStdString(), "Text2");
    EXPECT_EQ(box(f, "Text2")->nextInFocusChain()->objectName().toStdString(), "Command2");
  });
}

TEST_F(EditsearForm, AHitClosesTheDialogAtTheMatchingTrace) {
  bool closed = false;
  filesearch([&](forms::EditsearForm& f) {
    type(f, "Text1", "1003");
    press(f, "Command1");
    // Has to be read here: filesearch closes a dialog left open, so a check after it returns would
    // prove nothing. The search has ended by now, since it runs inside the click.
    closed = !f.isVisible();
  });
  EXPECT_TRUE(closed);
  // Two whole gathers precede 1003, so its first trace is at 2 * 3 * 256 = 1536.
  EXPECT_EQ(v.plot.gatherpos, 2 * kTraces * kRecord);
  EXPECT_TRUE(p.boxes.empty());
}

TEST_F(EditsearForm, EnterInTheValueBoxSearches) {
  bool closed = false;
  filesearch([&](forms::EditsearForm& f) {
    type(f, "Text1", "1004");
    QTest::keyClick(box(f, "Text1"), Qt::Key_Return);
    closed = !f.isVisible();
  });
  EXPECT_TRUE(closed);
  EXPECT_EQ(v.plot.gatherpos, 3 * kTraces * kRecord);
}

TEST_F(EditsearForm, StopLeavesTheDialogOpenWithTheLastRecordAndASecondClickCloses) {
  filesearch([&](forms::EditsearForm& f) {
    type(f, "Text1", "1004");
    // The search yields while it runs, and the hook gets the count of yields so far. Pressing the
    // button at the second one interrupts a search in progress.
    p.onYield = [&](int n) {
      if (n == 2) press(f, "Command2");
    };
    press(f, "Command1");
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(box(f, "Text3")->text().toStdString(), "Last record is  1001");
    // The same button stops a running search but closes the dialog when none is running.
    press(f, "Command2");
    EXPECT_FALSE(f.isVisible());
  });
  EXPECT_EQ(p.yields, 2);
  // The plot goes on from the trace after the last one examined.
  EXPECT_EQ(v.plot.gatherpos, 2 * kRecord);
}

TEST_F(EditsearForm, NoMatchEndsWithTheEndOfFileMessageAndARewind) {
  filesearch([&](forms::EditsearForm& f) {
    // The file ends with gather 1004, so all 12 traces are read without a match.
    type(f, "Text1", "2000");
    press(f, "Command1");
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(box(f, "Text3")->text().toStdString(), "Last record is  1004");
  });
  ASSERT_EQ(p.boxes.size(), 1u);
  EXPECT_EQ(p.boxes[0].text, "End of file reached.\r\nRewinding input file\r\nPress SEARCH to continue");
  EXPECT_EQ(v.plot.gatherpos, 0);
}

TEST_F(EditsearForm, AHeaderWordOutOfRangeIsRefusedAndTheDialogStays) {
  filesearch([&](forms::EditsearForm& f) {
    // The first value above the range: 1 to 120 are accepted.
    type(f, "Text2", "121");
    press(f, "Command1");
    EXPECT_TRUE(f.isVisible());
  });
  ASSERT_EQ(p.boxes.size(), 1u);
  EXPECT_EQ(p.boxes[0].text, "Header index value out of range. 0<x<121");
  EXPECT_EQ(p.boxes[0].title, "Tarnell Search Error");
}

TEST_F(EditsearForm, TheCloseBoxDuringASearchStopsItAndClosesAfterwards) {
  bool openwhilerunning = false;
  bool closedafter = false;
  filesearch([&](forms::EditsearForm& f) {
    // A number the file doesn't hold, so that the search is still going at the second yield.
    type(f, "Text1", "2000");
    p.onYield = [&](int n) {
      if (n != 2) return;
      // The close arrives from inside the search, whose call is still on the stack. The dialog
      // therefore stays visible and searching here, and goes away only once the search has
      // unwound.
      f.close();
      openwhilerunning = f.isVisible() && f.searching();
    };
    press(f, "Command1");
    closedafter = !f.isVisible();
  });
  EXPECT_TRUE(openwhilerunning);
  EXPECT_TRUE(closedafter);
  EXPECT_EQ(p.yields, 2);
  EXPECT_TRUE(p.boxes.empty());  // stopped, not run to the end of the file
}

TEST_F(EditsearForm, StopDoneWithoutASearchClosesTheDialog) {
  bool closed = false;
  filesearch([&](forms::EditsearForm& f) {
    press(f, "Command2");
    closed = !f.isVisible();
  });
  EXPECT_TRUE(closed);
  // No yield happened, so the button closed the dialog without starting a search.
  EXPECT_EQ(p.yields, 0);
}

}  // namespace
}  // namespace tarnell
