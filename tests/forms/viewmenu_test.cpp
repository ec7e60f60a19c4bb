// SPDX-License-Identifier: GPL-3.0-or-later
// The View menu in the main window: its entries and keys, the keys wherever
// the focus is, the screen scale.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "forms/tarnell.h"
#include "opendata.h"
#include "plot/zoom.h"
#include "support/fixtures.h"
#include "support/scripted_platform.h"
#include "synth/synth.h"
#include "viewer.h"

using namespace tarnell;

namespace {

// The window refers to the viewer and the viewer to the platform, so the order of these members
// matters. The window stays hidden until a test calls show(), which the tests of focus and keys
// need.
struct ViewMenuTest : ::testing::Test {
  test::ScriptedPlatform platform;
  Viewer v{platform};
  forms::MainWindow w{v};

  QAction* action(const char* name) { return w.findChild<QAction*>(name); }
  bool show() {
    w.resize(900, 700);
    w.show();
    // Key presses and focus changes need an active window, not just a visible one.
    w.activateWindow();
    return QTest::qWaitForWindowExposed(&w);
  }
  // File > Open on a synthetic file of five CDP gathers.
  void opendemo(synth::Kind kind = synth::Kind::Cdp) {
    synth::Options o;
    o.kind = kind;
    o.gathers = 5;
    // A failed assertion here leaves only this helper; the calling test goes on.
    ASSERT_FALSE(test::opensynth(w, platform, o).empty());
    // Drops any message boxes recorded while opening, so that a later check for none covers only
    // the test's own steps.
    platform.boxes.clear();
  }
};

TEST_F(ViewMenuTest, TheViewMenuHoldsItsCommandsWithTheirKeys) {
  auto* view = w.findChild<QMenu*>("view");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view, w.viewMenu());
  struct Entry {
    const char* name;
    const char* caption;
    // Compared as a list, so the order counts as well: the first key is the action's primary
    // shortcut.
    QList<QKeySequence> keys;
  } entries[] = {
      {"viewprevious", "&Previous Gather", {QKeySequence(Qt::Key_PageUp)}},
      {"viewfirst", "&First Gather", {QKeySequence(Qt::Key_Home)}},
      {"viewlast", "&Last Gather", {QKeySequence(Qt::Key_End)}},
      {"viewfit", "Fi&t Gather to Window", {}},
      {"viewzoomin", "Zoom &In", {QKeySequence("Ctrl++"), QKeySequence("Ctrl+=")}},
      {"viewzoomout", "Zoom &Out", {QKeySequence("Ctrl+-")}},
      {"viewactualsize", "Act&ual Size", {QKeySequence("Ctrl+0")}},
      {"nexttrace", "&Next", {QKeySequence(Qt::Key_PageDown), QKeySequence(Qt::Key_Space)}},
  };
  for (const Entry& e : entries) {
    SCOPED_TRACE(e.name);
    QAction* a = action(e.name);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text(), e.caption);
    EXPECT_EQ(a->shortcuts(), e.keys);
    // Next is found through the window but is not required to be in the View menu.
    if (QString(e.name) != "nexttrace") {
      EXPECT_TRUE(view->actions().contains(a));
    }
  }
  // Without a file only the scale can be changed.
  w.load("/nonexistent");
  for (const char* n : {"viewprevious", "viewfirst", "viewlast", "viewfit"}) EXPECT_FALSE(action(n)->isEnabled()) << n;
  EXPECT_TRUE(action("viewzoomin")->isEnabled());
}

