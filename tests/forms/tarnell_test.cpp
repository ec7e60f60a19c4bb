// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/tarnell.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "opendata.h"
#include "support/fixtures.h"
#include "support/scripted_platform.h"
#include "synth/synth.h"
#include "viewer.h"

using namespace tarnell;

namespace {

// Drives the main window through its own menus, bars and events, and checks what reaches the
// viewer core and the scripted platform. The fixture builds platform, viewer and window in that
// order, since each later one is given the one before; gtest makes a new set for every test.
// Control runs both ways: actions and scroll bars change the core's state, while calls through
// v.hooks make the window show what changed in the core. Files to open are synthetic, with the
// platform answering the file dialog. Qt sizes are in pixels and stored geometry in twips,
// converted with twipsPerPixelX and twipsPerPixelY.
struct MainWindowTest : ::testing::Test {
  test::ScriptedPlatform platform;
  Viewer v{platform};
  forms::MainWindow w{v};

  // Searches the window's children by object name and gives null when none matches, so the name
  // has to be exact.
  QAction* action(const char* name) { return w.findChild<QAction*>(name); }
  // The window shown with a tall picture and both scroll bars.
  bool showscrollable() {
    // Height and scrolling are set before the resize, because the layout that runs then works out
    // the bars from them. 3000 pixels is far more than the 700 of the window, so there is
    // something to scroll.
    v.picture1.setHeight(3000);
    v.settings.scrolling = 1;
    w.resize(900, 700);
    w.show();
    // False when the window does not appear in time; callers assert on it.
    return QTest::qWaitForWindowExposed(&w);
  }
  // File > Open on a synthetic file of CDP gathers, answered by the dialog double.
  std::string opendemo(synth::Kind kind = synth::Kind::Cdp) {
    // Returns the path, so a failure is reported with EXPECT: ASSERT returns without a value and
    // would not compile here.
    synth::Options o;
    o.kind = kind;
    o.gathers = 3;
    std::string path = test::opensynth(w, platform, o, "line 7.dat");
    EXPECT_FALSE(path.empty());
    return path;
  }
};

TEST_F(MainWindowTest, TheMenuBarHoldsEveryEntryInOrderWithHelpLast) {
  // Separators are left out, so one used for spacing does not upset the count or the indexes
  // below.
  QList<QAction*> bar;
  for (QAction* a : w.menuBar()->actions())
    if (!a->isSeparator()) bar.push_back(a);
  ASSERT_EQ(bar.size(), 5);
  EXPECT_EQ(bar[0]->text(), "&Files...");
  EXPECT_EQ(bar[1]->text(), "&Options");
  EXPECT_EQ(bar[2]->text(), "&View");
  EXPECT_EQ(bar[3]->text(), "&Next");
  EXPECT_EQ(bar[3]->objectName(), "nexttrace");
  // Next is a plain command on the bar itself and opens no menu.
  EXPECT_EQ(bar[3]->menu(), nullptr);
  EXPECT_EQ(bar[4]->text(), "&Help");

  // Pairs of object name and label; the ampersand marks the letter used with Alt, so Sa&ve BMP
  // answers to V. The separator has a name but an empty label.
  struct Menu {
    const char* name;
    std::vector<std::pair<const char*, const char*>> entries;
  } menus[] = {
      {"file",
       {{"fileopen", "&Open"},
        {"filesearch", "&Search"},
        {"fileprint", "&Print"},
        {"filebatch", "&Batch Print"},
        {"fileprintsetup", "Print Set&up"},
        {"file_info", "&File Info"},
        {"fileimage", "&Image Info"},
        {"filesavebmp", "Sa&ve BMP"},
        {"sepbar1", ""},
        {"fileexit", "E&xit"}}},
      {"edit", {{"editselect", "&Change Graphics"}, {"opthist", "&View History"}, {"opticlip", "Co&py to ClipBoard"}}},
      {"help", {{"helpcon", "&Contents"}, {"helpcontents", "&Quick Help"}, {"fileabout", "&About"}}},
  };
  for (const Menu& m : menus) {
    SCOPED_TRACE(m.name);
    auto* menu = w.findChild<QMenu*>(m.name);
    ASSERT_NE(menu, nullptr);
    QList<QAction*> got = menu->actions();
    // Stops here on a wrong count, as the loop below indexes the found actions by the expected
    // ones.
    ASSERT_EQ(got.size(), static_cast<qsizetype>(m.entries.size()));
    for (size_t i = 0; i < m.entries.size(); ++i) {
      EXPECT_EQ(got[i]->objectName(), m.entries[i].first);
      EXPECT_EQ(got[i]->text(), m.entries[i].second);
    }
  }
  EXPECT_TRUE(action("sepbar1")->isSeparator());
}

TEST_F(MainWindowTest, HelpStandsAtTheRightEndOfTheMenuBarAtEveryWidth) {
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  QMenuBar* bar = w.menuBar();
  QAction* help = w.findChild<QMenu*>("help")->menuAction();
  for (int width : {700, 1200}) {
    SCOPED_TRACE(width);
    w.resize(width, 600);
    // The bar places its entries anew while events are handled, so positions are read after this.
    QCoreApplication::processEvents();
    QRect h = bar->actionGeometry(help), next = bar->actionGeometry(action("nexttrace"));
    EXPECT_GE(h.right(), bar->width() - 16);
    // The gap grows with the window: at least 233 pixels at width 700 and 400 at 1200. Help placed
    // right behind Next would fail.
    EXPECT_GT(h.left(), next.right() + width / 3);
  }
}

TEST_F(MainWindowTest, CommandsNeedingAFileStartDisabledAndFollowTheCoresFlags) {
  w.load("/nonexistent");
  const char* needfile[] = {"filesearch", "file_info", "editselect", "nexttrace", "opthist"};
  const char* always[] = {"fileopen", "fileprint", "filebatch", "fileprintsetup", "fileimage", "filesavebmp",
                          "fileexit", "opticlip",  "helpcon",   "helpcontents",   "fileabout"};
  // The button doubles the Next entry of the menu bar and has to switch together with it.
  auto* next = w.findChild<QPushButton*>("Command3");
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->text(), "Next");
  EXPECT_FALSE(next->isEnabled());
  for (const char* n : needfile) EXPECT_FALSE(action(n)->isEnabled()) << n;
  for (const char* n : always) EXPECT_TRUE(action(n)->isEnabled()) << n;

