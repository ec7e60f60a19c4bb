// SPDX-License-Identifier: GPL-3.0-or-later
// The View menu's display entries and the Trace Headers window beside the
// picture: its table, the press that selects a row, the pointer readout,
// Copy, and its kept place.
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include "formats/traceformat.h"
#include "forms/tarnell.h"
#include "forms/traceheaders.h"
#include "opendata.h"
#include "plot/display.h"
#include "support/fixtures.h"
#include "support/scripted_platform.h"
#include "synth/synth.h"
#include "viewer.h"

using namespace tarnell;

namespace {

QString cell(const QTableView* t, int row, int column) { return t->model()->index(row, column).data().toString(); }
QString caption(const QTableView* t, int column) { return t->model()->headerData(column, Qt::Horizontal).toString(); }

struct HeadersWindowTest : ::testing::Test {
  test::ScriptedPlatform platform;
  Viewer v{platform};
  forms::MainWindow w{v};

  QAction* action(const char* name) { return w.findChild<QAction*>(name); }
  // File > Open on a synthetic file of three CDP gathers of 12 traces in the
  // given format (SEG-Y and SU keyed from CDP 121001, past 16 bits).
  void opendemo(synth::FileFormat format = synth::FileFormat::Native, const std::string& name = "line.dat") {
    w.resize(900, 700);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    synth::Options o;
    o.kind = synth::Kind::Cdp;
    o.gathers = 3;
    o.traces = 12;
    o.samples = 300;
    o.file = format;
    o.keyoffset = format == synth::FileFormat::Native ? 0 : 120000;
    ASSERT_FALSE(test::opensynth(w, platform, o, name).empty());
    platform.boxes.clear();
  }
  // The picture point of trace row r, `down` rows into the data.
  QPoint at(int r, int down) {
    return QPoint(static_cast<int>(v.plot.plotted.at(r).tracex), v.plot.headerheight + down);
  }
};

TEST_F(HeadersWindowTest, TheDisplayEntriesAreCheckedAsTheDisplayIsAndReplot) {
  opendemo();
  struct Case {
    const char* entry;
    DisplayKind kind;
    int16_t areafill;
  } cases[] = {
      {"viewdensity", DisplayKind::Density, 1},
      {"viewwiggle", DisplayKind::Wiggle, 0},
      {"viewdensity", DisplayKind::Density, 0},
      {"viewarea", DisplayKind::VariableArea, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    const auto before = v.picture1.generation();
    action(c.entry)->trigger();
    EXPECT_EQ(displaykind(v), c.kind);
    EXPECT_EQ(v.settings.areafill, c.areafill);
    EXPECT_GT(v.picture1.generation(), before);
    for (const char* n : {"viewwiggle", "viewarea", "viewdensity"})
      EXPECT_EQ(action(n)->isChecked(), QString(n) == c.entry) << n;
  }
  EXPECT_TRUE(action("viewgrey")->isChecked());
  action("viewbwr")->trigger();
  EXPECT_EQ(colormapof(v), ColorMap::BlueWhiteRed);
  EXPECT_TRUE(action("viewbwr")->isChecked());
  EXPECT_FALSE(action("viewgrey")->isChecked());
}

TEST_F(HeadersWindowTest, TheWindowListsThePicturesTracesAndAPressSelectsARow) {
  opendemo();
  QWidget* picture = w.picture1();
  // Closed: a press beeps.
  QTest::mouseClick(picture, Qt::LeftButton, {}, at(3, 10));
  EXPECT_EQ(platform.beeps, 1);

  action("viewheaders")->trigger();
  auto* win = w.findChild<forms::TraceHeaders*>("traceheaders");
  ASSERT_NE(win, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(win));
  EXPECT_EQ(win->windowTitle(), "Trace Headers");
  QTableView* t = win->findChild<QTableView*>("table");
  ASSERT_EQ(t->model()->rowCount(), 12);
  ASSERT_EQ(t->model()->columnCount(), 121);
  EXPECT_EQ(caption(t, 12), "12 CDP");
  EXPECT_EQ(cell(t, 4, 0), "5");
  EXPECT_EQ(cell(t, 4, 14), QString::number(v.plot.plotted[4].trhead[14]));

  QTest::mouseClick(picture, Qt::LeftButton, {}, at(3, 10));
  EXPECT_EQ(platform.beeps, 1);
  ASSERT_EQ(t->selectionModel()->selectedRows().size(), 1);
  EXPECT_EQ(t->selectionModel()->selectedRows().first().row(), 3);
  EXPECT_EQ(v.headers.selected, 3);

  // The pointer's readout.
  QTest::mouseMove(picture, at(2, 10));
  const QString status = win->findChild<QLabel*>("status")->text();
  EXPECT_TRUE(status.startsWith("Trace 3 of 12   CDP 1001   Trace in CDP 3   ")) << status.toStdString();
  EXPECT_TRUE(status.contains(" ms   Amplitude ")) << status.toStdString();

  // Next fills the table with the next gather's traces.
  action("nexttrace")->trigger();
  EXPECT_EQ(t->model()->rowCount(), 12);
  EXPECT_EQ(cell(t, 0, 12), "1002");
  // and the readout names what now lies under the pointer, not the gather before.
  const QString after = win->findChild<QLabel*>("status")->text();
  EXPECT_TRUE(after.startsWith("Trace 3 of 12   CDP 1002   ")) << after.toStdString();

  // Copy: captions and one line per trace, tab-separated.
  win->findChild<QPushButton*>("copy")->click();
  const QString copied = QGuiApplication::clipboard()->text();
  EXPECT_TRUE(copied.startsWith("Trace\t1 Data type\t")) << copied.left(40).toStdString();
  EXPECT_EQ(copied.count('\n'), 13);

  // Closed again: a press beeps once more.
  win->findChild<QPushButton*>("close")->click();
  EXPECT_FALSE(v.headers.open);
  QTest::mouseClick(picture, Qt::LeftButton, {}, at(3, 10));
  EXPECT_EQ(platform.beeps, 2);
}

TEST_F(HeadersWindowTest, ASegyFileIsTabledByItsStandardFieldsWithWholeValues) {
  opendemo(synth::FileFormat::Segy, "line.sgy");
  action("viewheaders")->trigger();
  auto* win = w.findChild<forms::TraceHeaders*>("traceheaders");
  ASSERT_NE(win, nullptr);
  QTableView* t = win->findChild<QTableView*>("table");
  ASSERT_EQ(t->model()->rowCount(), 12);
  ASSERT_EQ(t->model()->columnCount(), static_cast<int>(tracefields().size()) + 1);
  // Captions wrap, the byte range on a line of its own.
  EXPECT_EQ(caption(t, 6).replace('\n', ' '), "Ensemble (CDP) number (21-24)");
  EXPECT_TRUE(caption(t, 6).endsWith("\n(21-24)"));
  EXPECT_EQ(caption(t, t->model()->columnCount() - 1), "Unassigned\n(237-240)");
  EXPECT_EQ(cell(t, 4, 6), "121001");
  EXPECT_EQ(cell(t, 4, 7), "5");
  QTest::mouseMove(w.picture1(), QPoint(1, 1));  // from wherever an earlier test left the pointer
  QTest::mouseMove(w.picture1(), at(2, 10));
  const QString status = win->findChild<QLabel*>("status")->text();
  EXPECT_TRUE(status.startsWith("Trace 3 of 12   CDP 121001   Trace in CDP 3   ")) << status.toStdString();
  // A press on a trace brings its row into view without moving the columns.
  t->horizontalScrollBar()->setValue(5);
  QTest::mouseClick(w.picture1(), Qt::LeftButton, {}, at(9, 10));
  EXPECT_EQ(v.headers.selected, 9);
  EXPECT_EQ(t->horizontalScrollBar()->value(), 5);
  action("nexttrace")->trigger();
  EXPECT_EQ(cell(t, 0, 6), "121002");
}

TEST_F(HeadersWindowTest, TheWindowComesBackWhereItWasClosed) {
  opendemo();
  v.view.headers = {40, 50, 500, 300};
  action("viewheaders")->trigger();
  auto* win = w.findChild<forms::TraceHeaders*>("traceheaders");
  ASSERT_NE(win, nullptr);
  EXPECT_EQ(win->size(), QSize(500, 300));
  win->resize(610, 280);
  win->close();
  EXPECT_EQ(v.view.headers.width, 610);
  EXPECT_EQ(v.view.headers.height, 280);
}

TEST_F(HeadersWindowTest, EachOpenPutsTheWindowBackWhereItWasClosedUnmoved) {
  opendemo();
  // A window of each run, opened at the kept place and closed: the place kept
  // at its close is the one it opened at, however many runs follow.
  const WindowPlace kept{140, 150, 500, 300};
  v.view.headers = kept;
  for (int run = 0; run < 3; ++run) {
    forms::TraceHeaders win(v, &w);
    win.showWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&win));
    win.close();
    EXPECT_EQ(v.view.headers, kept) << "run " << run << ": " << v.view.headers.left << "," << v.view.headers.top;
  }
}