TEST_F(ViewMenuTest, TheGatherKeysWorkWhileAScrollBarHasTheFocus) {
  ASSERT_TRUE(show());
  opendemo();
  // Opening a file shows its first gather, so there is nothing to go back to.
  EXPECT_FALSE(action("viewprevious")->isEnabled());
  EXPECT_FALSE(action("viewfirst")->isEnabled());
  EXPECT_TRUE(action("viewlast")->isEnabled());
  EXPECT_TRUE(action("viewfit")->isEnabled());
  // Collects the file position of each gather by stepping through with Next, so starts[g] is what
  // gatherpos must be when gather g is on display.
  std::vector<int64_t> starts{v.plot.gatherpos};
  for (int g = 1; g < 5; ++g) {
    action("nexttrace")->trigger();
    starts.push_back(v.plot.gatherpos);
  }
  action("viewfirst")->trigger();
  ASSERT_EQ(v.plot.gatherpos, 0);

  // A QScrollBar handles Home, End, Page Up and Page Down itself when it has the focus, so this
  // shows that the window gets them first.
  w.vscroll1()->setFocus();
  struct Press {
    Qt::Key key;
    int gather;  // on display afterwards
  } presses[] = {{Qt::Key_End, 4},      {Qt::Key_PageUp, 3}, {Qt::Key_PageUp, 2}, {Qt::Key_Home, 0},
                 {Qt::Key_PageDown, 1}, {Qt::Key_Space, 2},  {Qt::Key_Home, 0},   {Qt::Key_PageUp, 0}};
  // The presses build on each other: End goes to gather 4, two Page Ups to 2, Home to 0, Page Down
  // and Space to 2, Home to 0, and the last Page Up stays there without a message.
  for (const Press& p : presses) {
    SCOPED_TRACE(QKeySequence(p.key).toString().toStdString());
    QTest::keyClick(w.vscroll1(), p.key);
    EXPECT_EQ(v.plot.gatherpos, starts[p.gather]);
  }
  EXPECT_FALSE(action("viewprevious")->isEnabled());
  EXPECT_EQ(w.vscroll1()->value(), 0);  // the bar itself did not take Home or Page Up
  EXPECT_TRUE(platform.boxes.empty());
}

TEST_F(ViewMenuTest, ArrowKeysScrollAsTheBarsArrowsDo) {
  v.picture1.setHeight(3000);
  v.settings.scrolling = 1;
  ASSERT_TRUE(show());
  w.resizeLayout();
  ASSERT_TRUE(w.hscroll1()->isVisible());
  // A push button is included because Qt buttons use the arrow keys to move the focus, which must
  // not happen here.
  for (QWidget* focus : {static_cast<QWidget*>(w.hscroll1()), static_cast<QWidget*>(w.vscroll1()),
                         static_cast<QWidget*>(w.findChild<QPushButton*>("Command3"))}) {
    SCOPED_TRACE(focus->objectName().toStdString());
    w.hscroll1()->setValue(100);
    w.vscroll1()->setValue(100);
    focus->setFocus();
    // The expected values add up from 100, 100: a vertical arrow moves its bar by 5 and a
    // horizontal one by 10, so the five presses end at 90, 100.
    struct Press {
      Qt::Key key;
      int h, v;
    } presses[] = {{Qt::Key_Down, 100, 105},
                   {Qt::Key_Right, 110, 105},
                   {Qt::Key_Up, 110, 100},
                   {Qt::Key_Left, 100, 100},
                   {Qt::Key_Left, 90, 100}};
    for (const Press& p : presses) {
      QTest::keyClick(focus, p.key);
      EXPECT_EQ(w.hscroll1()->value(), p.h);
      EXPECT_EQ(w.vscroll1()->value(), p.v);
    }
    EXPECT_EQ(v.ui.hscrollvalue, 90);
    // The picture is moved by the negative of both bar values.
    EXPECT_EQ(w.picture1()->pos(), QPoint(-90, -100));
  }
}