  EXPECT_EQ(w.windowTitle(), "Tarnell");

  // An open switches them on, and its plot names the file in the caption.
  std::string path = opendemo();
  EXPECT_TRUE(next->isEnabled());
  for (const char* n : needfile) EXPECT_TRUE(action(n)->isEnabled()) << n;
  for (const char* n : always) EXPECT_TRUE(action(n)->isEnabled()) << n;
  EXPECT_EQ(w.windowTitle(), QString::fromStdString("TARNELL - " + path));

  // Changing the core's caption alone does not touch the menu; the hook call carries it over.
  v.ui.opthistcaption = "View More History";
  v.hooks->commandsChanged();
  EXPECT_EQ(action("opthist")->text(), "View More History");
}

// While View History reads, the window keeps running (the pager yields), but
// nothing that would open, draw or print under it can be chosen.
TEST_F(MainWindowTest, CommandsThatWouldDisturbTheHistoryPagerWaitWhileItReads) {
  w.load("/nonexistent");
  synth::Options o;
  o.gathers = 1;
  o.history = true;
  ASSERT_FALSE(test::opensynth(w, platform, o).empty());
  ASSERT_TRUE(action("opthist")->isEnabled());

  // Each of these could replace, redraw or print what the pager is working on; the other list
  // stays usable meanwhile.
  const char* waiting[] = {"fileopen",  "filesearch",  "fileprint",  "filebatch", "fileprintsetup", "file_info",
                           "fileimage", "filesavebmp", "editselect", "opthist",   "opticlip",       "nexttrace"};
  const char* free[] = {"fileexit", "helpcon", "helpcontents", "fileabout"};
  auto* next = w.findChild<QPushButton*>("Command3");
  std::vector<std::string> enabled;
  // Runs inside the pager each time it yields. Wrong states are collected by name, with "not "
  // before a command that should have stayed enabled, and compared once the command is over.
  platform.onYield = [&](int) {
    for (const char* n : waiting)
      if (action(n)->isEnabled()) enabled.push_back(n);
    if (next->isEnabled()) enabled.push_back("Command3");
    for (const char* n : free)
      if (!action(n)->isEnabled()) enabled.push_back(std::string("not ") + n);
  };
  action("opthist")->trigger();
  // Without a single yield the list would be empty for want of checking, so this comes first.
  ASSERT_GT(platform.yields, 0);
  EXPECT_EQ(enabled, std::vector<std::string>{});
  // trigger() returns after the pager has finished, so everything has to be enabled again at once.
  for (const char* n : waiting) EXPECT_TRUE(action(n)->isEnabled()) << n;
  EXPECT_TRUE(next->isEnabled());
}

