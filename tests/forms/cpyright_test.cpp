// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/cpyright.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "support/scripted_platform.h"

using namespace tarnell;
using forms::SplashHit;

namespace {

// Checks the splash window: which area a click falls in, and how its timed wait ends or is held.
// run blocks for the wait but keeps handling events, so the tests queue their clicks and other
// windows as timers before calling it. The outcome is read from the splash's state after run
// returns, and from the beeps the scripted platform counted.
TEST(SplashHit, TheOkAndPauseAreasAreWhereTheBoxesAre) {
  struct {
    const char* name;
    double x, y;
    SplashHit hit;
  } rows[] = {
      {"inside OK", 0.90, 0.95, SplashHit::Ok},
      {"OK reaches the right and bottom edges", 1.00, 1.00, SplashHit::Ok},
      {"OK starts at its left and top edge", 0.84, 0.90, SplashHit::Ok},
      {"right of OK's left edge but above the boxes", 0.95, 0.89, SplashHit::Nothing},
      {"inside Pause", 0.10, 0.95, SplashHit::Pause},
      {"Pause reaches the left edge", 0.00, 0.95, SplashHit::Pause},
      {"Pause's top edge itself is outside", 0.10, 0.90, SplashHit::Nothing},
      {"Pause ends before its right edge", 0.30, 0.95, SplashHit::Nothing},
      {"between the boxes", 0.50, 0.95, SplashHit::Nothing},
      {"the text above", 0.50, 0.20, SplashHit::Nothing},
  };
  // The fractions are scaled to a 5000 by 4000 picture, so OK's corner is at (4200, 3600). The
  // boxes treat their top edge differently: a click at height 3600 counts for OK but not for
  // Pause.
  for (auto& r : rows) EXPECT_EQ(forms::splashhit(r.x * 5000, r.y * 4000, 5000, 4000), r.hit) << r.name;
}

// A click on the splash picture at fractions of its size.
void clickAt(forms::Cpyright& s, double fx, double fy) {
  // The products are cut to whole pixels. Fractions must stay below 1, as 1.0 would give a point
  // one pixel outside the widget.
  QWidget* p = s.picture1();
  QTest::mouseClick(p, Qt::LeftButton, {},
                    QPoint(static_cast<int>(fx * p->width()), static_cast<int>(fy * p->height())));
}

TEST(Cpyright, TheSplashEndsByItselfAfterItsWait) {
  test::ScriptedPlatform platform;
  forms::Cpyright s(platform);
  EXPECT_EQ(s.windowTitle(), "Halvorn");
  QElapsedTimer t;
  t.start();
  s.run(300);
  EXPECT_GE(t.elapsed(), 300);
  EXPECT_TRUE(s.finished());
  EXPECT_FALSE(s.isVisible());
}

TEST(Cpyright, AClickInTheOkAreaEndsTheSplashAtOnce) {
  test::ScriptedPlatform platform;
  forms::Cpyright s(platform);
  QTimer::singleShot(50, &s, [&] { clickAt(s, 0.92, 0.95); });
  QElapsedTimer t;
  t.start();
  // The wait is four times the limit checked below, so only the click can explain an early return.
  s.run(20000);
  EXPECT_LT(t.elapsed(), 5000);
  EXPECT_TRUE(s.finished());
  EXPECT_EQ(platform.beeps, 0);
}

TEST(Cpyright, PauseBeepsAndHoldsTheSplashUntilOk) {
  test::ScriptedPlatform platform;
  forms::Cpyright s(platform);
  bool heldpastwait = false, stillopen = false;
  // At 20 ms this comes before the 100 ms wait is over, so Pause is pressed in time.
  QTimer::singleShot(20, &s, [&] {
    clickAt(s, 0.95, 0.50);  // beside the boxes: nothing
    clickAt(s, 0.15, 0.95);  // Pause
  });
  // Well past the wait. Had Pause not held the splash, run would have returned by then and both
  // flags would still be false.
  QTimer::singleShot(600, &s, [&] {
    heldpastwait = !s.finished();
    stillopen = s.isVisible();
    clickAt(s, 0.90, 0.95);
  });
  s.run(100);
  EXPECT_TRUE(heldpastwait);
  EXPECT_TRUE(stillopen);
  // The OK that ends the splash does not clear the paused state.
  EXPECT_TRUE(s.paused());
  EXPECT_TRUE(s.finished());
  // Of the three clicks only the one on Pause beeps.
  EXPECT_EQ(platform.beeps, 1);
}

TEST(Cpyright, TheSplashGoesAwayOnTimeWhileABoxOfTheMainWindowIsOpen) {
  test::ScriptedPlatform platform;
  forms::Cpyright s(platform);
  bool shownduringbox = true, shownafterwait = true;
  // Wide margins: on a loaded machine a timer can come hundreds of
  // milliseconds late, and the checks must still fall inside and after the wait.
  QTimer::singleShot(0, &s, [&] {
    QDialog box;  // a modal box opened from the main window during the wait
    QTimer::singleShot(20, &box, [&] { shownduringbox = s.isVisible(); });
    QTimer::singleShot(3000, &box, [&] {
      shownafterwait = s.isVisible();
      box.accept();
    });
    // This nested loop runs inside run, which can't return before the box closes at about 3000 ms.
    // The splash must therefore hide at 1500 ms through an event handled in here.
    box.exec();
  });
  s.run(1500);
  EXPECT_TRUE(shownduringbox);
  EXPECT_FALSE(shownafterwait) << "the splash would cover the box";
}

TEST(Cpyright, EventsOfOtherWindowsRunDuringTheWait) {
  test::ScriptedPlatform platform;
  forms::Cpyright s(platform);
  int ticks = 0;
  QTimer other;
  QObject::connect(&other, &QTimer::timeout, [&] { ++ticks; });
  other.start(10);
  s.run(300);
  // A 10 ms timer could tick about 30 times in 300 ms; the low bound leaves room for a busy
  // machine.
  EXPECT_GT(ticks, 5);
}

}  // namespace
