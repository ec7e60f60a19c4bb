// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's View menu: moving between gathers, fitting the gather to
// the window, the screen scale; and the keys that page and scroll. Every key
// is an action of the main window, so it works wherever the focus is in it,
// a scroll bar included.
#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>

#include "forms/tarnell.h"
#include "output/exportpic.h"
#include "plot/fitgather.h"
#include "plot/gathernav.h"
#include "plot/zoom.h"
#include "viewer.h"

namespace tarnell::forms {

// Builds the menu and the window's key actions. The four entries that viewCommandsChanged switches
// are kept in members; the zoom and export entries are not, so that method leaves them alone.
void MainWindow::buildViewMenu() {
  view_ = menuBar()->addMenu(QStringLiteral("&View"));
  view_->setObjectName(QStringLiteral("view"));
  // setShortcuts replaces the action's whole list of keys, so one entry can answer to several, as
  // Zoom In does.
  auto keyed = [this](const char* name, const char* caption, void (MainWindow::*handler)(),
                      const QList<QKeySequence>& keys) {
    QAction* a = entry(view_, name, caption, handler);
    a->setShortcuts(keys);
    return a;
  };
  viewprevious_ = keyed("viewprevious", "&Previous Gather", &MainWindow::cmdViewPrevious, {Qt::Key_PageUp});
  viewfirst_ = keyed("viewfirst", "&First Gather", &MainWindow::cmdViewFirst, {Qt::Key_Home});
  viewlast_ = keyed("viewlast", "&Last Gather", &MainWindow::cmdViewLast, {Qt::Key_End});
  view_->addSeparator();
  viewfit_ = entry(view_, "viewfit", "Fi&t Gather to Window", &MainWindow::cmdViewFit);
  view_->addSeparator();
  // On many keyboards plus is the shifted equals key, so Ctrl+Equal lets the user zoom in without
  // Shift.
  keyed("viewzoomin", "Zoom &In", &MainWindow::cmdZoomIn,
        {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
  keyed("viewzoomout", "Zoom &Out", &MainWindow::cmdZoomOut, {QKeySequence(Qt::CTRL | Qt::Key_Minus)});
  keyed("viewactualsize", "Act&ual Size", &MainWindow::cmdActualSize, {QKeySequence(Qt::CTRL | Qt::Key_0)});
  view_->addSeparator();
  entry(view_, "viewexport", "&Export Picture...", &MainWindow::cmdViewExport);
  buildDisplayMenu();

  // The arrow keys scroll as the bars' arrows do.
  struct Arrow {
    const char* name;
    Qt::Key key;
    // A pointer to the member, not to the bar: the member is read anew at each key press.
    QScrollBar* MainWindow::*bar;
    QAbstractSlider::SliderAction step;
  };
  const Arrow arrows[] = {
      {"scrollleft", Qt::Key_Left, &MainWindow::hscroll1_, QAbstractSlider::SliderSingleStepSub},
      {"scrollright", Qt::Key_Right, &MainWindow::hscroll1_, QAbstractSlider::SliderSingleStepAdd},
      {"scrollup", Qt::Key_Up, &MainWindow::vscroll1_, QAbstractSlider::SliderSingleStepSub},
      {"scrolldown", Qt::Key_Down, &MainWindow::vscroll1_, QAbstractSlider::SliderSingleStepAdd},
  };
  for (const Arrow& a : arrows) {
    auto* action = new QAction(this);
    action->setObjectName(QString::fromLatin1(a.name));
    action->setShortcut(a.key);
    // bar and step are captured by value because the arrows table is gone once this method
    // returns.
    connect(action, &QAction::triggered, this, [this, bar = a.bar, step = a.step] {
      QScrollBar* b = this->*bar;
      // A bar that is hidden or absent ignores its keys.
      if (b && !b->isHidden()) b->triggerAction(step);
    });
    // These actions are on no menu; adding them to the window is what makes their shortcuts work.
    addAction(action);
  }
}

void MainWindow::viewCommandsChanged() {
  if (!view_) return;
  const GatherCommands g = gathercommands(v_);
  // While paging is set all four entries are off, and a disabled action ignores its shortcut, so
  // Page Up, Home and End do nothing either.
  const bool idle = !v_.ui.paging;  // the history pager is not reading
  viewprevious_->setEnabled(g.previous && idle);
  viewfirst_->setEnabled(g.first && idle);
  viewlast_->setEnabled(g.last && idle);
  viewfit_->setEnabled(fitenabled(v_) && idle);
}

void MainWindow::cmdViewPrevious() { previousgather(v_); }
void MainWindow::cmdViewFirst() { firstgather(v_); }
void MainWindow::cmdViewLast() { lastgather(v_); }
void MainWindow::cmdViewFit() { fitgather(v_); }
void MainWindow::cmdZoomIn() { setZoom(zoomin(v_.view.zoom)); }
void MainWindow::cmdZoomOut() { setZoom(zoomout(v_.view.zoom)); }
void MainWindow::cmdActualSize() { setZoom(kActualSize); }
void MainWindow::cmdViewExport() { viewexport(v_); }

// The three zoom commands end here, and an unchanged percent returns without a repaint. update()
// only queues the paint, so the picture is drawn later, with the new zoom already stored.
void MainWindow::setZoom(int percent) {
  if (percent == v_.view.zoom) return;
  v_.view.zoom = percent;
  syncFromUi();
  picture1_->update();
  readoutAgain();
}

}  // namespace tarnell::forms