TEST_F(HeadersWindowTest, AKeptPlacePartlyOffTheScreenOpensWhollyOnIt) {
  opendemo();
  const QRect desk = w.screen()->availableGeometry();
  v.view.headers = {desk.width() / 2, desk.bottom() - 60, 500, 300};
  action("viewheaders")->trigger();
  auto* win = w.findChild<forms::TraceHeaders*>("traceheaders");
  ASSERT_NE(win, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(win));
  QTest::qWait(10);
  EXPECT_TRUE(desk.contains(win->frameGeometry())) << win->frameGeometry().y();
  EXPECT_EQ(win->size(), QSize(500, 300));
}

TEST_F(HeadersWindowTest, TheSelectedRowStaysThroughAReplot) {
  opendemo();
  action("viewheaders")->trigger();
  auto* win = w.findChild<forms::TraceHeaders*>("traceheaders");
  ASSERT_NE(win, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(win));
  QTest::mouseClick(w.picture1(), Qt::LeftButton, {}, at(5, 10));
  ASSERT_EQ(v.headers.selected, 5);
  action("viewdensity")->trigger();  // the gather plotted again
  QTableView* t = win->findChild<QTableView*>("table");
  EXPECT_EQ(v.headers.selected, 5);
  ASSERT_EQ(t->selectionModel()->selectedRows().size(), 1);
  EXPECT_EQ(t->selectionModel()->selectedRows().first().row(), 5);
}

}  // namespace
