// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/filestats.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <cmath>

#include "platform/qt/qtplatform.h"
#include "viewer.h"

namespace tarnell::forms {

namespace {

struct Twips {
  double x, y;  // twips per pixel
  int px(double t) const { return static_cast<int>(std::lround(t / x)); }
  int py(double t) const { return static_cast<int>(std::lround(t / y)); }
};

}  // namespace

FileStats::FileStats(Viewer& v, QWidget* parent) : QDialog(parent), v_(v) {
  setObjectName(QStringLiteral("filestats"));
  setWindowTitle(QStringLiteral("File Information"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setModal(true);
  Twips t{1440.0 / std::max(1, logicalDpiX()), 1440.0 / std::max(1, logicalDpiY())};
  setFixedSize(t.px(3960), t.py(2724));

  frame1_ = new QGroupBox(QStringLiteral("File Information"), this);
  frame1_->setObjectName(QStringLiteral("frame1"));
  frame1_->setToolTip(QStringLiteral("File Info Frame"));
  frame1_->setGeometry(t.px(120), t.py(120), t.px(3612), t.py(2052));

  auto label = [&](const char* name, const char* caption) {
    auto* l = new QLabel(QString::fromLatin1(caption), frame1_);
    l->setObjectName(QString::fromLatin1(name));
    l->setWordWrap(false);
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
  };
  label3_ = label("Label3", "label3");
  label2_ = label("Label2", "label2");
  label1_ = label("Label1", "label1");
  label4_ = label("Label4", "");

  ok_ = new QPushButton(QStringLiteral("OK"), this);
  ok_->setObjectName(QStringLiteral("OK"));
  ok_->setToolTip(QStringLiteral("Ok Button"));
  ok_->setGeometry(t.px(1440), t.py(2280), t.px(1212), t.py(372));
  ok_->setDefault(true);
  // OK and the close box both hide the window; it and its texts stay.
  connect(ok_, &QPushButton::clicked, this, &QDialog::hide);

  setTabOrder(ok_, ok_);
  refresh();
}

void FileStats::refresh() {
  const FileInfoTexts& f = v_.fileinfo;
  Twips t{1440.0 / std::max(1, logicalDpiX()), 1440.0 / std::max(1, logicalDpiY())};
  // The labels are placed for a frame whose line runs through the middle of
  // its caption; this frame draws its line under the caption, so the labels
  // and the frame's bottom move down by the difference to stay clear of it.
  const int drop = std::max(0, frame1_->contentsRect().top() - frame1_->fontMetrics().height() / 2);
  // Each label at its place, or below the label above it when the screen's
  // font makes that one taller than its place allows.
  int below = 0;
  auto place = [&](QLabel* l, const std::string& text, int top) {
    l->setText(qt::fromProgramText(text));
    l->setToolTip(QString());
    l->adjustSize();  // grows with its text
    l->move(t.px(120), std::max(t.py(top) + drop, below));
    below = l->geometry().bottom() + 1;
  };
  place(label3_, f.label3, f.label3top);
  place(label2_, f.label2, f.label2top);
  place(label1_, f.label1, f.label1top);
  place(label4_, f.label4, f.label4top);

  // The frame and the window grow to hold the widest text, up to the screen;
  // a path wider than that shows its middle shortened, whole in its tooltip.
  const QLabel* labels[] = {label3_, label2_, label1_, label4_};
  int widest = 0;
  for (const QLabel* l : labels) widest = std::max(widest, l->width());
  const int margin = t.px(120);
  int room = t.px(3960);
  if (QScreen* s = screen()) room = std::max(room, s->availableGeometry().width() - 2 * margin);
  const int frameroom = room - 2 * margin;
  if (label3_->width() + 2 * margin > frameroom) {
    QString path = label3_->text();
    label3_->setText(label3_->fontMetrics().elidedText(path, Qt::ElideMiddle, frameroom - 2 * margin));
    label3_->setToolTip(path);
    label3_->adjustSize();
    widest = 0;
    for (const QLabel* l : labels) widest = std::max(widest, l->width());
  }
  const int framewidth = std::min(frameroom, std::max(t.px(3612), widest + 2 * margin));
  const int frameheight = std::max(t.py(f.frameheight) + drop, below + t.py(84));
  frame1_->setGeometry(margin, t.py(120), framewidth, frameheight);
  ok_->move(ok_->x(), std::max(t.py(2280), frame1_->geometry().bottom() + 1 + t.py(108)));
  setFixedSize(std::max(t.px(3960), framewidth + 2 * margin),
               std::max(t.py(2724), ok_->geometry().bottom() + 1 + t.py(72)));
}

void FileStats::showModal() {
  refresh();
  exec();
}

}  // namespace tarnell::forms
