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
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include "forms/tarnell.h"
#include "opendata.h"
#include "forms/traceheaders.h"
#include "formats/traceformat.h"
#include "plot/display.h"
#include "support/fixtures.h"
#include "support/scripted_platform.h"
#include "synth/synth.h"
#include "viewer.h"

using namespace tarnell;

namespace {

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
  QTableWidget* t = win->findChild<QTableWidget*>("table");
  ASSERT_EQ(t->rowCount(), 12);
  ASSERT_EQ(t->columnCount(), 121);
  EXPECT_EQ(t->horizontalHeaderItem(12)->text(), "12 CDP");
  EXPECT_EQ(t->item(4, 0)->text(), "5");
  EXPECT_EQ(t->item(4, 14)->text(), QString::number(v.plot.plotted[4].trhead[14]));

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
  EXPECT_EQ(t->rowCount(), 12);
  EXPECT_EQ(t->item(0, 12)->text(), "1002");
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
  QTableWidget* t = win->findChild<QTableWidget*>("table");
  ASSERT_EQ(t->rowCount(), 12);
  ASSERT_EQ(t->columnCount(), static_cast<int>(tracefields().size()) + 1);
  // Captions wrap, the byte range on a line of its own.
  EXPECT_EQ(t->horizontalHeaderItem(6)->text().replace('\n', ' '), "Ensemble (CDP) number (21-24)");
  EXPECT_TRUE(t->horizontalHeaderItem(6)->text().endsWith("\n(21-24)"));
  EXPECT_EQ(t->horizontalHeaderItem(t->columnCount() - 1)->text(), "Unassigned\n(237-240)");
  EXPECT_EQ(t->item(4, 6)->text(), "121001");
  EXPECT_EQ(t->item(4, 7)->text(), "5");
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
  EXPECT_EQ(t->item(0, 6)->text(), "121002");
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

}  // namespace
