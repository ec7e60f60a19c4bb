// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/tarnell.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QRegion>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "commands/startup.h"
#include "data/history.h"
#include "data/opencmd.h"
#include "forms/about.h"
#include "forms/filestats.h"
#include "forms/forms.h"
#include "forms/menubar.h"
#include "forms/placement.h"
#include "forms/spectrumwindow.h"
#include "forms/traceheaders.h"
#include "output/bmp.h"
#include "output/imageinfo.h"
#include "output/print.h"
#include "output/printdialog.h"
#include "platform/qt/qtplatform.h"
#include "plot/next.h"
#include "plot/zoom.h"
#include "viewer.h"

namespace tarnell::forms {

namespace {

int topixels(double twips, double twipsperpixel) { return static_cast<int>(std::lround(twips / twipsperpixel)); }

// The window's outer size at a first start, in twips (11 x 8.75 inches).
constexpr double kFirstWidthTwips = 16500;
constexpr double kFirstHeightTwips = 12600;

}  // namespace

PictureView::PictureView(Viewer& v, QWidget* parent) : QWidget(parent), v_(v) {
  setObjectName(QStringLiteral("Picture1"));
  setToolTip(QStringLiteral("Graphics Area"));
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
}

void PictureView::paintEvent(QPaintEvent* e) {
  const Picture& p = v_.picture1;
  // The core's raster itself, wrapped without copying.
  QImage image(reinterpret_cast<const uchar*>(p.bits()), p.width(), p.height(), static_cast<qsizetype>(p.stride()) * 4,
               QImage::Format_RGB32);
  QPainter painter(this);
  QRect r = e->rect();
  const int zoom = v_.view.zoom;
  if (zoom == kActualSize) {
    painter.drawImage(r.topLeft(), image, r);
  } else {
    // The screen scale: each raster pixel drawn as a block (smoothed when smaller).
    const double f = zoom / 100.0;
    const QRectF source = QRectF(r.x() / f, r.y() / f, r.width() / f, r.height() / f).intersected(image.rect());
    painter.setRenderHint(QPainter::SmoothPixmapTransform, zoom < kActualSize);
    painter.drawImage(QRectF(source.x() * f, source.y() * f, source.width() * f, source.height() * f), image, source);
  }
  // Anything outside the raster shows the background colour.
  QRegion outside = QRegion(r).subtracted(QRegion(0, 0, zoomed(p.width(), zoom), zoomed(p.height(), zoom)));
  for (const QRect& o : outside) painter.fillRect(o, QColor::fromRgb(p.backRgb()));
}

void PictureView::mousePressEvent(QMouseEvent* e) {
  if (onpress) onpress(e->position().toPoint().x(), e->position().toPoint().y());
  else v_.platform.beep();
}

void PictureView::mouseMoveEvent(QMouseEvent* e) {
  if (onmove) onmove(e->position().toPoint().x(), e->position().toPoint().y());
}

QPoint PictureView::rasterAt(QPoint widgetpoint) const {
  const double f = v_.view.zoom / 100.0;
  return QPoint(static_cast<int>(std::floor(widgetpoint.x() / f)), static_cast<int>(std::floor(widgetpoint.y() / f)));
}

MainWindow::MainWindow(Viewer& v, QWidget* parent) : QMainWindow(parent), v_(v) {
  setObjectName(QStringLiteral("tarnell"));
  setWindowTitle(QStringLiteral("Tarnell"));

  QMenu* file = menuBar()->addMenu(QStringLiteral("&Files..."));
  file->setObjectName(QStringLiteral("file"));
  fileopen_ = entry(file, "fileopen", "&Open", &MainWindow::cmdFileOpen);
  filesearch_ = entry(file, "filesearch", "&Search", &MainWindow::cmdFileSearch);
  fileprint_ = entry(file, "fileprint", "&Print", &MainWindow::cmdFilePrint);
  filebatch_ = entry(file, "filebatch", "&Batch Print", &MainWindow::cmdFileBatch);
  fileprintsetup_ = entry(file, "fileprintsetup", "Print Set&up", &MainWindow::cmdFilePrintSetup);
  file_info_ = entry(file, "file_info", "&File Info", &MainWindow::cmdFileInfo);
  fileimage_ = entry(file, "fileimage", "&Image Info", &MainWindow::cmdFileImage);
  filesavebmp_ = entry(file, "filesavebmp", "Sa&ve BMP", &MainWindow::cmdFileSaveBmp);
  file->addSeparator()->setObjectName(QStringLiteral("sepbar1"));
  fileexit_ = entry(file, "fileexit", "E&xit", &MainWindow::cmdFileExit);

  QMenu* edit = menuBar()->addMenu(QStringLiteral("&Options"));
  edit->setObjectName(QStringLiteral("edit"));
  editselect_ = entry(edit, "editselect", "&Change Graphics", &MainWindow::cmdEditSelect);
  opthist_ = entry(edit, "opthist", "&View History", &MainWindow::cmdOptHist);
  opticlip_ = entry(edit, "opticlip", "Co&py to ClipBoard", &MainWindow::cmdOptiClip);

  buildViewMenu();

  nexttrace_ = entry(nullptr, "nexttrace", "&Next", &MainWindow::cmdNext);
  menuBar()->addAction(nexttrace_);
  nexttrace_->setShortcuts({QKeySequence(Qt::Key_PageDown), QKeySequence(Qt::Key_Space)});

  separatetoright(menuBar());  // Help stands at the right end of the bar
  QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
  help->setObjectName(QStringLiteral("help"));
  helpcon_ = entry(help, "helpcon", "&Contents", &MainWindow::cmdHelpContents);
  helpcontents_ = entry(help, "helpcontents", "&Quick Help", &MainWindow::cmdQuickHelp);
  fileabout_ = entry(help, "fileabout", "&About", &MainWindow::cmdAbout);

  auto* central = new QWidget(this);
  central->setObjectName(QStringLiteral("client"));
  setCentralWidget(central);

  const double tx = twipsPerPixelX(), ty = twipsPerPixelY();
  using namespace design;
  vscroll1_ = new QScrollBar(Qt::Vertical, central);
  vscroll1_->setObjectName(QStringLiteral("VScroll1"));
  vscroll1_->setToolTip(QStringLiteral("Scroll Bars"));
  vscroll1_->setSingleStep(5);
  vscroll1_->setPageStep(20);
  vscroll1_->setRange(0, 0);
  vscroll1_->setGeometry(topixels(kVScrollLeft, tx), topixels(kVScrollTop, ty), topixels(kVScrollWidth, tx),
                         topixels(kVScrollHeight, ty));

  picture2_ = new QFrame(central);
  picture2_->setObjectName(QStringLiteral("Picture2"));
  picture2_->setToolTip(QStringLiteral("Graphics Area"));
  picture2_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  picture2_->setLineWidth(2);
  picture2_->setGeometry(topixels(kPicture2Left, tx), topixels(kPicture2Top, ty), topixels(kPicture2Width, tx),
                         topixels(kPicture2Height, ty));
  viewport_ = new QWidget(picture2_);
  viewport_->setObjectName(QStringLiteral("viewport"));
  viewport_->setGeometry(picture2_->contentsRect());
  picture1_ = new PictureView(v_, viewport_);

  hscroll1_ = new QScrollBar(Qt::Horizontal, central);
  hscroll1_->setObjectName(QStringLiteral("HScroll1"));
  hscroll1_->setToolTip(QStringLiteral("Scroll Bars"));
  hscroll1_->setSingleStep(10);
  hscroll1_->setPageStep(50);
  hscroll1_->setRange(0, 0);
  hscroll1_->setGeometry(topixels(kHScrollLeft, tx), topixels(kHScrollTop, ty), topixels(kHScrollWidth, tx),
                         topixels(kHScrollHeight, ty));

  command3_ = new QPushButton(QStringLiteral("Next"), central);
  command3_->setObjectName(QStringLiteral("Command3"));
  command3_->setGeometry(topixels(kCommand3Left, tx), topixels(kCommand3Top, ty), topixels(kCommand3Width, tx),
                         topixels(kCommand3Height, ty));
  command3_->raise();
  connect(command3_, &QPushButton::clicked, this, &MainWindow::cmdNext);

  vscroll1_->installEventFilter(this);
  hscroll1_->installEventFilter(this);
  connect(vscroll1_, &QScrollBar::valueChanged, this, [this](int value) {
    v_.ui.vscrollvalue = unzoomed(value, v_.view.zoom);
    if (!syncing_) placePicture();
  });
  connect(hscroll1_, &QScrollBar::valueChanged, this, [this](int value) {
    v_.ui.hscrollvalue = unzoomed(value, v_.view.zoom);
    if (!syncing_) placePicture();
  });

  // The client area as created, with its frame allowance.
  resize(topixels(4740, tx), topixels(3660, ty) + menuBar()->sizeHint().height());

  v_.hooks = this;
  commandsChanged();
  syncFromUi();
}

MainWindow::~MainWindow() {
  if (v_.hooks == this) v_.hooks = nullptr;
}

QAction* MainWindow::entry(QMenu* menu, const char* name, const char* caption, void (MainWindow::*handler)()) {
  auto* a = new QAction(QString::fromLatin1(caption), this);
  a->setObjectName(QString::fromLatin1(name));
  connect(a, &QAction::triggered, this, handler);
  if (menu) menu->addAction(a);
  return a;
}

void MainWindow::load(const std::string& exedir) {
  exedir_ = exedir;
  mainload(v_, exedir);
  applyGeometry();
  commandsChanged();
  captionChanged();
  resizeLayout();
}

double MainWindow::twipsPerPixelX() const { return 1440.0 / std::max(1, logicalDpiX()); }
double MainWindow::twipsPerPixelY() const { return 1440.0 / std::max(1, logicalDpiY()); }

double MainWindow::frameAllowanceX() const { return 120; }

double MainWindow::frameAllowanceY() const {
  // The layout keeps 1000 twips below the viewport for what lies under it and
  // around the client area; here that is the menu bar and the scroll bar, and
  // the rest, in whole pixels, stands for the frame and caption.
  const double ty = twipsPerPixelY();
  double pixels = std::round((design::kBelowViewport - design::kHScrollHeight) / ty) - menuBar()->sizeHint().height();
  return std::max(0.0, pixels) * ty;
}

double MainWindow::outerWidthTwips() const { return width() * twipsPerPixelX() + frameAllowanceX(); }
double MainWindow::outerHeightTwips() const { return height() * twipsPerPixelY() + frameAllowanceY(); }

void MainWindow::captureGeometry() {
  QPoint pos = this->pos();
  v_.geometry.left = static_cast<float>(pos.x() * twipsPerPixelX());
  v_.geometry.top = static_cast<float>(pos.y() * twipsPerPixelY());
  v_.geometry.width = static_cast<float>(outerWidthTwips());
  v_.geometry.height = static_cast<float>(outerHeightTwips());
}

void MainWindow::applyGeometry() {
  const WindowGeometry& g = v_.geometry;
  const double tx = twipsPerPixelX(), ty = twipsPerPixelY();
  auto usable = [](float f) { return std::isfinite(f) && std::fabs(f) < 1.0e7f; };
  QPoint pos = this->pos();
  QSize size = this->size();
  const WindowGeometry created;
  const QScreen* s = screen();
  if (g.top == created.top && g.left == created.left && g.width == created.width && g.height == created.height) {
    // Nothing stored (a first start): a window large enough to show a gather,
    // in the middle of the screen.
    size =
        QSize(topixels(kFirstWidthTwips - frameAllowanceX(), tx), topixels(kFirstHeightTwips - frameAllowanceY(), ty));
    if (s) {
      const QRect area = s->availableGeometry();
      size = size.boundedTo(area.size() * 9 / 10);
      pos = area.center() - QPoint(size.width() / 2, size.height() / 2);
    }
  } else {
    if (usable(g.top)) pos.setY(topixels(g.top, ty));
    if (usable(g.left)) pos.setX(topixels(g.left, tx));
    // A size the window cannot take is skipped.
    if (usable(g.width) && g.width - frameAllowanceX() >= tx) size.setWidth(topixels(g.width - frameAllowanceX(), tx));
    if (usable(g.height) && g.height - frameAllowanceY() >= ty)
      size.setHeight(topixels(g.height - frameAllowanceY(), ty));
    // As a desktop keeps windows: no larger than the screens, whatever a
    // settings file written on another display says.
    if (s) size = size.boundedTo(s->availableVirtualGeometry().size());
  }
  resize(size);
  move(pos);
  // On a screen, title bar included, now and once the window is framed.
  keeponscreen(this);
}

void MainWindow::commandsChanged() {
  const UiState& ui = v_.ui;
  // While the history pager reads, only what leaves it alone stays enabled.
  const bool idle = !ui.paging;
  command3_->setEnabled(ui.command3 && idle);
  editselect_->setEnabled(ui.editselect && idle);
  nexttrace_->setEnabled(ui.nexttrace && idle);
  filesearch_->setEnabled(ui.filesearch && idle);
  file_info_->setEnabled(ui.file_info && idle);
  opthist_->setEnabled(ui.opthist && idle);
  for (QAction* a : {fileopen_, fileprint_, filebatch_, fileprintsetup_, fileimage_, filesavebmp_, opticlip_})
    a->setEnabled(idle);
  QString caption = qt::fromProgramText(ui.opthistcaption);
  opthist_->setText(caption == QLatin1String("View History") ? QStringLiteral("&View History") : caption);
  viewCommandsChanged();
  displayCommandsChanged();
}

void MainWindow::captionChanged() { setWindowTitle(qt::fromProgramText(v_.ui.caption)); }

void MainWindow::resizeLayout() {
  LayoutInput in;
  in.height = outerHeightTwips();
  in.width = outerWidthTwips();
  in.twipsperpixelx = twipsPerPixelX();
  in.twipsperpixely = twipsPerPixelY();
  in.picture2border = picture2_->frameWidth();
  layout_ = applylayout(v_, in);
  if (layout_.resized) {
    auto apply = [](QWidget* w, const Rect& r) {
      w->setGeometry(r.left, r.top, std::max(0, r.width), std::max(0, r.height));
    };
    apply(picture2_, layout_.picture2);
    viewport_->setGeometry(picture2_->contentsRect());
    apply(vscroll1_, layout_.vscroll1);
    apply(hscroll1_, layout_.hscroll1);
  }
  syncFromUi();
}

void MainWindow::scrollChanged() { syncFromUi(); }

void MainWindow::pictureChanged() {
  if (traceheaders_ && traceheaders_->isVisible()) traceheaders_->refresh();
  if (spectrum_ && spectrum_->isVisible()) spectrum_->refresh();
  syncFromUi();
  readoutAgain();  // another picture now lies under the pointer
  picture1_->update();
}

void MainWindow::syncFromUi() {
  syncing_ = true;
  UiState& ui = v_.ui;
  // The bars move the picture in screen pixels: at another scale their
  // ranges grow or shrink with the picture, and the values the core keeps
  // stay in the picture's own pixels.
  const int zoom = v_.view.zoom;
  vscroll1_->setRange(0, scrollmaximum(zoomedmaximum(ui.vscrollmax, v_.picture1.height(), zoom)));
  vscroll1_->setValue(zoomed(ui.vscrollvalue, zoom));
  hscroll1_->setRange(0, scrollmaximum(zoomedmaximum(ui.hscrollmax, v_.picture1.width(), zoom)));
  // A picture scaled wider than the viewport can be scrolled across even where
  // the layout keeps the bar hidden at the actual size.
  const bool across =
      ui.hscrollvisible || (zoom > kActualSize && zoomed(v_.picture1.width(), zoom) > viewport_->width());
  hscroll1_->setValue(across ? zoomed(ui.hscrollvalue, zoom) : 0);
  hscroll1_->setVisible(across);
  // The bars hold their values within their ranges.
  ui.vscrollvalue = unzoomed(vscroll1_->value(), zoom);
  ui.hscrollvalue = unzoomed(hscroll1_->value(), zoom);
  syncing_ = false;
  placePicture();
}

void MainWindow::placePicture() {
  const int zoom = v_.view.zoom;
  picture1_->setGeometry(-hscroll1_->value(), -vscroll1_->value(), zoomed(v_.picture1.width(), zoom),
                         zoomed(v_.picture1.height(), zoom));
}

void MainWindow::resizeEvent(QResizeEvent* e) {
  QMainWindow::resizeEvent(e);
  resizeLayout();
}

bool MainWindow::zoomWheel(QWheelEvent* e) {
  if (!(e->modifiers() & Qt::ControlModifier)) return false;
  // Ctrl+wheel: a scale step per notch (120 eighths of a degree), larger away
  // from the user. A smooth wheel or a touchpad sends a notch in small parts:
  // they are added up, and a turn the other way starts afresh.
  const int dy = e->angleDelta().y();
  if ((dy > 0 && zoomangle_ < 0) || (dy < 0 && zoomangle_ > 0)) zoomangle_ = 0;
  zoomangle_ += dy;
  int zoom = v_.view.zoom;
  for (; zoomangle_ >= kWheelNotch; zoomangle_ -= kWheelNotch) zoom = zoomin(zoom);
  for (; zoomangle_ <= -kWheelNotch; zoomangle_ += kWheelNotch) zoom = zoomout(zoom);
  setZoom(zoom);
  e->accept();
  return true;
}

bool MainWindow::eventFilter(QObject* watched, QEvent* e) {
  // Over a scroll bar Ctrl+wheel scales the picture too, as everywhere in the window.
  if ((watched == vscroll1_ || watched == hscroll1_) && e->type() == QEvent::Wheel)
    return zoomWheel(static_cast<QWheelEvent*>(e));
  return QMainWindow::eventFilter(watched, e);
}

void MainWindow::wheelEvent(QWheelEvent* e) {
  if (zoomWheel(e)) return;
  const QPoint d = e->angleDelta();
  QScrollBar* bar = std::abs(d.x()) > std::abs(d.y()) ? hscroll1_ : vscroll1_;
  if (!bar->isVisible() || !picture2_->geometry().contains(centralWidget()->mapFrom(this, e->position().toPoint()))) {
    e->ignore();
    return;
  }
  QCoreApplication::sendEvent(bar, e);
}

void MainWindow::closeEvent(QCloseEvent* e) {
  cmdFileExit();
  // Still here: the settings could not be written and the user stays.
  e->ignore();
}

FileStats* MainWindow::fileStats() {
  if (!filestats_) filestats_ = new FileStats(v_, this);
  return filestats_;
}

void MainWindow::cmdFileOpen() { fileopen(v_); }
void MainWindow::cmdFileSearch() { forms::filesearch(v_, this); }
void MainWindow::cmdFilePrint() { fileprint(v_); }
void MainWindow::cmdFileBatch() { forms::filebatch(v_, this); }
void MainWindow::cmdFilePrintSetup() { fileprintsetup(v_); }
void MainWindow::cmdFileInfo() { fileStats()->showModal(); }
void MainWindow::cmdFileImage() { fileimage(v_); }
void MainWindow::cmdFileSaveBmp() { filesavebmp(v_); }
void MainWindow::cmdFileExit() {
  captureGeometry();
  if (traceheaders_ && traceheaders_->isVisible()) traceheaders_->keepPlace();
  fileexit(v_);
}
void MainWindow::cmdEditSelect() { forms::changegraphics(v_, this); }
void MainWindow::cmdOptHist() { opthist(v_); }
void MainWindow::cmdOptiClip() { opticlip(v_); }
void MainWindow::cmdNext() { next(v_); }
void MainWindow::cmdHelpContents() { helpcon(v_); }
void MainWindow::cmdQuickHelp() { helpcontents(v_); }
void MainWindow::cmdAbout() { showabout(v_, this, exedir_); }

}  // namespace tarnell::forms
