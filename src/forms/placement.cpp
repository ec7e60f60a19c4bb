// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/placement.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace tarnell::forms {

namespace {

QRect availablefor(const QRect& frame) {
  const QScreen* best = nullptr;
  qint64 most = 0;
  for (const QScreen* s : QGuiApplication::screens()) {
    const QRect common = s->availableGeometry().intersected(frame);
    const qint64 area = common.isEmpty() ? 0 : qint64(common.width()) * common.height();
    if (area > most) {
      most = area;
      best = s;
    }
  }
  if (!best) best = QGuiApplication::primaryScreen();
  return best ? best->availableGeometry() : QRect();
}

void moveonscreen(QWidget* w) {
  const QRect frame = w->frameGeometry();
  const QPoint to = onscreen(frame);
  if (to != frame.topLeft()) w->move(to);
}

// Moves its window onto a screen when it is shown and while the window
// system frames it (the frame's size arrives after the show, with moves).
class ScreenKeeper : public QObject {
 public:
  // Found again by its name: the class has no meta-object of its own, so a
  // typed search among the window's children would take any QObject for it.
  static constexpr const char* kName = "screenkeeper";
  explicit ScreenKeeper(QWidget* w) : QObject(w), w_(w) {
    setObjectName(QString::fromLatin1(kName));
    w->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched != w_) return false;
    switch (e->type()) {
      case QEvent::Show:
        shown_.start();
        QTimer::singleShot(0, this, [this] { moveonscreen(w_); });
        break;
      case QEvent::Move:
      case QEvent::Resize:
        if (shown_.isValid() && shown_.elapsed() < kFramingMs) moveonscreen(w_);
        break;
      default: break;
    }
    return false;
  }

 private:
  static constexpr qint64 kFramingMs = 2000;  // how long a window system may take to frame a window
  QWidget* w_;
  QElapsedTimer shown_;
};

}  // namespace

QPoint onscreen(const QRect& frame) {
  const QRect area = availablefor(frame);
  if (area.isEmpty()) return frame.topLeft();
  const int x = std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width()));
  const int y = std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height()));
  return {x, y};
}

void keeponscreen(QWidget* w) {
  moveonscreen(w);
  if (!w->findChild<QObject*>(QString::fromLatin1(ScreenKeeper::kName), Qt::FindDirectChildrenOnly))
    new ScreenKeeper(w);
}

}  // namespace tarnell::forms
