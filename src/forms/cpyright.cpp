// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/cpyright.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "platform/platform.h"
#include "platform/qt/qtplatform.h"

namespace tarnell::forms {

// Draws a start-up window and waits until it is over. SplashPicture paints the texts and boxes and
// passes presses, converted to twips, to Cpyright::pictureClicked, which asks splashhit what was
// hit. OK, closing the window and the timer in run all end in finish, which hides the window and
// emits over, and that signal quits the local event loop in run. Pause only sets a flag that the
// timer checks. finished_ is not reset, so one object serves for one wait.
SplashHit splashhit(double x, double y, double w, double h) {
  using namespace splashbox;
  // The areas are wider than the drawn boxes: OK reaches to the right and bottom edges, Pause to
  // the left and bottom ones. For 5340 x 3936 twips, OK starts at x = 4485.6 and Pause ends at x =
  // 1602, both from y = 3542.4 down.
  if (x >= kOkLeft * w && y >= kTop * h) return SplashHit::Ok;
  if (x < kPauseRight * w && y > kTop * h) return SplashHit::Pause;
  return SplashHit::Nothing;
}

namespace {

const char* const kHeading[] = {
    "Halvorn Seismic Processing Suite",
    "Tarnell Viewer Group",
    "Halvorn Geophysical Software",
    "Tarnell 4.0.32 - seismic data viewer",
};

const char* const kDisclaimer[] = {
    "This program is provided as it is, without warranty of any",
    "kind, expressed or implied. The makers do not guarantee that",
    "it is free from errors, nor that it suits a particular purpose.",
    "Interpretations of data shown with it, and decisions based on",
    "them, are the user's own responsibility. Check results against",
    "your own processing before relying on them.",
};

FontSpec splashfont(double size, bool italic) {
  FontSpec f;
  f.size = size;
  f.bold = true;
  f.italic = italic;
  return f;
}

}  // namespace

// Picture1 of the splash: everything on the splash is drawn here.
class SplashPicture : public QWidget {
 public:
  SplashPicture(Platform& platform, Cpyright* owner) : QWidget(owner), platform_(platform), owner_(owner) {
    setObjectName(QStringLiteral("Picture1"));
  }

  // There are 1440 twips to the inch, so 96 dpi gives 15 per pixel. The max keeps a reported
  // resolution of 0 from dividing by zero.
  double twipsX() const { return 1440.0 / std::max(1, logicalDpiX()); }
  double twipsY() const { return 1440.0 / std::max(1, logicalDpiY()); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QColor back = QColor::fromRgb(platform_.systemColor(5));
    QColor fore = QColor::fromRgb(platform_.systemColor(8));
    p.fillRect(rect(), back);
    p.setPen(fore);

    // The heading, then the disclaimer, each block followed by a line end.
    int y = 0;
    // Draws the lines from y downwards and leaves y one empty line below the last, so the next
    // block starts after a gap.
    auto block = [&](const char* const* lines, size_t n, const FontSpec& request) {
      QFont f = qt::toQFont(request);
      p.setFont(f);
      QFontMetrics m(f, this);
      for (size_t i = 0; i < n; ++i) {
        p.drawText(QRect(0, y, width(), m.height()), Qt::AlignLeft | Qt::AlignTop, QString::fromLatin1(lines[i]));
        y += m.height();
      }
      y += m.height();
    };
    block(kHeading, std::size(kHeading), splashfont(12, true));
    block(kDisclaimer, std::size(kDisclaimer), splashfont(7.8, false));

    using namespace splashbox;
    const double w = width(), h = height();
    auto box = [&](double l, double r) { return QRectF(QPointF(l * w, kTop * h), QPointF(r * w, kBottom * h)); };
    p.setBrush(Qt::NoBrush);
    p.setPen(QColor(3, 0, 0));
    p.drawRect(box(kOkLeft, kOkRight));
    p.setPen(fore);
    p.drawRect(box(kPauseLeft, kPauseRight));
    QFont big = qt::toQFont(splashfont(15, false));
    p.setFont(big);
    QFontMetrics bm(big, this);
    // Drawing at a point sets the text's baseline, so the ascent is added to bring the top of the
    // letters to the top of the box.
    p.drawText(QPointF(kOkLeft * w, kTop * h + bm.ascent()), QStringLiteral("OK"));
    p.drawText(QPointF(kPauseLeft * w, kTop * h + bm.ascent()), QStringLiteral("Pause"));
  }

  void mousePressEvent(QMouseEvent* e) override {
    QPointF pos = e->position();
    owner_->pictureClicked(pos.x() * twipsX(), pos.y() * twipsY());
  }

 private:
  Platform& platform_;
  Cpyright* owner_;
};

Cpyright::Cpyright(Platform& platform, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint),
      platform_(platform) {
  setObjectName(QStringLiteral("cpyright"));
  setWindowTitle(QStringLiteral("Halvorn"));
  picture_ = new SplashPicture(platform, this);
  // The conversion is the picture's, so the picture is created before the window gets its size. At
  // 96 dpi the result is 356 x 262 pixels.
  int w = static_cast<int>(std::lround(5340 / picture_->twipsX()));
  int h = static_cast<int>(std::lround(3936 / picture_->twipsY()));
  setFixedSize(w, h);
  picture_->setGeometry(0, 0, w, h);
}

QWidget* Cpyright::picture1() const { return picture_; }

void Cpyright::pictureClicked(double x, double y) {
  if (finished_) return;
  // The size is turned back into twips because x and y arrive in twips; splashhit needs all four
  // in one unit.
  double w = picture_->width() * picture_->twipsX(), h = picture_->height() * picture_->twipsY();
  switch (splashhit(x, y, w, h)) {
    case SplashHit::Ok: finish(); break;
    case SplashHit::Pause:
      // Nothing sets this back, so from here on the timer no longer ends the wait; OK or closing
      // the window does.
      paused_ = true;
      platform_.beep();
      break;
    case SplashHit::Nothing: break;
  }
}

void Cpyright::finish() {
  // Closing the window after OK comes here again; the check lets over be emitted only once.
  if (finished_) return;
  finished_ = true;
  // Hidden at once: the wait's loop may lie under a box the main window opened
  // meanwhile, and a splash on top would cover that box until it is answered.
  hide();
  emit over();
}

void Cpyright::closeEvent(QCloseEvent* e) {
  // The window's close box counts as OK.
  finish();
  e->accept();
}

void Cpyright::run(int waitms) {
  if (QScreen* s = QGuiApplication::primaryScreen()) {
    QRect r = s->geometry();
    move(r.left() + (r.width() - width()) / 2, r.top() + (r.height() - height()) / 2);
  }
  show();
  raise();

  // A monotonic clock: midnight does not prolong the wait.
  QElapsedTimer clock;
  clock.start();
  QEventLoop loop;
  QTimer tick;
  tick.setInterval(50);
  // The time is checked every 50 ms, so the splash ends at the first tick at or after waitms. The
  // lambda refers to locals of run, which is sound because tick and loop die with them.
  connect(&tick, &QTimer::timeout, &loop, [&] {
    if (!paused_ && clock.elapsed() >= waitms) finish();
  });
  connect(this, &Cpyright::over, &loop, &QEventLoop::quit);
  // If the splash is already finished, over will not be emitted again and the loop would never
  // quit, so it is not entered.
  if (!finished_) {
    tick.start();
    loop.exec();
  }
  // Needed when the loop was skipped: show() above has put up a window that finish() will not hide
  // a second time.
  hide();
}

}  // namespace tarnell::forms