TEST_F(MainWindowTest, AnOpenShowsItsFirstGatherInPicture1) {
  w.resize(900, 700);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  opendemo();
  // The widget is the raster's size and the vertical bar reaches its bottom.
  EXPECT_EQ(w.picture1()->size(), QSize(v.picture1.width(), v.picture1.height()));
  // The raster has to be taller than the viewport, or the vertical bar would have no range to
  // check.
  EXPECT_GT(v.picture1.height(), v.ui.picture2height);
  EXPECT_EQ(w.vscroll1()->maximum(), v.ui.vscrollmax);
  EXPECT_FALSE(w.hscroll1()->isVisible());
  QImage shown = w.picture1()->grab().toImage();
  // Looks at every second pixel in both directions, a quarter of them. One counts only if it
  // equals the core's raster and differs from the background, so a blank picture scores 0.
  int inked = 0;
  for (int y = 0; y < shown.height(); y += 2)
    for (int x = 0; x < shown.width(); x += 2)
      if (shown.pixel(x, y) == v.picture1.pixel(x, y) && shown.pixel(x, y) != v.picture1.backRgb()) ++inked;
  EXPECT_GT(inked, 1000);

  // Stacked data scrolls sideways.
  opendemo(synth::Kind::Stack);
  EXPECT_TRUE(w.hscroll1()->isVisible());
  // The range is the full raster width, not the width less the viewport as for the vertical bar.
  EXPECT_EQ(w.hscroll1()->maximum(), v.picture1.width());
}

TEST_F(MainWindowTest, TheLayoutRuleRunsOnEveryResize) {
  v.picture1.setHeight(3000);
  w.resize(900, 700);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  const LayoutResult& r = w.lastLayout();
  ASSERT_TRUE(r.resized);
  EXPECT_EQ(w.picture2()->geometry(), QRect(r.picture2.left, r.picture2.top, r.picture2.width, r.picture2.height));
  // The viewport is the window less its frame allowance: wider and lower windows give wider and lower viewports.
  EXPECT_NEAR(w.picture2()->width(), std::lround((w.outerWidthTwips() - 452) / w.twipsPerPixelX()), 1);
  // With 15 twips to a pixel, an outer height of 10500 gives (10500 - 1120) / 15 = 625.3, so 625
  // pixels; one pixel is allowed for rounding.
  EXPECT_NEAR(w.picture2()->height(), std::lround((w.outerHeightTwips() - 1120) / w.twipsPerPixelY()), 1);
  EXPECT_EQ(v.picture1.width(), w.picture2()->width());
  // At this value the picture's bottom edge meets the bottom of the viewport.
  EXPECT_EQ(w.vscroll1()->maximum(), 3000 - v.ui.picture2height);
  EXPECT_FALSE(w.hscroll1()->isVisible());
  // The horizontal bar sits right under the viewport, inside the window.
  EXPECT_LE(r.hscroll1.top + r.hscroll1.height, w.centralWidget()->height());

  int before = w.picture2()->width();
  w.resize(1100, 700);
  QCoreApplication::processEvents();
  // The frame allowance is constant, so the 200 pixels from 900 to 1100 go to the viewport in
  // full.
  EXPECT_EQ(w.picture2()->width(), before + 200);

  v.settings.hmultiplier = 3;
  v.settings.scrolling = 1;
  // New settings show only once the layout runs again, which a resize would do and this hook does
  // without one.
  v.hooks->resizeLayout();
  EXPECT_EQ(v.picture1.width(), 3 * w.picture2()->width());
  EXPECT_TRUE(w.hscroll1()->isVisible());
  EXPECT_EQ(w.hscroll1()->maximum(), v.picture1.width());
}

