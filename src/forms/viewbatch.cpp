// SPDX-License-Identifier: GPL-3.0-or-later
// The batch print form and File > Batch Print.
#include "forms/viewbatch.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "forms/forms.h"
#include "forms/twips.h"
#include "output/batch.h"
#include "viewer.h"

namespace tarnell::forms {

namespace {
// The client area, in twips: room for the controls and a margin of 120.
constexpr int kClientWidth = 3852;
constexpr int kClientHeight = 4212;
}  // namespace

ViewbatchForm::ViewbatchForm(Viewer& v, QWidget* parent) : QDialog(parent), v_(v) {
  setObjectName("viewbatch");
  setWindowTitle("BatchPrint Setup");
  setFixedSize(twipsx(kClientWidth), twipsy(kClientHeight));

  auto place = [this](QWidget* w, const char* name, int left, int top, int width, int height) {
    w->setObjectName(name);
    w->setGeometry(twipsx(left), twipsy(top), twipsx(width), twipsy(height));
  };
  const BatchForm load = viewbatchload(v_);

  // The two labels wrap when the font is wider than the form was drawn for;
  // their height reaches down to the next control (372 and 492 as drawn).
  auto label1 = [this](const char* text) {
    auto* l = new QLabel(text, this);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
  };
  text1_[0] = new QLineEdit(QString::fromLatin1(load.text1[0]), this);
  place(text1_[0], "Text1_0", 240, 120, 1572, 492);
  place(label1("Starting Record number"), "Label1_0", 240, 720, 1572, 540);
  text1_[1] = new QLineEdit(QString::fromLatin1(load.text1[1]), this);
  place(text1_[1], "Text1_1", 240, 1320, 1572, 492);
  place(label1("Ending Record number"), "Label1_1", 240, 2040, 1692, 900);

  auto* label2 = new QLabel(
      "Insure that graphics parameters are set correctly as is your printer-setup before starting a batch print.",
      this);
  label2->setWordWrap(true);
  label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  place(label2, "Label2", 2160, 120, 1572, 2532);

  check1_ = new QCheckBox("Print History.", this);
  check1_->setChecked(load.check1 != 0);
  place(check1_, "Check1", 360, 3000, 2412, 372);

  const char* captions[2] = {"Cancel Batch", "Begin Batch"};
  const char* names[2] = {"Command1_0", "Command1_1"};
  const int lefts[2] = {120, 1560};
  for (int i = 0; i < 2; ++i) {
    auto* button = new QPushButton(captions[i], this);
    button->setAutoDefault(false);
    place(button, names[i], lefts[i], 3480, 1332, 612);
    connect(button, &QPushButton::clicked, this, [this, i] { command1(i); });
  }
}

int ViewbatchForm::twipsx(int twips) const { return twipstopixelsx(*this, twips); }
int ViewbatchForm::twipsy(int twips) const { return twipstopixelsy(*this, twips); }

void ViewbatchForm::command1(int index) {
  BatchForm form;
  for (int i = 0; i < 2; ++i) form.text1[i] = text1_[i]->text().toLatin1().toStdString();
  form.check1 = check1_->isChecked() ? 1 : 0;
  viewbatchcommand(v_, form, index);
  accept();
}

void filebatch(Viewer& v, QWidget* parent) {
  {
    // Created anew for every Batch Print, with its top-left corner on the main
    // window's; closing it without its buttons leaves the batch state alone.
    ViewbatchForm form(v, parent);
    if (parent) form.move(parent->window()->pos());
    form.exec();
  }
  runbatch(v);
}

}  // namespace tarnell::forms
