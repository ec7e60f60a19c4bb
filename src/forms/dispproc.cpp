// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/dispproc.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "plot/display.h"
#include "viewer.h"

namespace tarnell::forms {

namespace {

// Shows the viewer's plot processing in a dialog and hands back the edited values. The constructor
// fills the number boxes through field and the check boxes directly; accept has processingfromtext
// turn all of them into a fresh DisplayProcessing and passes that to setprocessing only if it
// succeeds. Until then the viewer's settings are untouched, so Cancel has nothing to undo. On
// failure the reason goes into message_ and the dialog stays open.
QLineEdit* field(QWidget* parent, const char* name, double value) {
  auto* e = new QLineEdit(QString::fromStdString(processingtext(value)), parent);
  e->setObjectName(QString::fromLatin1(name));
  e->setPlaceholderText(QStringLiteral("off"));
  return e;
}

}  // namespace

DisplayProcessingDialog::DisplayProcessingDialog(Viewer& v, QWidget* parent) : QDialog(parent), v_(v) {
  setObjectName(QStringLiteral("dispproc"));
  setWindowTitle(QStringLiteral("Display Processing"));
  // A reference to the live settings, used here only to fill in the starting values.
  const DisplayProcessing& p = v.view.proc;
  agc_ = field(this, "agc", p.agcms);
  tpow_ = field(this, "tpow", p.tpower);
  pclip_ = field(this, "pclip", p.pclip);
  balance_ =
      new QCheckBox(QStringLiteral("Trace &balance (the same RMS for every trace over the plotted window)"), this);
  balance_->setObjectName(QStringLiteral("balance"));
  balance_->setChecked(p.balance);
  reverse_ = new QCheckBox(QStringLiteral("&Reverse polarity"), this);
  reverse_->setObjectName(QStringLiteral("reverse"));
  reverse_->setChecked(p.reverse);

  // Created without a parent; addLayout() below hands it to the outer layout, which then owns it.
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("&AGC window (ms):"), agc_);
  form->addRow(QStringLiteral("&t-power gain (0 to 4):"), tpow_);
  form->addRow(QStringLiteral("&Percentile clip (%):"), pclip_);
  auto* layout = new QVBoxLayout(this);
  auto* order = new QLabel(
      QStringLiteral("Applied to each trace as it is plotted, in this order: AGC, t-power, balance, polarity, "
                     "clip; then the gain, normalization, divisor and clip of Change Graphics. Nothing is written "
                     "to the data file."),
      this);
  order->setWordWrap(true);
  layout->addWidget(order);
  layout->addLayout(form);
  layout->addWidget(balance_);
  layout->addWidget(reverse_);
  // What the settings make of these steps, so the user is not left guessing.
  auto* clipvalue = new QLabel(this);
  clipvalue->setObjectName(QStringLiteral("clipvalue"));
  // Read once, when the dialog opens. A value of 0 or less leaves the label empty, but the label
  // still exists under its name.
  clipvalue->setText(v.plot.pclipvalue > 0
                         ? QStringLiteral("Clip value on the page on display: %1").arg(v.plot.pclipvalue)
                         : QString());
  layout->addWidget(clipvalue);
  // The note is created only if normalizing is on as the dialog opens, so code that looks up
  // normnote must expect to find none.
  if (v.settings.normalize != 0) {
    auto* note = new QLabel(
        QStringLiteral("Normalize is on in Change Graphics: every trace is scaled to its own peak, so the trace "
                       "balance has no visible effect."),
        this);
    note->setObjectName(QStringLiteral("normnote"));
    note->setWordWrap(true);
    layout->addWidget(note);
  }
  message_ = new QLabel(this);
  message_->setObjectName(QStringLiteral("message"));
  layout->addWidget(message_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  // Connected to this class's accept(), so OK passes through the check of the fields before
  // anything closes.
  connect(buttons, &QDialogButtonBox::accepted, this, &DisplayProcessingDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &DisplayProcessingDialog::reject);
  layout->addWidget(buttons);
}

void DisplayProcessingDialog::accept() {
  // Starts from the defaults, not from the current settings: each value has to come from the
  // dialog.
  DisplayProcessing p;
  std::string why;
  if (!processingfromtext(agc_->text().toStdString(), tpow_->text().toStdString(), balance_->isChecked(),
                          reverse_->isChecked(), pclip_->text().toStdString(), p, why)) {
    message_->setText(QString::fromStdString(why));
    // Returning before QDialog::accept() keeps the dialog and the typed texts, so the user can
    // correct the field.
    return;
  }
  // Closes the dialog first, so it is hidden when the new settings are applied. exec() returns
  // only after this method has ended, so the object still exists for the next line.
  QDialog::accept();
  setprocessing(v_, p);
}

}  // namespace tarnell::forms
