// SPDX-License-Identifier: GPL-3.0-or-later
// The View menu's display processing: Wiggles over Density, Colour Bar, the
// Display Processing dialog and the Amplitude Spectrum window.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "forms/dispproc.h"
#include "forms/spectrumwindow.h"
#include "forms/tarnell.h"
#include "opendata.h"
#include "plot/display.h"
#include "support/scripted_platform.h"
#include "synth/synth.h"
#include "viewer.h"

using namespace tarnell;

namespace {

struct DisplayProcessingTest : ::testing::Test {
  test::ScriptedPlatform platform;
  Viewer v{platform};
  forms::MainWindow w{v};

  QAction* action(const char* name) { return w.findChild<QAction*>(name); }
  void opendemo() {
    synth::Options o;
    o.kind = synth::Kind::Cdp;
    o.gathers = 3;
    ASSERT_FALSE(test::opensynth(w, platform, o).empty());
    platform.boxes.clear();
  }
  std::vector<uint32_t> picture() const {
    return {v.picture1.bits(), v.picture1.bits() + v.picture1.width() * v.picture1.height()};
  }
};

TEST_F(DisplayProcessingTest, OverlayAndColourBarEntriesSwitchTheDisplayAndReplot) {
  opendemo();
  action("viewdensity")->trigger();
  const auto density = picture();
  action("viewoverlay")->trigger();
  EXPECT_EQ(displaykind(v), DisplayKind::Overlay);
  EXPECT_TRUE(action("viewoverlay")->isChecked());
  EXPECT_FALSE(action("viewdensity")->isChecked());
  EXPECT_NE(picture(), density);
  action("viewdensity")->trigger();
  EXPECT_EQ(picture(), density);  // back to density alone: the same picture
  action("viewcolorbar")->trigger();
  EXPECT_TRUE(v.view.colorbar);
  EXPECT_TRUE(action("viewcolorbar")->isChecked());
  EXPECT_NE(picture(), density);
  action("viewcolorbar")->trigger();
  EXPECT_FALSE(v.view.colorbar);
  EXPECT_EQ(picture(), density);
}

TEST_F(DisplayProcessingTest, TheDialogRefusesABadFieldAndAppliesGoodOnesWithAReplot) {
  opendemo();
  const auto before = picture();
  std::string message;
  bool stayed = false;
  // First a bad AGC window (the dialog stays and says why), then good values.
  QTimer::singleShot(0, [&] {
    auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    d->findChild<QLineEdit*>("agc")->setText("fast");
    d->accept();
    message = d->findChild<QLabel*>("message")->text().toStdString();
    stayed = d->isVisible();
    d->findChild<QLineEdit*>("agc")->setText("250");
    d->findChild<QLineEdit*>("tpow")->setText("1.5");
    d->findChild<QCheckBox*>("reverse")->setChecked(true);
    d->accept();
  });
  action("viewprocessing")->trigger();
  EXPECT_EQ(message, "The AGC window must be a number of milliseconds from 0 to 100000.");
  EXPECT_TRUE(stayed);
  EXPECT_EQ(v.view.proc.agcms, 250);
  EXPECT_EQ(v.view.proc.tpower, 1.5);
  EXPECT_TRUE(v.view.proc.reverse);
  EXPECT_FALSE(v.view.proc.balance);
  EXPECT_NE(picture(), before);
  // Cancel changes nothing.
  QTimer::singleShot(0, [&] {
    auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->findChild<QLineEdit*>("agc")->text(), "250");
    d->findChild<QLineEdit*>("agc")->setText("");
    d->reject();
  });
  action("viewprocessing")->trigger();
  EXPECT_EQ(v.view.proc.agcms, 250);
}

TEST_F(DisplayProcessingTest, TheSpectrumWindowFollowsThePictureAndThePointer) {
  opendemo();
  redisplay(v);  // the picture as a re-plot lays it out
  const auto before = picture();
  action("viewspectrum")->trigger();
  auto* s = w.findChild<forms::SpectrumWindow*>("spectrum");
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->isVisible());
  EXPECT_EQ(picture(), before);  // plotted again to keep the samples: the same picture
  ASSERT_FALSE(s->average().hz.empty());
  // The traces painted (those read beyond the picture's edge are not on display).
  EXPECT_GT(v.plot.pagesamples.size(), 10u);
  EXPECT_LE(v.plot.pagesamples.size(), v.plot.plotted.size());
  const Spectrum first = s->average();
  action("nexttrace")->trigger();
  EXPECT_NE(s->average(), first);
  s->setTrace(0);
  EXPECT_EQ(s->trace().hz.size(), s->average().hz.size());
  s->close();
  EXPECT_FALSE(v.plot.keepsamples);
}

}  // namespace
