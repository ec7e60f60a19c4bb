// SPDX-License-Identifier: GPL-3.0-or-later
// The record search dialog "TARNELL SEARCH": a view of an EditsearState.
//
// The search itself is the core's (data/search.h); it yields to the event loop
// after every trace, so Stop/Done and the window's close box are handled while
// it runs. Neither may pull the dialog away under the running search: the
// close box only stops the search and marks the dialog unloaded, and the
// dialog closes once the search has returned.
#pragma once

#include <QDialog>

#include "data/search.h"

class QLineEdit;
class QPushButton;
class QTimer;

namespace tarnell {
struct Viewer;
}

namespace tarnell::forms {

class EditsearForm : public QDialog {
  Q_OBJECT
 public:
  // The dialog shows d, which must outlive it; d is loaded by the caller.
  EditsearForm(Viewer& v, EditsearState& d, QWidget* parent);
  // Shows the record in the widgets.
  void refresh();
  bool searching() const { return searching_; }
  int twipsx(int twips) const;
  int twipsy(int twips) const;

 public slots:
  // Escape and the window's close box.
  void reject() override;

 private:
  void search();
  void stopdone();
  QLineEdit* textbox(const char* name, std::string EditsearState::*box, int left, int top, int width, int height,
                     const char* tooltip);

  Viewer& v_;
  EditsearState& d_;
  QLineEdit* text1_ = nullptr;
  QLineEdit* text2_ = nullptr;
  QLineEdit* text3_ = nullptr;
  QPushButton* command2_ = nullptr;
  QTimer* status_ = nullptr;  // shows the record while a search runs
  bool searching_ = false;
  bool closepending_ = false;
};

}  // namespace tarnell::forms
