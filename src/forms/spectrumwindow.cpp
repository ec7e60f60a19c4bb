// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/spectrumwindow.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "plot/display.h"
#include "plot/displaypass.h"
#include "viewer.h"

namespace tarnell::forms {

// The drawing: axes, the average in black, the pointer's trace in red.
class SpectrumPlot : public QWidget {
 public:
  explicit SpectrumPlot(SpectrumWindow* w) : QWidget(w), w_(w) { setMinimumSize(360, 220); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const Spectrum& a = w_->average();
    // The margins hold the labels drawn outside the box: dB values on the left, Hz values and the
    // axis title below.
    const QRect box = rect().adjusted(56, 12, -16, -36);
    p.setPen(Qt::black);
    p.drawRect(box);
    if (a.hz.size() < 2) {
      p.drawText(box, Qt::AlignCenter, QStringLiteral("No traces on display"));
      return;
    }
    // The average's last frequency sets the axis for both curves, so the trace is drawn on the
    // average's scale.
    const double nyquist = a.hz.back();
    constexpr double kFloorDb = -80.0;
    auto px = [&](double hz, double db) {
      const double x = box.left() + box.width() * (nyquist > 0 ? hz / nyquist : 0);
      // Decibels run downwards: 0 lies on the top edge, -20 gives -20 / -80 = 0.25, a quarter of
      // the way down, and -100 is clamped to -80, the bottom edge.
      const double y = box.top() + box.height() * (std::clamp(db, kFloorDb, 0.0) / kFloorDb);
      return QPointF(x, y);
    };
    // Grid and labels: every 20 dB and five steps of frequency.
    p.setPen(QColor(210, 210, 210));
    // The lines at 0 and -80 are left out because the box's own edges stand there; the labels
    // below include both.
    for (int db = -20; db > kFloorDb; db -= 20) p.drawLine(px(0, db), px(nyquist, db));
    p.setPen(Qt::black);
    for (int db = 0; db >= kFloorDb; db -= 20)
      p.drawText(QRectF(0, px(0, db).y() - 8, box.left() - 6, 16), Qt::AlignRight | Qt::AlignVCenter,
                 QString::number(db));
    for (int k = 0; k <= 5; ++k) {
      const double hz = nyquist * k / 5;
      p.drawText(QRectF(px(hz, kFloorDb).x() - 30, box.bottom() + 2, 60, 16), Qt::AlignCenter,
                 QString::number(hz, 'f', 0));
    }
    p.drawText(QRectF(box.left(), box.bottom() + 18, box.width(), 16), Qt::AlignCenter, QStringLiteral("Hz"));
    p.drawText(QRectF(0, box.top() - 12, box.left(), 12), Qt::AlignCenter, QStringLiteral("dB"));
    auto curve = [&](const Spectrum& s, const QColor& c) {
      if (s.hz.size() < 2) return;
      QPainterPath path(px(s.hz[0], s.db[0]));
      for (size_t k = 1; k < s.hz.size(); ++k) path.lineTo(px(s.hz[k], s.db[k]));
      p.setPen(QPen(c, 1.5));
      p.drawPath(path);
    };
    // Clipping starts only after the labels, which lie outside the box and would be cut away by
    // it.
    p.setClipRect(box);
    // The trace goes first so that the average stays on top where the two cross.
    curve(w_->trace(), QColor(200, 30, 30));
    curve(a, Qt::black);
  }

 private:
  SpectrumWindow* w_;
};

SpectrumWindow::SpectrumWindow(Viewer& v, QWidget* parent) : QWidget(parent, Qt::Window), v_(v) {
  setObjectName(QStringLiteral("spectrum"));
  setWindowTitle(QStringLiteral("Amplitude Spectrum"));
  plot_ = new SpectrumPlot(this);
  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("spectrumstatus"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(plot_, 1);
  layout->addWidget(status_);
  resize(520, 340);
}

void SpectrumWindow::showEvent(QShowEvent* e) {
  // The picture on display was plotted without its samples kept: plot it
  // again (the same picture) with them, so the window starts with what the
  // picture shows.
  if (!v_.plot.keepsamples) {
    // The flag must be set before the plot runs, or the new plot would again leave no samples for
    // refresh() to average.
    v_.plot.keepsamples = true;
    redisplay(v_);
  }
  refresh();
  QWidget::showEvent(e);
}

void SpectrumWindow::closeEvent(QCloseEvent* e) {
  // With the flag cleared, the next show plots the picture again to regain the samples released
  // here.
  v_.plot.keepsamples = false;
  v_.plot.pagesamples.clear();
  QWidget::closeEvent(e);
}

void SpectrumWindow::refresh() {
  average_ = plotspectrum(v_);
  // The pointer's trace index outlives a new plot, so its spectrum is taken again from the new
  // picture. The test for -1 comes before the cast, which would turn it into a huge index.
  trace_ = tracek_ >= 0 ? tracespectrum(v_, static_cast<size_t>(tracek_)) : Spectrum{};
  if (!average_.hz.empty())
    status_->setText(QStringLiteral("Average of %1 traces, %2 to %3 ms; 0 dB is the largest value; Nyquist %4 Hz")
                         .arg(v_.plot.pagesamples.size())
                         .arg(static_cast<double>(v_.settings.starttime))
                         .arg(static_cast<double>(v_.settings.endtime))
                         .arg(average_.hz.back(), 0, 'f', 1));
  plot_->update();
}

void SpectrumWindow::setTrace(int k) {
  // Pointer moves within one trace cost no new spectrum. A changed picture under the same index is
  // left to refresh().
  if (k == tracek_) return;
  tracek_ = k;
  trace_ = k >= 0 ? tracespectrum(v_, static_cast<size_t>(k)) : Spectrum{};
  plot_->update();
}

}  // namespace tarnell::forms
