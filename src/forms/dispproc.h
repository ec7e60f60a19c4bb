// SPDX-License-Identifier: GPL-3.0-or-later
// View > Display Processing: the dialog `dispproc` that sets the processing
// applied to the samples as they are plotted (AGC, t-power gain, trace
// balance, reversed polarity, percentile clip). OK applies and re-plots;
// Cancel changes nothing. The rules are the core's (plot/display.h).
#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace tarnell {
struct Viewer;
}

namespace tarnell::forms {

class DisplayProcessingDialog : public QDialog {
  Q_OBJECT
 public:
  DisplayProcessingDialog(Viewer& v, QWidget* parent);
  // OK: the fields checked, applied and the picture re-plotted; a bad field
  // is said in the dialog's message line and the dialog stays.
  void accept() override;

 private:
  Viewer& v_;
  QLineEdit *agc_, *tpow_, *pclip_;
  QCheckBox *balance_, *reverse_;
  QLabel* message_;
};

}  // namespace tarnell::forms
