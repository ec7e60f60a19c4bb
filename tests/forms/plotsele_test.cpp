// SPDX-License-Identifier: GPL-3.0-or-later
// The parameters dialog's real widgets, driven offscreen.
#include "forms/plotsele.h"

#include <functional>
#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include "forms/captions.h"
#include "forms/forms.h"
#include "plot/plotfixture.h"
#include "support/scripted_platform.h"
#include "viewer.h"

namespace tarnell {
namespace {

// Works the parameters dialog with synthesized clicks and keystrokes and checks what reaches the
// viewer's settings. The fixture opens a file and shows its first gather. Some tests then build
// the dialog with plotseleform and only inspect it, while the others go through changegraphics,
// whose user part is queued on a timer before the blocking call and runs inside the dialog's event
// loop. An outcome is read from three places: the settings, dlgcancel (0 after Done, -1 after
// Cancel), and the number of layouts counted by the hooks.
class CountingHooks : public WindowHooks {
 public:
  // Tests expect exactly 1 after one Done and 0 after a Cancel, so a second layout for the same
  // Done would show up here.
  int layouts = 0;
  void resizeLayout() override { ++layouts; }
};

// A data file is open and its first gather on display.
class PlotseleForm : public test::PlotTest {
 protected:
  // The hooks are in place before the file is opened, yet the tests count from zero. Opening a
  // file and stepping to its first gather must therefore not call resizeLayout.
  PlotseleForm() {
    v.hooks = &hooks;
    open(test::cdpgathers(2, 3, 20));
    next(v);
  }

  // Runs Change Graphics; the user's part runs once the dialog is shown. The
  // dialog is closed with Cancel if the user's part left it open.
  void changegraphics(const std::function<void(forms::PlotseleForm&)>& user) {
    // The timer has to be queued first, because forms::changegraphics returns only when the dialog
    // is closed. For the same reason the lambda may hold user by reference: the call below
    // outlasts it.
    QTimer::singleShot(0, &parent, [&] {
      auto* f = parent.findChild<forms::PlotseleForm*>("plotsele");
      ASSERT_NE(f, nullptr);
      EXPECT_TRUE(f->isVisible());
      user(*f);
      // A dialog left open would keep forms::changegraphics from returning, so the test would
      // hang.
      if (f->isVisible()) f->findChild<QPushButton*>("drawcanc")->click();
    });
    forms::changegraphics(v, &parent);
  }

  template <class W>
  static W* child(QWidget& f, const char* name) {
    // Looks the control up by object name at any depth below f. The check is an EXPECT because an
    // ASSERT cannot be used in a function that returns a value. A wrong name is therefore recorded
    // as a failure, and the null pointer still goes back to the caller.
    W* w = f.findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  // Clicks a check box or option on its indicator, as a user does.
  static void tick(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2)); }
  // Clicks the middle of the button. Asking for QAbstractButton lets one helper serve the push
  // buttons and the arrows of the spin controls, such as Spin1_down.
  static void press(QWidget& f, const char* name) {
    QTest::mouseClick(child<QAbstractButton>(f, name), Qt::LeftButton);
  }

