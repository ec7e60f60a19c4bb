// SPDX-License-Identifier: GPL-3.0-or-later
// Geometry checks of a window's captions at the font it shows them in: each
// caption fits its control (not cut) and runs into no other control.
#pragma once

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

#include <string>
#include <vector>

namespace tarnell::test {

// Where a control paints its caption, in its parent's coordinates; empty for
// a control without one.
inline QRect captionrect(QWidget* w) {
  const QRect g = w->geometry();
  if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
    // Indicator, spacing and text, from the control's left edge.
    QSize need = w->sizeHint();
    return {g.left(), g.top(), need.width(), g.height()};
  }
  if (auto* l = qobject_cast<QLabel*>(w)) {
    if (l->text().isEmpty()) return {};
    int flags = Qt::AlignLeft | Qt::AlignTop | (l->wordWrap() ? Qt::TextWordWrap : 0);
    QRect text = l->fontMetrics().boundingRect(QRect(0, 0, g.width(), 100000), flags, l->text());
    return text.translated(g.topLeft() + l->contentsRect().topLeft());
  }
  if (auto* b = qobject_cast<QGroupBox*>(w)) {
    int width =
        b->fontMetrics().horizontalAdvance(b->title()) + 2 * b->style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
    return {g.left(), g.top(), width, b->fontMetrics().height()};
  }
  if (auto* p = qobject_cast<QPushButton*>(w)) {
    // The text, centred.
    QSize text = p->fontMetrics().size(Qt::TextShowMnemonic, p->text());
    return {g.left() + (g.width() - text.width()) / 2, g.top() + (g.height() - text.height()) / 2, text.width(),
            text.height()};
  }
  return {};
}

// What is wrong with the captions among the children of `container` (and
// theirs, all the way down): each line names the control and the fault.
inline std::vector<std::string> captionfaults(QWidget* container) {
  std::vector<std::string> faults;
  const QList<QWidget*> children = container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  auto name = [](QWidget* w) { return w->objectName().toStdString(); };
  for (QWidget* w : children) {
    if (w->objectName().isEmpty() || w->objectName().startsWith("qt_")) continue;
    QRect cap = captionrect(w);
    if (!cap.isEmpty()) {
      QRect g = w->geometry();
      if (cap.right() > g.right() || cap.bottom() > g.bottom())
        faults.push_back(name(w) + ": caption cut by its own box");
      if (cap.right() > container->contentsRect().right() || cap.bottom() > container->contentsRect().bottom())
        faults.push_back(name(w) + ": caption cut by " + name(container));
      for (QWidget* o : children) {
        if (o == w || o->objectName().isEmpty() || o->objectName().startsWith("qt_")) continue;
        QRect other = captionrect(o).isEmpty() ? o->geometry() : captionrect(o);
        if (qobject_cast<QGroupBox*>(o)) other = o->geometry();
        if (cap.intersects(other)) faults.push_back(name(w) + ": caption runs into " + name(o));
      }
    }
    std::vector<std::string> inner = captionfaults(w);
    faults.insert(faults.end(), inner.begin(), inner.end());
  }
  return faults;
}

}  // namespace tarnell::test