TEST_F(ViewMenuTest, TheScaleChangesOnlyWhatTheScreenShows) {
  ASSERT_TRUE(show());
  opendemo();
  const int width = v.picture1.width(), height = v.picture1.height();
  // A copy, not a pointer, since bits() gives the live pixels and comparing those with themselves
  // would prove nothing.
  const std::vector<uint32_t> pixels(v.picture1.bits(), v.picture1.bits() + width * height);
  const int vmax = w.vscroll1()->maximum();
  // Each step starts from the zoom the last one left, beginning at 100. The scales are not evenly
  // spaced: 75, 100, 125, 150, 200.
  struct Step {
    const char* how;
    int zoom;
  } steps[] = {{"Ctrl++", 125},     {"Ctrl++", 150}, {"wheel up", 200}, {"Ctrl+-", 150},
               {"wheel down", 125}, {"Ctrl+0", 100}, {"Ctrl+-", 75}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.how);
    if (QString(s.how).startsWith("wheel")) {
      // 120 is one notch of an ordinary wheel, in Qt's eighths of a degree.
      const int dy = QString(s.how) == "wheel up" ? 120 : -120;
      // As it reaches the window from the picture, which passes it on.
      const QPointF at = w.mapFromGlobal(w.picture2()->mapToGlobal(QPointF(30, 30)));
      QWheelEvent e(at, w.mapToGlobal(at), {}, QPoint(0, dy), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase,
                    false);
      QApplication::sendEvent(&w, &e);
    } else {
      QTest::keySequence(&w, QKeySequence(QString::fromLatin1(s.how)));
    }
    EXPECT_EQ(v.view.zoom, s.zoom);
    EXPECT_EQ(w.picture1()->size(), QSize(zoomed(width, s.zoom), zoomed(height, s.zoom)));
    // The bar's range grows by just the rows the picture gains on screen: a picture 600 high would
    // add 600 at 200% and 300 at 150%.
    EXPECT_EQ(w.vscroll1()->maximum(), vmax + zoomed(height, s.zoom) - height);
  }
  // The picture's own pixels, which print, BMP and the clipboard use, are unchanged.
  EXPECT_EQ(v.picture1.width(), width);
  EXPECT_EQ(std::vector<uint32_t>(v.picture1.bits(), v.picture1.bits() + width * height), pixels);
  // At 200% each raster pixel is a 2 x 2 block on screen, and the picture,
  // now wider than the viewport, can be scrolled across.
  EXPECT_FALSE(w.hscroll1()->isVisible());
  w.setZoom(200);
  EXPECT_TRUE(w.hscroll1()->isVisible());
  // The range is the whole scaled width; the viewport's width is not taken off.
  EXPECT_EQ(w.hscroll1()->maximum(), zoomed(width, 200));
  QImage shown = w.picture1()->grab(QRect(0, 0, 400, 400)).toImage();
  int same = 0, checked = 0;
  // Tests every third raster pixel, 67 by 67 of them, at the lower right pixel of its 2 x 2 block,
  // so a picture drawn one screen pixel off would show. The alpha is set because the grabbed image
  // is opaque.
  for (int y = 0; y < 200; y += 3)
    for (int x = 0; x < 200; x += 3, ++checked)
      same += shown.pixel(2 * x + 1, 2 * y + 1) == (v.picture1.pixel(x, y) | 0xFF000000u);
  EXPECT_EQ(same, checked);
  // A point on screen names the raster pixel drawn there.
  auto* view = static_cast<forms::PictureView*>(w.picture1());
  // Halves are rounded down: 201 / 2 gives 100 and 99 / 2 gives 49.
  EXPECT_EQ(view->rasterAt(QPoint(201, 99)), QPoint(100, 49));
  w.setZoom(100);
  EXPECT_FALSE(w.hscroll1()->isVisible());
  EXPECT_EQ(view->rasterAt(QPoint(201, 99)), QPoint(201, 99));
}

