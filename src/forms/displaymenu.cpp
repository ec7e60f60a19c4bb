// SPDX-License-Identifier: GPL-3.0-or-later
// The View menu's display entries (Wiggle, Variable Area, Variable Density and
// the colour map), the Trace Headers window, and the picture's answers to the
// pointer while that window is open.
#include <QAction>
#include <QActionGroup>
#include <QCursor>
#include <QMenu>

#include "forms/dispproc.h"
#include "forms/spectrumwindow.h"
#include "forms/tarnell.h"
#include "forms/traceheaders.h"
#include "plot/display.h"
#include "plot/traceheaders.h"
#include "plot/zoom.h"
#include "viewer.h"

namespace tarnell::forms {

// Builds the display part of the View menu and carries out its commands. The handlers for display
// kind, colour map and colour bar change the viewer's setting and then call
// displayCommandsChanged, which sets the check marks again from the viewer's state. The trace
// header and spectrum windows are created on first use, and that is when the picture's pointer
// callbacks are installed. Both windows are fed by pointerMoved, which takes the zoom out of the
// position and updates those that are visible.
void MainWindow::buildDisplayMenu() {
  view_->addSeparator();
  viewheaders_ = entry(view_, "viewheaders", "Trace &Headers", &MainWindow::cmdViewHeaders);
  view_->addSeparator();
  // An action group is exclusive by default: checking one kind clears the others.
  auto* kinds = new QActionGroup(this);
  auto checkable = [this](QMenu* menu, QActionGroup* group, const char* name, const char* caption,
                          void (MainWindow::*handler)()) {
    QAction* a = entry(menu, name, caption, handler);
    a->setCheckable(true);
    group->addAction(a);
    return a;
  };
  viewwiggle_ = checkable(view_, kinds, "viewwiggle", "&Wiggle", &MainWindow::cmdViewWiggle);
  viewarea_ = checkable(view_, kinds, "viewarea", "Variable &Area", &MainWindow::cmdViewArea);
  viewdensity_ = checkable(view_, kinds, "viewdensity", "Variable &Density", &MainWindow::cmdViewDensity);
  viewoverlay_ = checkable(view_, kinds, "viewoverlay", "Wiggles o&ver Density", &MainWindow::cmdViewOverlay);
  QMenu* maps = view_->addMenu(QStringLiteral("Colour &Map"));
  maps->setObjectName(QStringLiteral("viewcolormap"));
  // The maps need a group of their own; in the group of the kinds, picking a map would clear the
  // mark of the display kind.
  auto* mapgroup = new QActionGroup(this);
  viewgrey_ = checkable(maps, mapgroup, "viewgrey", "&Grey", &MainWindow::cmdViewGrey);
  viewbwr_ = checkable(maps, mapgroup, "viewbwr", "&Blue-White-Red", &MainWindow::cmdViewBwr);
  viewviridis_ = checkable(maps, mapgroup, "viewviridis", "&Viridis", &MainWindow::cmdViewViridis);
  viewseismic_ = checkable(maps, mapgroup, "viewseismic", "&Seismic", &MainWindow::cmdViewSeismic);
  // In neither group, so the bar is switched on and off without touching the kind or the map.
  viewcolorbar_ = entry(view_, "viewcolorbar", "Colour &Bar", &MainWindow::cmdViewColorBar);
  viewcolorbar_->setCheckable(true);
  view_->addSeparator();
  entry(view_, "viewprocessing", "Display P&rocessing...", &MainWindow::cmdViewProcessing);
  entry(view_, "viewspectrum", "Amplitude &Spectrum", &MainWindow::cmdViewSpectrum);
}

void MainWindow::displayCommandsChanged() {
  // A null viewwiggle_ stands for a menu that is not built yet, in which case there are no marks
  // to set.
  if (!viewwiggle_) return;
  // The marks follow what the viewer reports, not the entry that was clicked, so they stay right
  // if a command leaves the setting as it was.
  const DisplayKind k = displaykind(v_);
  viewwiggle_->setChecked(k == DisplayKind::Wiggle);
  viewarea_->setChecked(k == DisplayKind::VariableArea);
  viewdensity_->setChecked(k == DisplayKind::Density);
  viewoverlay_->setChecked(k == DisplayKind::Overlay);
  viewcolorbar_->setChecked(v_.view.colorbar);
  const ColorMap m = colormapof(v_);
  viewgrey_->setChecked(m == ColorMap::Grey);
  viewbwr_->setChecked(m == ColorMap::BlueWhiteRed);
  viewviridis_->setChecked(m == ColorMap::Viridis);
  viewseismic_->setChecked(m == ColorMap::Seismic);
}

// Creates the window on the first call and returns the same one afterwards. The callbacks are
// installed along with it, so they are set once here.
TraceHeaders* MainWindow::traceHeaders() {
  if (traceheaders_) return traceheaders_;
  traceheaders_ = new TraceHeaders(v_, this);
  // From now on the picture's presses and moves go through the table's rules
  // (a press off a trace, or with the window closed, still beeps).
  picture1_->onpress = [this](int x, int y) {
    // pictureclick runs for each press, whether or not the window is visible; a negative row means
    // there is no trace to select.
    const int row = pictureclick(v_, unzoomed(x, v_.view.zoom), unzoomed(y, v_.view.zoom));
    if (row >= 0 && traceheaders_) traceheaders_->selectTrace(row);
  };
  picture1_->onmove = [this](int x, int y) { pointerMoved(x, y); };
  return traceheaders_;
}

void MainWindow::pointerMoved(int x, int y) {
  const int px = unzoomed(x, v_.view.zoom), py = unzoomed(y, v_.view.zoom);
  // The callback stays installed after a window is hidden, so visibility is tested on each move
  // and a hidden window is not updated.
  if (traceheaders_ && traceheaders_->isVisible()) traceheaders_->setStatus(cursorreadout(v_, px, py));
  if (spectrum_ && spectrum_->isVisible()) spectrum_->setTrace(tracehit(v_, px));
}

SpectrumWindow* MainWindow::spectrumWindow() {
  if (spectrum_) return spectrum_;
  spectrum_ = new SpectrumWindow(v_, this);
  // The same handler as traceHeaders() installs, so the order in which the two windows are first
  // opened does not matter. Presses are left as they are.
  picture1_->onmove = [this](int x, int y) { pointerMoved(x, y); };
  return spectrum_;
}

// Renews the readout from the pointer's present position, for when the picture has changed under a
// pointer that did not move.
void MainWindow::readoutAgain() {
  if (!traceheaders_ || !traceheaders_->isVisible()) return;
  const QPoint at = picture1_->mapFromGlobal(QCursor::pos());
  // The rectangle alone would also accept a pointer over another window that covers the picture,
  // hence underMouse().
  const bool over = picture1_->underMouse() && picture1_->rect().contains(at);
  traceheaders_->setStatus(over ? cursorreadout(v_, unzoomed(at.x(), v_.view.zoom), unzoomed(at.y(), v_.view.zoom))
                                : std::string());
}

void MainWindow::cmdViewHeaders() { traceHeaders()->showWindow(); }
void MainWindow::cmdViewWiggle() {
  setdisplay(v_, DisplayKind::Wiggle);
  displayCommandsChanged();
}
void MainWindow::cmdViewArea() {
  setdisplay(v_, DisplayKind::VariableArea);
  displayCommandsChanged();
}
void MainWindow::cmdViewDensity() {
  setdisplay(v_, DisplayKind::Density);
  displayCommandsChanged();
}
void MainWindow::cmdViewGrey() {
  setcolormap(v_, ColorMap::Grey);
  displayCommandsChanged();
}
void MainWindow::cmdViewBwr() {
  setcolormap(v_, ColorMap::BlueWhiteRed);
  displayCommandsChanged();
}
void MainWindow::cmdViewViridis() {
  setcolormap(v_, ColorMap::Viridis);
  displayCommandsChanged();
}
void MainWindow::cmdViewSeismic() {
  setcolormap(v_, ColorMap::Seismic);
  displayCommandsChanged();
}
void MainWindow::cmdViewOverlay() {
  setdisplay(v_, DisplayKind::Overlay);
  displayCommandsChanged();
}
void MainWindow::cmdViewColorBar() {
  // The new value is the opposite of the viewer's flag, not the action's check mark, which Qt has
  // already flipped when the handler runs.
  setcolorbar(v_, !v_.view.colorbar);
  displayCommandsChanged();
}
void MainWindow::cmdViewProcessing() {
  // The dialog applies its own result on OK. Processing has no check mark in this menu, so nothing
  // is refreshed afterwards.
  DisplayProcessingDialog d(v_, this);
  d.exec();
}
void MainWindow::cmdViewSpectrum() {
  SpectrumWindow* w = spectrumWindow();
  w->show();
  // An open spectrum window may lie behind others, where show() alone would not bring it forward.
  w->raise();
}

}  // namespace tarnell::forms