  // A short name for the base fixture's platform: answers queued here are the ones the dialogs
  // receive, and boxes shown are recorded here.
  test::ScriptedPlatform& p = platform;
  CountingHooks hooks;
  // The dialog is a child of this widget and lives on between calls. Being declared last, the
  // widget is destroyed first and takes the dialog with it while the hooks still exist.
  QWidget parent;
};

TEST_F(PlotseleForm, ControlsSitAtTheirTwipsPositionsWithTheStatesOfCreation) {
  forms::PlotseleForm* f = forms::plotseleform(v, &parent);
  EXPECT_EQ(f->windowTitle().toStdString(), "View Select");
  double dpi = f->logicalDpiX();
  // A twip is 1/1440 inch. At 96 dpi, 360 twips make 24 pixels, and 1452 make 96.8, which rounds
  // to 97.
  auto px = [&](int twips) { return qRound(twips * dpi / 1440.0); };
  auto* text1 = child<QLineEdit>(*f, "Text1");
  EXPECT_EQ(text1->geometry(), QRect(px(360), px(360), px(1452), px(372)));
  EXPECT_EQ(child<QWidget>(*f, "Spin3")->geometry(), QRect(px(120), px(3480), px(252), px(372)));
  EXPECT_EQ(child<QWidget>(*f, "Option5_0")->geometry().left(), px(120));
  EXPECT_EQ(child<QPushButton>(*f, "statsele_done")->text().toStdString(), "Done");
  EXPECT_EQ(child<QPushButton>(*f, "colorpick")->text().toStdString(), "Bk/Foregrnd");
  EXPECT_EQ(child<QGroupBox>(*f, "Frame1")->title().toStdString(), "Parameters");
  EXPECT_EQ(child<QAction>(*f, "setsuggest")->text().toStdString(), "Set Internal Divisor");
  // The dialog has not been shown, so isVisible would be false for every control. isHidden tells
  // which ones were hidden on their own account.
  EXPECT_TRUE(child<QWidget>(*f, "Frame2")->isHidden());
  EXPECT_TRUE(child<QWidget>(*f, "cliptext")->isHidden());
  EXPECT_TRUE(child<QRadioButton>(*f, "Option6_0")->isChecked());
  EXPECT_TRUE(child<QRadioButton>(*f, "Option5_0")->isChecked());
  // Neither timing option is set at creation. The choice is filled in when the dialog is run,
  // where the timing test finds Option1_0 checked.
  EXPECT_FALSE(child<QRadioButton>(*f, "Option1_0")->isChecked());
  EXPECT_FALSE(child<QRadioButton>(*f, "Option1_1")->isChecked());
  EXPECT_TRUE(child<QCheckBox>(*f, "areafil")->isChecked());
  EXPECT_FALSE(child<QCheckBox>(*f, "picauto")->isChecked());
  EXPECT_TRUE(v.ui.plotseleloaded);
  // A second request must give back the same dialog, not build another beside it.
  EXPECT_EQ(forms::plotseleform(v, &parent), f);
}

TEST_F(PlotseleForm, EveryControlHasItsCaptionAndTwipsPlaceInItsContainer) {
  forms::PlotseleForm* f = forms::plotseleform(v, &parent);
  struct Row {
    const char* name;
    const char* container;
    const char* caption;  // nullptr: none to check
    // In twips, measured from the container's corner and not the dialog's: Option5_1 at 720 is 720
    // twips into Frame2.
    int left, top, width, height;
    // The place to keep when the caption fits there; a control marked false
    // may move right, or to a row below, and change size to hold its caption.
    bool kept = true;
  };
  const Row rows[] = {
      {"Frame1", "client", "Parameters", 120, 120, 5532, 5052, false},
      {"Text1", "Frame1", nullptr, 360, 360, 1452, 372},
      {"Spin1", "Frame1", nullptr, 120, 360, 252, 372},
      {"Label1", "Frame1", "Traces/Inch", 1920, 360, 1416, 372},
      {"Text6", "Frame1", nullptr, 360, 840, 1452, 372},
      {"Spin2", "Frame1", nullptr, 120, 840, 252, 372},
      {"Label6", "Frame1", "Trace Gain dB", 1920, 840, 1812, 372},
      {"text4", "Frame1", nullptr, 360, 1320, 1452, 372},
      {"Spin4", "Frame1", nullptr, 120, 1320, 252, 372},
      {"Label4", "Frame1", "Inches/Second", 1920, 1320, 1332, 372},
      {"Frame2", "Frame1", "Horiz Window Multiplier", 120, 2040, 3852, 612, false},
      {"Option5_0", "Frame2", "X 1", 120, 240, 612, 252, false},
      {"Option5_1", "Frame2", "X 2", 720, 240, 612, 252, false},
      {"Option5_2", "Frame2", "X 3", 1320, 240, 612, 252, false},
      {"Option5_3", "Frame2", "X 4", 1920, 240, 612, 252, false},
      {"Option5_4", "Frame2", "X 5", 2520, 240, 612, 252, false},
      {"Option5_5", "Frame2", "X 6", 3120, 240, 612, 252, false},
      {"Text2", "Frame1", nullptr, 360, 2880, 1212, 372},
      {"Spin5", "Frame1", nullptr, 120, 2880, 252, 372},
      {"Label2", "Frame1", "Plot Starting Time (MS)", 1680, 2880, 1572, 372, false},
      {"Text3", "Frame1", nullptr, 360, 3480, 1212, 372},
      {"Spin3", "Frame1", nullptr, 120, 3480, 252, 372},
      {"Label3", "Frame1", "Plot Ending Time. (Ms)", 1680, 3480, 1812, 540, false},
      {"Frame3", "Frame1", "Image Reference", 3360, 360, 1812, 972},
      {"Option6_0", "Frame3", "Screen", 120, 240, 1332, 252},
      {"Option6_1", "Frame3", "Printer", 120, 600, 1332, 252},
      {"statsele_done", "Frame1", "Done", 4080, 1440, 1212, 372, false},
      {"drawcanc", "Frame1", "Cancel", 4080, 1800, 1212, 372, false},
      {"fontsele", "Frame1", "Font", 4080, 2160, 1212, 372, false},
      {"colorpick", "Frame1", "Bk/Foregrnd", 4080, 2520, 1212, 372, false},
      {"clipcheck", "Frame1", "Clipping", 3360, 2880, 1332, 252},
      {"cliptext", "Frame1", nullptr, 3360, 3240, 852, 288},
      {"cliplabel", "Frame1", "Clipping percentage", 3360, 3600, 1692, 372},
      {"Frame4", "Frame1", "Timing Lines", 120, 3960, 2652, 612},
      {"Option1_0", "Frame4", "10 Ms", 120, 240, 1452, 252},
      {"Option1_1", "Frame4", "100 Ms", 1200, 240, 1212, 252},
      {"autosize", "Frame1", "Auto Size Window", 2880, 3960, 2292, 252},
      {"picauto", "Frame1", "Graphics Save", 2880, 4560, 1476, 396, false},
      {"scrollingwin", "Frame1", "Scrolling", 4320, 4560, 1092, 372, false},
      {"areafil", "Frame1", "Area Fill", 120, 4680, 1248, 272, false},
      {"normalizedd", "Frame1", "Trace Normalized", 1080, 4680, 1812, 276, false},
  };
  // Uses the dialog's own conversions, one for each axis, so the table also holds where horizontal
  // and vertical resolution differ.
  auto px = [&](int twips) { return f->twipsx(twips); };
  auto py = [&](int twips) { return f->twipsy(twips); };
  for (const Row& r : rows) {
    QWidget* w = child<QWidget>(*f, r.name);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->parentWidget()->objectName().toStdString(), r.container) << r.name;
    if (r.kept) {
      EXPECT_EQ(w->geometry(), QRect(px(r.left), py(r.top), px(r.width), py(r.height))) << r.name;
    } else {
      EXPECT_GE(w->y(), py(r.top)) << r.name;
      // For X 2, planned at 720 twips, a place further right in the same row passes, and so does
      // the left end of a lower row. Further left in the same row fails, since it would run into X
      // 1.
      EXPECT_TRUE(w->x() >= px(r.left) || w->y() > py(r.top)) << r.name;  // right, or on a row below
    }
    if (!r.caption) {
      // Edit boxes must start empty. The spin controls are no line edits and pass by the first
      // half of the condition.
      EXPECT_TRUE(qobject_cast<QLineEdit*>(w) == nullptr || qobject_cast<QLineEdit*>(w)->text().isEmpty()) << r.name;
      continue;
    }
    // Stays empty for a control of another type, which then fails against the caption in the
    // table.
    QString caption;
    if (auto* b = qobject_cast<QAbstractButton*>(w)) caption = b->text();
    else if (auto* l = qobject_cast<QLabel*>(w)) caption = l->text();
    else if (auto* g = qobject_cast<QGroupBox*>(w)) caption = g->title();
    EXPECT_EQ(caption.toStdString(), r.caption) << r.name;
  }
  // The width is fixed, 386 pixels at 96 dpi, while the height is only a lower bound because
  // controls moved to a lower row may need more room. The client's own y is added for whatever
  // stands above it.
  EXPECT_EQ(f->width(), px(5784));
  EXPECT_GE(f->height(), child<QWidget>(*f, "client")->y() + py(5364));
}