TEST_F(MainWindowTest, TheScrollBarsMoveTheImageInsideTheViewport) {
  ASSERT_TRUE(showscrollable());
  EXPECT_EQ(w.vscroll1()->singleStep(), 5);
  EXPECT_EQ(w.vscroll1()->pageStep(), 20);
  EXPECT_EQ(w.hscroll1()->singleStep(), 10);
  EXPECT_EQ(w.hscroll1()->pageStep(), 50);
  w.vscroll1()->setValue(100);
  // One page from 0 is 50. The picture moves against the bars, so its position is the negative of
  // both values.
  w.hscroll1()->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(w.picture1()->pos(), QPoint(-50, -100));
  EXPECT_EQ(v.ui.vscrollvalue, 100);
  EXPECT_EQ(v.ui.hscrollvalue, 50);

  // A plot keeps the scroll position; a lower image pulls it in.
  v.picture1.setHeight(200 + v.ui.picture2height);
  // With a range of 200 the position 100 is still valid and has to survive the plot.
  v.ui.vscrollmax = 200;
  v.hooks->pictureChanged();
  EXPECT_EQ(w.picture1()->pos(), QPoint(-50, -100));
  // Now 100 lies beyond the range and is pulled back to 60; the horizontal position is not
  // concerned.
  v.ui.vscrollmax = 60;
  v.hooks->pictureChanged();
  EXPECT_EQ(w.picture1()->pos().y(), -60);
}

TEST_F(MainWindowTest, TheWheelOverThePictureScrollsIt) {
  ASSERT_TRUE(showscrollable());
  // As it reaches the window from the picture, which passes it on.
  auto wheel = [&](QPoint delta) {
    // The event goes straight to the window, so the point inside the viewport is converted to the
    // window's own coordinates.
    const QPointF at = w.mapFromGlobal(w.picture2()->mapToGlobal(QPointF(30, 30)));
    // The pixel delta is left empty and only the angle is given, as from a plain mouse wheel; 120
    // stands for one notch.
    QWheelEvent e(at, w.mapToGlobal(at), {}, delta, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&w, &e);
  };
  wheel({0, -120});  // one notch towards the user: down the picture
  EXPECT_GT(v.ui.vscrollvalue, 0);
  EXPECT_EQ(w.picture1()->pos().y(), -v.ui.vscrollvalue);
  wheel({-120, 0});  // a sideways notch: across
  EXPECT_GT(v.ui.hscrollvalue, 0);
  EXPECT_EQ(w.picture1()->pos().x(), -v.ui.hscrollvalue);
}

TEST_F(MainWindowTest, Picture1ShowsTheCoresRasterAndBeepsOnAPress) {
  w.resize(900, 700);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  v.picture1.setHeight(400);
  v.picture1.setBackColor(0x0000FF00);  // green
  v.picture1.clear();
  // Sets the pixel at x 20, y 10: rows come first, and the stride counts pixels, not bytes. The
  // value is opaque red.
  v.picture1.bits()[10 * v.picture1.stride() + 20] = 0xFFFF0000u;
  // Writing into the raster tells the widget nothing; the hook makes it take over the new pixels.
  v.hooks->pictureChanged();
  QImage shown = w.picture1()->grab().toImage();
  EXPECT_EQ(shown.pixel(5, 5), 0xFF00FF00u);
  EXPECT_EQ(shown.pixel(20, 10), 0xFFFF0000u);

  QTest::mousePress(w.picture1(), Qt::LeftButton, {}, QPoint(30, 30));
  QTest::mouseRelease(w.picture1(), Qt::LeftButton, {}, QPoint(30, 30));
  QTest::mouseMove(w.picture1(), QPoint(40, 40));
  // One beep for the press; the release and the move add none.
  EXPECT_EQ(platform.beeps, 1);
}

TEST_F(MainWindowTest, TheStoredGeometryComesBackAsItWasSaved) {
  // In the order top, left, width, height. At 15 twips to a pixel these are 100, 200, 600 and 500
  // pixels, with no remainder to lose.
  v.geometry = {1500, 3000, 9000, 7500};
  w.applyGeometry();
  WindowGeometry before = v.geometry;
  // Cleared so that the values compared below must come from the window and not from the
  // assignment above.
  v.geometry = {};
  w.captureGeometry();
  // Whole pixels come back exactly.
  EXPECT_EQ(v.geometry.top, before.top);
  EXPECT_EQ(v.geometry.left, before.left);
  EXPECT_EQ(v.geometry.width, before.width);
  EXPECT_EQ(v.geometry.height, before.height);
}

TEST_F(MainWindowTest, AStoredGeometryBeyondTheScreensIsBroughtOntoThem) {
  // The virtual geometry spans all screens together, so a place on a second screen counts as
  // valid.
  const QRect desk = w.screen()->availableVirtualGeometry();
  const double tx = w.twipsPerPixelX(), ty = w.twipsPerPixelY();
  // Far right of and below the screens, and ten times their size.
  v.geometry = {static_cast<float>((desk.bottom() + 500) * ty), static_cast<float>((desk.right() + 500) * tx),
                static_cast<float>(desk.width() * 10 * tx), static_cast<float>(desk.height() * 10 * ty)};
  w.applyGeometry();
  // A window cut down to the size of the whole area fits only at its top left corner.
  EXPECT_EQ(w.pos(), desk.topLeft());
  EXPECT_LE(w.width(), desk.width());
  EXPECT_LE(w.height(), desk.height());
}