TEST_F(ViewMenuTest, CtrlWheelOverAScrollBarScalesInsteadOfScrolling) {
  ASSERT_TRUE(show());
  opendemo();
  w.setZoom(200);  // both bars shown
  struct Case {
    const char* bar;
    QScrollBar* scroll;
    // The second case starts from the 150 the first one leaves and returns to 200, which the last
    // check of this test relies on.
    int dy;
    int zoom;
  } cases[] = {{"vertical", w.vscroll1(), -120, 150}, {"horizontal", w.hscroll1(), 120, 200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bar);
    ASSERT_TRUE(c.scroll->isVisible());
    c.scroll->setValue(c.scroll->maximum() / 2);
    const QPointF at(c.scroll->width() / 2, c.scroll->height() / 2);
    QWheelEvent e(at, c.scroll->mapToGlobal(at), {}, QPoint(0, c.dy), Qt::NoButton, Qt::ControlModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(c.scroll, &e);
    EXPECT_EQ(v.view.zoom, c.zoom);
  }
  // Without Ctrl the wheel scrolls the bar it is over.
  const int before = w.vscroll1()->value();
  const QPointF at(w.vscroll1()->width() / 2, w.vscroll1()->height() / 2);
  QWheelEvent e(at, w.vscroll1()->mapToGlobal(at), {}, QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                false);
  QApplication::sendEvent(w.vscroll1(), &e);
  // A negative turn moves the bar towards its end, so its value grows while the scale stays.
  EXPECT_GT(w.vscroll1()->value(), before);
  EXPECT_EQ(v.view.zoom, 200);
}

TEST_F(ViewMenuTest, ASmoothWheelScalesOneStepPerWholeNotch) {
  ASSERT_TRUE(show());
  opendemo();
  // A step is taken for each full 120 collected. Eight parts of 15 make one step and seven, 105,
  // make none; three of 100 make two steps with 60 left over. A change of direction drops what was
  // collected: 60 then -120 gives a whole step down, though the sum is only -60.
  struct Case {
    const char* name;
    std::vector<int> deltas;  // one event each, in eighths of a degree
    int zoom;
  } cases[] = {
      {"a notch in eight parts", {15, 15, 15, 15, 15, 15, 15, 15}, 125},
      {"seven parts of a notch", {15, 15, 15, 15, 15, 15, 15}, 100},
      {"two and a half notches", {100, 100, 100}, 150},
      {"half a notch up, then one down", {60, -120}, 75},
      {"a notch down in parts", {-40, -40, -40}, 75},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before the window is built, since the zoom lives in the viewer that this window shares
    // with the fixture's.
    v.view.zoom = 100;
    forms::MainWindow fresh(v);  // no turn left over from the case before
    for (int dy : c.deltas) {
      const QPointF at(30, 30);
      QWheelEvent e(at, fresh.mapToGlobal(at), {}, QPoint(0, dy), Qt::NoButton, Qt::ControlModifier, Qt::ScrollUpdate,
                    false);
      QApplication::sendEvent(&fresh, &e);
    }
    EXPECT_EQ(v.view.zoom, c.zoom);
  }
}

TEST_F(ViewMenuTest, EachViewMenuEntryHasALetterOfItsOwn) {
  std::map<QChar, QString> taken;
  for (QAction* a : w.viewMenu()->actions()) {
    const QString text = a->text();
    const qsizetype amp = text.indexOf('&');
    // Skips separators and entries without a letter after the ampersand, which have nothing to
    // clash.
    if (a->isSeparator() || amp < 0 || amp + 1 >= text.size()) continue;
    // Menu letters work in either case, so P and p would clash.
    const QChar letter = text[amp + 1].toLower();
    EXPECT_EQ(taken.count(letter), 0u) << text.toStdString() << " and " << taken[letter].toStdString();
    taken[letter] = text;
  }
  // Keeps the test from passing on a menu where few or no letters were found.
  EXPECT_GE(taken.size(), 10u);
}

TEST_F(ViewMenuTest, FitIsOffInTheScrollingDisplays) {
  opendemo(synth::Kind::Stack);
  // A stack section is not shown gather by gather, so fitting is disabled while the jump to the
  // end still works.
  EXPECT_FALSE(action("viewfit")->isEnabled());
  EXPECT_TRUE(action("viewlast")->isEnabled());
}

}  // namespace