TEST_F(PlotseleForm, NoCaptionIsCutOrRunsIntoAnotherControl) {
  forms::PlotseleForm* f = forms::plotseleform(v, &parent);
  // Every control as it can be shown: the multiplier frame and the clipping box too.
  for (QWidget* w : f->findChildren<QWidget*>()) w->setVisible(true);
  // Each string describes one fault, so the failure message lists them all at once.
  std::vector<std::string> faults = test::captionfaults(f);
  EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
  // The dialog still holds its frame, and the frame every control.
  auto* frame1 = child<QWidget>(*f, "Frame1");
  // Frame1's geometry is relative to the client widget. It is shifted by the client's position
  // before being compared with the dialog's rectangle.
  EXPECT_TRUE(f->rect().contains(frame1->geometry().translated(child<QWidget>(*f, "client")->pos())));
  // Only direct children are compared, because a control inside Frame2 has its geometry in
  // Frame2's coordinates.
  for (QWidget* c : frame1->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    EXPECT_TRUE(frame1->contentsRect().contains(c->geometry())) << c->objectName().toStdString();
}

TEST_F(PlotseleForm, TypedValuesAndDoneReplotTheGather) {
  // Fixed so that the numbers below do not depend on the screen: the box shows dpix divided by the
  // trace spacing, 96 / 10 = 9.6.
  v.settings.dpix = 96;
  changegraphics([&](forms::PlotseleForm& f) {
    EXPECT_EQ(child<QLineEdit>(f, "Text1")->text().toStdString(), " 9.6");
    auto* text1 = child<QLineEdit>(f, "Text1");
    // Selecting everything first makes the typed keys replace the old text instead of adding to
    // it.
    text1->selectAll();
    QTest::keyClicks(text1, "20");
    auto* text3 = child<QLineEdit>(f, "Text3");
    text3->selectAll();
    QTest::keyClicks(text3, "15");
    tick(child<QCheckBox>(f, "areafil"));
    press(f, "statsele_done");
    EXPECT_FALSE(f.isVisible());
  });
  // 20 traces per inch at 96 dots per inch leave 96 / 20 = 4.8 dots between traces.
  EXPECT_FLOAT_EQ(v.settings.tracespacing, 4.8f);
  EXPECT_FLOAT_EQ(v.settings.endtime, 15);
  EXPECT_EQ(v.settings.areafill, 0);
  EXPECT_EQ(v.ui.dlgcancel, 0);
  EXPECT_EQ(hooks.layouts, 1);
}

TEST_F(PlotseleForm, SpinArrowsRewriteTheirBox) {
  changegraphics([&](forms::PlotseleForm& f) {
    auto* text1 = child<QLineEdit>(f, "Text1");
    text1->setText("10");
    // setText does not emit textEdited, which Qt keeps for the user's own edits, so the signal is
    // sent by hand to let the dialog see the change.
    emit text1->textEdited("10");
    press(f, "Spin1_down");
    // The leading blank counts in the comparison: stepping down from 10 gives " 9", while the
    // steps up give "11" and "1" without one.
    EXPECT_EQ(text1->text().toStdString(), " 9");
    press(f, "Spin1_up");
    press(f, "Spin1_up");
    EXPECT_EQ(text1->text().toStdString(), "11");
    press(f, "Spin2_up");
    EXPECT_EQ(child<QLineEdit>(f, "Text6")->text().toStdString(), "1");  // from " 0"
  });
  // The user's part left the dialog open, so the fixture pressed Cancel and nothing was laid out
  // again.
  EXPECT_EQ(v.ui.dlgcancel, -1);
  EXPECT_EQ(hooks.layouts, 0);
}

TEST_F(PlotseleForm, MultiplierOptionsCautionAndClearingScrollingGoesBackToOne) {
  changegraphics([&](forms::PlotseleForm& f) {
    tick(child<QCheckBox>(f, "scrollingwin"));
    ASSERT_TRUE(child<QWidget>(f, "Frame2")->isVisible());
    tick(child<QRadioButton>(f, "Option5_4"));
    EXPECT_TRUE(child<QRadioButton>(f, "Option5_4")->isChecked());
    EXPECT_FALSE(child<QRadioButton>(f, "Option5_0")->isChecked());
    // The multiplier is in the settings while the dialog is still open, before Done.
    EXPECT_FLOAT_EQ(v.settings.hmultiplier, 5);
    ASSERT_EQ(p.boxes.size(), 1u);
    EXPECT_EQ(p.boxes[0].title, "Tarnell - Caution!");
    // This second click clears Scrolling, which hides the frame and puts the multiplier back to X
    // 1.
    tick(child<QCheckBox>(f, "scrollingwin"));
    EXPECT_TRUE(child<QRadioButton>(f, "Option5_0")->isChecked());
    EXPECT_FALSE(child<QWidget>(f, "Frame2")->isVisible());
  });
  EXPECT_FLOAT_EQ(v.settings.hmultiplier, 1);
}

TEST_F(PlotseleForm, TheClippingBoxShowsItsPercentageAndTheDialogKeepsItNextTime) {
  changegraphics([&](forms::PlotseleForm& f) {
    tick(child<QCheckBox>(f, "clipcheck"));
    EXPECT_TRUE(child<QWidget>(f, "cliptext")->isVisible());
    EXPECT_TRUE(child<QWidget>(f, "cliplabel")->isVisible());
    auto* clip = child<QLineEdit>(f, "cliptext");
    clip->selectAll();
    QTest::keyClicks(clip, "40");
    press(f, "statsele_done");
  });
  EXPECT_EQ(v.settings.clipon, 1);
  EXPECT_FLOAT_EQ(v.settings.clippct, 40);
  changegraphics([&](forms::PlotseleForm& f) {
    EXPECT_TRUE(child<QCheckBox>(f, "clipcheck")->isChecked());
    // The percentage is read back from the settings as a formatted number, hence the leading blank
    // that was not typed.
    EXPECT_EQ(child<QLineEdit>(f, "cliptext")->text().toStdString(), " 40");
  });
}

TEST_F(PlotseleForm, TheTimingOptionsSetTheDivisorAtOnce) {
  changegraphics([&](forms::PlotseleForm& f) {
    EXPECT_TRUE(child<QRadioButton>(f, "Option1_0")->isChecked());
    tick(child<QRadioButton>(f, "Option1_1"));
    // The divisor counts microseconds: 100 ms x 1000 = 100000.
    EXPECT_FLOAT_EQ(v.settings.timingdivisor, 100000);
  });
  // The dialog was left through Cancel by now, and the choice is not taken back.
  EXPECT_FLOAT_EQ(v.settings.timingdivisor, 100000);
}

TEST_F(PlotseleForm, TheCloseBoxLeavesLikeCancel) {
  changegraphics([&](forms::PlotseleForm& f) { press(f, "statsele_done"); });
  // One layout from the Done above is the baseline. The second visit must leave the count at 1.
  ASSERT_EQ(hooks.layouts, 1);
  changegraphics([&](forms::PlotseleForm& f) {
    auto* text1 = child<QLineEdit>(f, "Text1");
    text1->selectAll();
    QTest::keyClicks(text1, "50");
    f.close();
    EXPECT_FALSE(f.isVisible());
  });
  EXPECT_EQ(v.ui.dlgcancel, -1);
  EXPECT_EQ(hooks.layouts, 1);
  // The 50 typed before closing is dropped, and the spacing the gather had stays.
  EXPECT_FLOAT_EQ(v.settings.tracespacing, 10);
}

TEST_F(PlotseleForm, TheMenuEntrySetsTheInternalDivisor) {
  // Queued before the dialog runs, as the answer to the input box that the menu entry opens.
  p.inputs = {std::string("512")};
  changegraphics([&](forms::PlotseleForm& f) { child<QAction>(f, "setsuggest")->trigger(); });
  EXPECT_FLOAT_EQ(v.file.datadivisor, 512);
  ASSERT_EQ(p.boxes.size(), 1u);
  EXPECT_EQ(p.boxes[0].title, "Divisor Usage");
}

TEST_F(PlotseleForm, ColourAndFontButtonsUseTheirDialogs) {
  // Taken in order: the first answer becomes the foreground and the second the background. The low
  // byte is red, so 0x000000FF is pure red.
  p.colordialogs = {ColorDialogResult{false, 0, "", 0x000000FF}, ColorDialogResult{false, 0, "", 0x00EEEEEE}};
  FontDialogResult font;
  font.font.name = "DejaVu Serif";
  font.color = 0x00FF0000;
  p.fontdialogs = {font};
  changegraphics([&](forms::PlotseleForm& f) {
    press(f, "colorpick");
    press(f, "fontsele");
  });
  // All four choices hold although the dialog was then closed with Cancel.
  EXPECT_EQ(v.settings.forecolor, 0x000000FF);
  EXPECT_EQ(v.picture1.backColor(), 0x00EEEEEE);
  EXPECT_EQ(v.picture1.font().name, "DejaVu Serif");
  EXPECT_EQ(v.settings.fontcolor, 0x00FF0000);
}

}  // namespace
}  // namespace tarnell
