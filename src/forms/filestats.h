// SPDX-License-Identifier: GPL-3.0-or-later
// The File Information window `filestats`: shows the texts that the open
// command and the plot keep in v.fileinfo. Created on first use and kept; its
// close box only hides it.
#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;

namespace tarnell {
struct Viewer;
}

namespace tarnell::forms {

class FileStats : public QDialog {
  Q_OBJECT
 public:
  FileStats(Viewer& v, QWidget* parent);

  // Shows the window modally with the current texts; returns when it is hidden.
  void showModal();
  // Puts the record's texts and positions on the controls.
  void refresh();

 private:
  Viewer& v_;
  QGroupBox* frame1_;
  QLabel *label1_, *label2_, *label3_, *label4_;
  QPushButton* ok_;
};

}  // namespace tarnell::forms
