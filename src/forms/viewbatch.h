// SPDX-License-Identifier: GPL-3.0-or-later
// The batch print form "BatchPrint Setup": a range of record numbers and the
// "Print History." choice, handed to the batch rules of output/batch.h.
//
// Controls carry the program's names as objectNames; the members of a control
// array are named with their index: "Text1_0", "Text1_1", "Label1_0",
// "Label1_1", "Command1_0" (Cancel Batch), "Command1_1" (Begin Batch); the
// others are "Label2" and "Check1".
#pragma once

#include <QDialog>

namespace tarnell {
struct Viewer;
}

class QCheckBox;
class QLineEdit;

namespace tarnell::forms {

class ViewbatchForm : public QDialog {
  Q_OBJECT
 public:
  // The form's load: the last range used, "Print History." unchecked.
  ViewbatchForm(Viewer& v, QWidget* parent);
  // Pixels for a length in twips at this screen's resolution.
  int twipsx(int twips) const;
  int twipsy(int twips) const;

 private:
  // Command1(index): the batch rule, then the form closes.
  void command1(int index);

  Viewer& v_;
  QLineEdit* text1_[2] = {nullptr, nullptr};
  QCheckBox* check1_ = nullptr;
};

}  // namespace tarnell::forms
