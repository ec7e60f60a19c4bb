// SPDX-License-Identifier: GPL-3.0-or-later
// The main window `tarnell`: the menu bar, the Next button over the viewport's
// corner, the viewport Picture2 with the image picture Picture1 inside, the two
// scroll bars and the layout rule on every resize.
//
// The window holds no plot logic: its menu entries call the core's commands,
// and it follows the core's flags (UiState) whenever the core tells it through
// WindowHooks. Picture1 shows the core's raster as it is, without a copy.
#pragma once

#include <QFrame>
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <string>

#include "plot/layout.h"
#include "plot/uistate.h"

class QAction;
class QMenu;
class QPushButton;
class QScrollBar;

namespace tarnell {
struct Viewer;
}

namespace tarnell::forms {

class FileStats;
class TraceHeaders;
class SpectrumWindow;

// Picture1: paints the raster of v.picture1 and beeps on a mouse press (or
// hands the press and the pointer's moves, in its own pixels, to the window).
class PictureView : public QWidget {
  Q_OBJECT
 public:
  PictureView(Viewer& v, QWidget* parent);
  // The raster pixel under a point of this widget, whatever the screen scale.
  QPoint rasterAt(QPoint widgetpoint) const;

  std::function<void(int x, int y)> onpress, onmove;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;

 private:
  Viewer& v_;
};

class MainWindow : public QMainWindow, public WindowHooks {
  Q_OBJECT
 public:
  explicit MainWindow(Viewer& v, QWidget* parent = nullptr);
  ~MainWindow() override;

  // The load: the fixed start-up order, then the stored position and size.
  void load(const std::string& exedir);

  // The window's outer size in twips as the layout rule and the settings file know it.
  double outerWidthTwips() const;
  double outerHeightTwips() const;
  double twipsPerPixelX() const;
  double twipsPerPixelY() const;
  // v.geometry from the window, and the window from v.geometry.
  void captureGeometry();
  void applyGeometry();

  // WindowHooks.
  void commandsChanged() override;
  void captionChanged() override;
  void resizeLayout() override;
  void scrollChanged() override;
  void pictureChanged() override;

  // The menu commands.
  void cmdFileOpen();
  void cmdFileSearch();
  void cmdFilePrint();
  void cmdFileBatch();
  void cmdFilePrintSetup();
  void cmdFileInfo();
  void cmdFileImage();
  void cmdFileSaveBmp();
  void cmdFileExit();
  void cmdEditSelect();
  void cmdOptHist();
  void cmdOptiClip();
  void cmdNext();
  void cmdHelpContents();
  void cmdQuickHelp();
  void cmdAbout();
  // The View menu (forms/viewmenu.cpp).
  // The display entries and the Trace Headers window (forms/displaymenu.cpp).
  void cmdViewHeaders();
  void cmdViewWiggle();
  void cmdViewArea();
  void cmdViewDensity();
  void cmdViewGrey();
  void cmdViewBwr();
  void cmdViewViridis();
  void cmdViewSeismic();
  void cmdViewOverlay();
  void cmdViewColorBar();
  void cmdViewProcessing();
  void cmdViewSpectrum();
  SpectrumWindow* spectrumWindow();
  TraceHeaders* traceHeaders();
  // The Trace Headers status line read again under the pointer where it
  // stands now (emptied when it is not over the picture).
  void readoutAgain();
  void cmdViewPrevious();
  void cmdViewFirst();
  void cmdViewLast();
  void cmdViewFit();
  void cmdZoomIn();
  void cmdZoomOut();
  void cmdActualSize();
  void cmdViewExport();
  // The screen scale in percent (the picture keeps its own pixels).
  void setZoom(int percent);
  QMenu* viewMenu() const { return view_; }

  FileStats* fileStats();
  QWidget* picture1() const { return picture1_; }
  QWidget* picture2() const { return picture2_; }
  QScrollBar* vscroll1() const { return vscroll1_; }
  QScrollBar* hscroll1() const { return hscroll1_; }
  const LayoutResult& lastLayout() const { return layout_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  // The wheel over the picture scrolls it, up and down or (a sideways wheel) across.
  void wheelEvent(QWheelEvent* e) override;
  // Ctrl+wheel over the scroll bars scales the picture instead of scrolling.
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  QAction* entry(QMenu* menu, const char* name, const char* caption, void (MainWindow::*handler)());
  // The View menu, the keys that move between gathers and scroll, and their enabling.
  void buildViewMenu();
  void viewCommandsChanged();
  void buildDisplayMenu();
  void displayCommandsChanged();
  // The scroll bars, Picture1's place and size and the commands from UiState.
  void syncFromUi();
  // Ctrl+wheel: one scale step; false (nothing done) without Ctrl.
  bool zoomWheel(QWheelEvent* e);
  static constexpr int kWheelNotch = 120;  // a wheel's notch in eighths of a degree
  int zoomangle_ = 0;                      // Ctrl+wheel turned since the last step
  void placePicture();
  // Outer size less the client area (twips): the frame, caption and menu room
  // that the layout rule reserves.
  double frameAllowanceX() const;
  double frameAllowanceY() const;

  Viewer& v_;
  QAction *fileopen_, *filesearch_, *fileprint_, *filebatch_, *fileprintsetup_, *file_info_, *fileimage_, *filesavebmp_,
      *fileexit_, *editselect_, *opthist_, *opticlip_, *nexttrace_, *helpcon_, *helpcontents_, *fileabout_;
  QMenu* view_ = nullptr;
  QAction *viewheaders_ = nullptr, *viewwiggle_ = nullptr, *viewarea_ = nullptr, *viewdensity_ = nullptr,
          *viewgrey_ = nullptr, *viewbwr_ = nullptr, *viewviridis_ = nullptr, *viewseismic_ = nullptr;
  QPointer<TraceHeaders> traceheaders_;
  QPointer<SpectrumWindow> spectrum_;
  QAction *viewoverlay_ = nullptr, *viewcolorbar_ = nullptr;
  // The pointer over the picture: the Trace Headers readout and the spectrum's trace follow it.
  void pointerMoved(int x, int y);
  QAction *viewprevious_ = nullptr, *viewfirst_ = nullptr, *viewlast_ = nullptr, *viewfit_ = nullptr;
  QPushButton* command3_;
  QFrame* picture2_;
  QWidget* viewport_;
  PictureView* picture1_;
  QScrollBar* vscroll1_;
  QScrollBar* hscroll1_;
  QPointer<FileStats> filestats_;
  std::string exedir_;
  LayoutResult layout_;
  bool syncing_ = false;
};

}  // namespace tarnell::forms
