// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "forms/forms.h"
#include "forms/viewbatch.h"
#include "support/scripted_platform.h"
#include "viewer.h"

using namespace tarnell;
using tarnell::forms::ViewbatchForm;

namespace {

// The viewer is built on the scripted platform, so p must stay declared before v: members are
// constructed in this order and destroyed in reverse.
struct ViewbatchFixture : ::testing::Test {
  test::ScriptedPlatform p;
  Viewer v{p};

  // Finds a control by type and object name. A miss is recorded as a failure but still returns
  // null, because ASSERT_NE cannot be used in a function that returns a value; a caller that
  // dereferences the result at once relies on the name being right.
  template <class W>
  static W* child(QWidget& form, const char* name) {
    W* w = form.findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  // Runs fn on the modal form once it is shown.
  static void whenShown(std::function<void(QWidget&)> fn) {
    // The zero timer fires only when an event loop runs, here the one of the modal form. It must
    // therefore be queued before the call that opens the form, since that call blocks. The lambda
    // holds its own copy of fn because whenShown has returned by then.
    QTimer::singleShot(0, [fn] {
      QWidget* form = QApplication::activeModalWidget();
      ASSERT_NE(form, nullptr);
      fn(*form);
    });
  }
};

}  // namespace

TEST_F(ViewbatchFixture, TheFormShowsItsControlsWithTheirCaptionsAndPositions) {
  ViewbatchForm form(v, nullptr);
  EXPECT_EQ(form.windowTitle(), "BatchPrint Setup");
  struct Control {
    // The positions and sizes are in twips, and the form's own twipsx and twipsy turn them into
    // pixels, so the comparison holds at any screen resolution.
    const char* name;
    std::string text;
    int left, top, width, height;
  };
  const Control controls[] = {
      {"Text1_0", " 0", 240, 120, 1572, 492},
      {"Label1_0", "Starting Record number", 240, 720, 1572, 540},  // heights: room to wrap
      {"Text1_1", " 32767", 240, 1320, 1572, 492},
      {"Label1_1", "Ending Record number", 240, 2040, 1692, 900},
      {"Label2",
       "Insure that graphics parameters are set correctly as is your printer-setup before starting a batch print.",
       2160, 120, 1572, 2532},
      {"Check1", "Print History.", 360, 3000, 2412, 372},
      {"Command1_0", "Cancel Batch", 120, 3480, 1332, 612},
      {"Command1_1", "Begin Batch", 1560, 3480, 1332, 612},
  };
  for (const Control& c : controls) {
    SCOPED_TRACE(c.name);
    QWidget* w = child<QWidget>(form, c.name);
    ASSERT_NE(w, nullptr);
    QString text;
    // Each control answers to one of these casts; the check box and the push buttons both come
    // under QAbstractButton.
    if (auto* e = qobject_cast<QLineEdit*>(w)) text = e->text();
    if (auto* l = qobject_cast<QLabel*>(w)) text = l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) text = b->text();
    EXPECT_EQ(text.toStdString(), c.text);
    EXPECT_EQ(w->geometry(),
              QRect(form.twipsx(c.left), form.twipsy(c.top), form.twipsx(c.width), form.twipsy(c.height)));
  }
  EXPECT_FALSE(child<QCheckBox>(form, "Check1")->isChecked());
  // At the usual 96 dpi a twip is a fifteenth of a pixel.
  if (form.logicalDpiX() == 96) {
    // A fixed figure that does not pass through the form's conversion: 1560 / 15 = 104.
    EXPECT_EQ(child<QWidget>(form, "Command1_1")->x(), 104);
  }
}

TEST_F(ViewbatchFixture, BeginBatchTakesTheTypedRangeAndTheHistoryChoice) {
  v.file.datafile = -1;  // no usable file: the range is taken, no batch starts
  whenShown([](QWidget& form) {
    auto* from = child<QLineEdit>(form, "Text1_0");
    from->clear();
    QTest::keyClicks(from, "-5");
    auto* to = child<QLineEdit>(form, "Text1_1");
    to->clear();
    QTest::keyClicks(to, "12abc");
    QTest::mouseClick(child<QCheckBox>(form, "Check1"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(form, "Command1_1"), Qt::LeftButton);
  });
  // Returns only after the queued clicks have closed the form, so the results can be read straight
  // away.
  forms::filebatch(v, nullptr);
  // The typed -5 ends up as 0, and 12abc as its leading number, 12.
  EXPECT_EQ(v.batch.batchfrom, 0);
  EXPECT_EQ(v.batch.batchto, 12);
  EXPECT_FALSE(v.batch.batchflag);
  // The box was ticked, yet the flag reads 0 after a call in which no batch started.
  EXPECT_EQ(v.batch.batchhistory, 0);
  EXPECT_TRUE(p.memprinter.calls.empty()) << "nothing printed";

  // The next Batch Print shows that range again, history unchecked.
  ViewbatchForm again(v, nullptr);
  EXPECT_EQ(child<QLineEdit>(again, "Text1_0")->text().toStdString(), " 0");
  EXPECT_EQ(child<QLineEdit>(again, "Text1_1")->text().toStdString(), " 12");
  EXPECT_FALSE(child<QCheckBox>(again, "Check1")->isChecked());
}

TEST_F(ViewbatchFixture, CancelBatchAndClosingTheFormPrintNothingAndKeepTheRange) {
  v.batch.batchfrom = 4;
  v.batch.batchto = 8;
  // Unlike the -1 of the test above, this does not mark the file as unusable, so a missing file is
  // not what keeps the printer idle.
  v.file.datafile = 3;
  for (const char* how : {"Command1_0", "close"}) {
    SCOPED_TRACE(how);
    whenShown([how](QWidget& form) {
      // Ticked first, to show that leaving by either way drops the choice.
      QTest::mouseClick(child<QCheckBox>(form, "Check1"), Qt::LeftButton);
      if (std::string(how) == "close") form.close();
      else QTest::mouseClick(child<QPushButton>(form, how), Qt::LeftButton);
    });
    forms::filebatch(v, nullptr);
    EXPECT_FALSE(v.batch.batchflag);
    EXPECT_EQ(v.batch.batchhistory, 0);
    EXPECT_EQ(v.batch.batchfrom, 4);
    EXPECT_EQ(v.batch.batchto, 8);
    EXPECT_TRUE(p.memprinter.calls.empty());
  }
}

TEST_F(ViewbatchFixture, TheFormOpensAtTheMainWindowsTopLeftCorner) {
  QWidget main;
  main.setGeometry(200, 150, 400, 300);
  main.show();
  QPoint at;
  whenShown([&at](QWidget& form) {
    // Read while the form is still on screen, as filebatch returns only after it has closed.
    at = form.pos();
    form.close();
  });
  forms::filebatch(v, &main);
  // In Qt pos() includes the window frame and geometry() does not, so the corner is compared with
  // main.pos() and not with the 200, 150 set above.
  EXPECT_EQ(at, main.pos());
}