TEST_F(MainWindowTest, AFirstStartOpensLargerThanTheWindowAsCreatedAndOnTheScreen) {
  // Taken before applyGeometry(), which changes the size.
  const QSize created = w.size();
  w.applyGeometry();  // nothing stored: the geometry as created
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  const QRect desk = w.screen()->availableGeometry();
  EXPECT_GT(w.width(), created.width() * 2);
  EXPECT_GT(w.height(), created.height() * 2);
  // The frame includes title bar and borders, which size() leaves out; all of it has to lie on the
  // screen.
  EXPECT_TRUE(desk.contains(w.frameGeometry())) << w.frameGeometry().x() << "," << w.frameGeometry().y();
}

TEST_F(MainWindowTest, AStoredPlacePartlyOffTheScreenKeepsTheWholeFrameOnIt) {
  const QRect desk = w.screen()->availableGeometry();
  // Floats, because the braces below fill float fields and do not allow narrowing from double.
  const float tx = static_cast<float>(w.twipsPerPixelX()), ty = static_cast<float>(w.twipsPerPixelY());
  const float width = 400 * tx, height = 300 * ty;
  // At 15 twips to a pixel, -300 is 20 pixels above the screen and -3000 is 200 pixels left of it.
  // The last case starts 100 pixels from the corner with a window of 400 by 300, so most of it
  // hangs over.
  struct Case {
    const char* name;
    float top, left;
  } cases[] = {
      {"title bar above the screen", -300, 1500},
      {"left of the screen", 1500, -3000},
      {"over the bottom right corner", (desk.bottom() - 100) * ty, (desk.right() - 100) * tx},
  };
  for (const Case& c : cases) {
    v.geometry = {c.top, c.left, width, height};
    w.applyGeometry();
    // The width of the frame is known only once the window is on the screen, so the check waits
    // for that and for a few more events.
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QTest::qWait(10);
    EXPECT_TRUE(desk.contains(w.frameGeometry())) << c.name;
    // Hidden again so that the next case is placed and shown from the start.
    w.hide();
  }
}

TEST_F(MainWindowTest, ClosingTheWindowRunsExitAndKeepsTheWindowWhenTheSettingsStay) {
  // /sys denies creating files even to root: the settings cannot be written.
  if (FILE* f = std::fopen("/sys/Tarnell.ini", "w")) {
    // The probe could be created, so saving would succeed and the question would not come up.
    std::fclose(f);
    GTEST_SKIP() << "/sys takes files here";
  }
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  // Kept because saving under another start folder may move the current folder, which later tests
  // share.
  QString home = QDir::currentPath();
  v.inifile.startdir = "/sys";
  // Queued before close(), as the question comes up while the close event is handled.
  platform.answers.push_back(Answer::No);  // do not exit without the settings
  w.close();
  EXPECT_TRUE(w.isVisible());
  ASSERT_FALSE(platform.boxes.empty());
  // Other boxes may come before the question, so only the last one is searched.
  EXPECT_NE(platform.boxes.back().text.find("Exit without saving the settings?"), std::string::npos);
  QDir::setCurrent(home);
}

TEST_F(MainWindowTest, QuickHelpAndImageInfoShowTheirBoxes) {
  action("helpcontents")->trigger();
  action("fileimage")->trigger();
  ASSERT_EQ(platform.boxes.size(), 2u);
  EXPECT_EQ(platform.boxes[0].title, "Tarnell Help");
  EXPECT_EQ(platform.boxes[0].icon, Icon::Information);
  // The first 29 characters are the heading with its line end; what follows depends on the image.
  EXPECT_EQ(platform.boxes[1].text.substr(0, 29), "TARNELL - Image Information\r\n");
  v.helpfile = "/opt/tarnell/TarnellC.html";
  action("helpcon")->trigger();
  // The path set in the viewer reaches the platform unchanged, and only once.
  EXPECT_EQ(platform.helpshown, std::vector<std::string>{"/opt/tarnell/TarnellC.html"});
}

}  // namespace
