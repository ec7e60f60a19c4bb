// SPDX-License-Identifier: GPL-3.0-or-later
// View > Amplitude Spectrum: the window `spectrum` that draws the average
// amplitude spectrum of the traces on display (dB against Hz, up to Nyquist)
// and, over it, the spectrum of the trace under the pointer. It follows the
// picture: every plot refreshes it, over the plot's starting and ending
// times. While it is open the plot keeps each trace's window of samples.
#pragma once

#include <QWidget>

#include "library/spectrum.h"

class QLabel;

namespace tarnell {
struct Viewer;
}

namespace tarnell::forms {

class SpectrumPlot;

class SpectrumWindow : public QWidget {
  Q_OBJECT
 public:
  SpectrumWindow(Viewer& v, QWidget* parent);
  // The spectrum of the picture on display again.
  void refresh();
  // The trace under the pointer (its place among the traces on display; -1 none).
  void setTrace(int k);
  const Spectrum& average() const { return average_; }
  const Spectrum& trace() const { return trace_; }

 protected:
  void closeEvent(QCloseEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  Viewer& v_;
  Spectrum average_, trace_;
  int tracek_ = -1;
  SpectrumPlot* plot_;
  QLabel* status_;
};

}  // namespace tarnell::forms
