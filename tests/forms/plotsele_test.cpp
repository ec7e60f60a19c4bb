// The parameters dialog's real widgets, driven offscreen.
#include "forms/plotsele.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include <gtest/gtest.h>

#include "forms/forms.h"
#include "plot/plotfixture.h"
#include "support/scripted_platform.h"
#include "viewer.h"

namespace tarnell {
namespace {

class CountingHooks : public WindowHooks {
 public:
  int layouts = 0;
  void resizeLayout() override { ++layouts; }
};

// A data file is open and its first gather on display.
class PlotseleForm : public test::PlotTest {
 protected:
  PlotseleForm() {
    v.hooks = &hooks;
    open(test::cdpgathers(2, 3, 20));
    next(v);
  }

  // Runs Change Graphics; the user's part runs once the dialog is shown. The
  // dialog is closed with Cancel if the user's part left it open.
  void changegraphics(const std::function<void(forms::PlotseleForm&)>& user) {
    QTimer::singleShot(0, &parent, [&] {
      auto* f = parent.findChild<forms::PlotseleForm*>("plotsele");
      ASSERT_NE(f, nullptr);
      EXPECT_TRUE(f->isVisible());
      user(*f);
      if (f->isVisible()) f->findChild<QPushButton*>("drawcanc")->click();
    });
    forms::changegraphics(v, &parent);
  }

  template <class W>
  static W* child(QWidget& f, const char* name) {
    W* w = f.findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  // Clicks a check box or option on its indicator, as a user does.
  static void tick(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2)); }
  static void press(QWidget& f, const char* name) { QTest::mouseClick(child<QAbstractButton>(f, name), Qt::LeftButton); }

  test::ScriptedPlatform& p = platform;
  CountingHooks hooks;
  QWidget parent;
};

TEST_F(PlotseleForm, ControlsSitAtTheirTwipsPositionsWithTheStatesOfCreation) {
  forms::PlotseleForm* f = forms::plotseleform(v, &parent);
  EXPECT_EQ(f->windowTitle().toStdString(), "View Select");
  double dpi = f->logicalDpiX();
  auto px = [&](int twips) { return qRound(twips * dpi / 1440.0); };
  auto* text1 = child<QLineEdit>(*f, "Text1");
  EXPECT_EQ(text1->geometry(), QRect(px(360), px(360), px(1452), px(372)));
  EXPECT_EQ(child<QWidget>(*f, "Spin3")->geometry(), QRect(px(120), px(3480), px(252), px(372)));
  EXPECT_EQ(child<QWidget>(*f, "Option5_5")->geometry().left(), px(120 + 3000));
  EXPECT_EQ(child<QPushButton>(*f, "statsele_done")->text().toStdString(), "Done");
  EXPECT_EQ(child<QPushButton>(*f, "colorpick")->text().toStdString(), "Bk/Foregrnd");
  EXPECT_EQ(child<QGroupBox>(*f, "Frame1")->title().toStdString(), "Parameters");
  EXPECT_EQ(child<QAction>(*f, "setsuggest")->text().toStdString(), "Set Internal Divisor");
  EXPECT_TRUE(child<QWidget>(*f, "Frame2")->isHidden());
  EXPECT_TRUE(child<QWidget>(*f, "cliptext")->isHidden());
  EXPECT_TRUE(child<QRadioButton>(*f, "Option6_0")->isChecked());
  EXPECT_TRUE(child<QRadioButton>(*f, "Option5_0")->isChecked());
  EXPECT_FALSE(child<QRadioButton>(*f, "Option1_0")->isChecked());
  EXPECT_FALSE(child<QRadioButton>(*f, "Option1_1")->isChecked());
  EXPECT_TRUE(child<QCheckBox>(*f, "areafil")->isChecked());
  EXPECT_FALSE(child<QCheckBox>(*f, "picauto")->isChecked());
  EXPECT_TRUE(v.ui.plotseleloaded);
  EXPECT_EQ(forms::plotseleform(v, &parent), f);
}

TEST_F(PlotseleForm, TypedValuesAndDoneReplotTheGather) {
  v.settings.dpix = 96;
  changegraphics([&](forms::PlotseleForm& f) {
    EXPECT_EQ(child<QLineEdit>(f, "Text1")->text().toStdString(), " 9.6");
    auto* text1 = child<QLineEdit>(f, "Text1");
    text1->selectAll();
    QTest::keyClicks(text1, "20");
    auto* text3 = child<QLineEdit>(f, "Text3");
    text3->selectAll();
    QTest::keyClicks(text3, "15");
    tick(child<QCheckBox>(f, "areafil"));
    press(f, "statsele_done");
    EXPECT_FALSE(f.isVisible());
  });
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
    emit text1->textEdited("10");
    press(f, "Spin1_down");
    EXPECT_EQ(text1->text().toStdString(), " 9");
    press(f, "Spin1_up");
    press(f, "Spin1_up");
    EXPECT_EQ(text1->text().toStdString(), "11");
    press(f, "Spin2_up");
    EXPECT_EQ(child<QLineEdit>(f, "Text6")->text().toStdString(), "1");  // from " 0"
  });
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
    EXPECT_FLOAT_EQ(v.settings.hmultiplier, 5);
    ASSERT_EQ(p.boxes.size(), 1u);
    EXPECT_EQ(p.boxes[0].title, "Tarnell - Caution!");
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
    EXPECT_EQ(child<QLineEdit>(f, "cliptext")->text().toStdString(), " 40");
  });
}

TEST_F(PlotseleForm, TheTimingOptionsSetTheDivisorAtOnce) {
  changegraphics([&](forms::PlotseleForm& f) {
    EXPECT_TRUE(child<QRadioButton>(f, "Option1_0")->isChecked());
    tick(child<QRadioButton>(f, "Option1_1"));
    EXPECT_FLOAT_EQ(v.settings.timingdivisor, 100000);
  });
  EXPECT_FLOAT_EQ(v.settings.timingdivisor, 100000);
}

TEST_F(PlotseleForm, TheCloseBoxLeavesLikeCancel) {
  changegraphics([&](forms::PlotseleForm& f) { press(f, "statsele_done"); });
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
  EXPECT_FLOAT_EQ(v.settings.tracespacing, 10);
}

TEST_F(PlotseleForm, TheMenuEntrySetsTheInternalDivisor) {
  p.inputs = {std::string("512")};
  changegraphics([&](forms::PlotseleForm& f) { child<QAction>(f, "setsuggest")->trigger(); });
  EXPECT_FLOAT_EQ(v.file.datadivisor, 512);
  ASSERT_EQ(p.boxes.size(), 1u);
  EXPECT_EQ(p.boxes[0].title, "Divisor Usage");
}

TEST_F(PlotseleForm, ColourAndFontButtonsUseTheirDialogs) {
  p.colordialogs = {ColorDialogResult{false, 0, "", 0x000000FF}, ColorDialogResult{false, 0, "", 0x00EEEEEE}};
  FontDialogResult font;
  font.font.name = "DejaVu Serif";
  font.color = 0x00FF0000;
  p.fontdialogs = {font};
  changegraphics([&](forms::PlotseleForm& f) {
    press(f, "colorpick");
    press(f, "fontsele");
  });
  EXPECT_EQ(v.settings.forecolor, 0x000000FF);
  EXPECT_EQ(v.picture1.backColor(), 0x00EEEEEE);
  EXPECT_EQ(v.picture1.font().name, "DejaVu Serif");
  EXPECT_EQ(v.settings.fontcolor, 0x00FF0000);
}

}  // namespace
}  // namespace tarnell
