// SPDX-License-Identifier: GPL-3.0-or-later
// The display parameters dialog "View Select": a view of v.ui.plotsele.
//
// Every widget event calls one rule of settings/plotsele.h and then shows the
// record again, so the widgets never hold state of their own. Controls carry
// the program's names as objectNames ("Text1", "Spin1", "statsele_done", ...);
// the members of a control array are named with their index ("Option5_0" ..
// "Option5_5", "Option1_1", "Option6_0"); a spin button "Spin1" holds two
// arrow buttons "Spin1_up" and "Spin1_down". The menu bar's one entry is the
// action "setsuggest".
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "settings/plotsele.h"

namespace tarnell {
struct Viewer;
}

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace tarnell::forms {

class PlotseleForm : public QDialog {
  Q_OBJECT
 public:
  PlotseleForm(Viewer& v, QWidget* parent);
  // Shows the record in the widgets.
  void refresh();
  // Pixels for a length in twips at this screen's resolution.
  int twipsx(int twips) const;
  int twipsy(int twips) const;

 public slots:
  // Escape and the window's close box: the same as Cancel.
  void reject() override;

 private:
  QWidget* place(QWidget* w, const char* name, int left, int top, int width, int height);
  // Moves and widens the controls whose captions would be cut or run into
  // the next control at this screen's font; the others keep their places.
  void fitcaptions(QGroupBox* frame1);
  QLineEdit* textbox(QWidget* parent, const char* name, std::string PlotseleState::*box, int left, int top, int width,
                     int height);
  QLabel* label(QWidget* parent, const char* name, const char* text, int left, int top, int width, int height);
  QGroupBox* frame(QWidget* parent, const char* name, const char* text, int left, int top, int width, int height);
  void spin(QWidget* parent, int n, int left, int top, int width, int height);
  QCheckBox* checkbox(QWidget* parent, PlotseleCheck which, const char* name, const char* text, int left, int top,
                      int width, int height);
  QRadioButton* option(QWidget* parent, PlotseleGroup group, int index, const char* text, int left, int top, int width,
                       int height);
  // After a rule ran: show the record, and close when the rule hid the dialog.
  void after();

  Viewer& v_;
  QWidget* body_ = nullptr;
  QGroupBox* frame2_ = nullptr;
  QLineEdit* cliptext_ = nullptr;
  QLabel* cliplabel_ = nullptr;
  std::vector<std::pair<QLineEdit*, std::string PlotseleState::*>> texts_;
  std::vector<std::pair<QCheckBox*, PlotseleCheck>> checks_;
  struct Option {
    QRadioButton* button;
    PlotseleGroup group;
    int index;
  };
  std::vector<Option> options_;
};

// The viewer's dialog: a child of parent, created on first use and only hidden
// afterwards. Without a parent the caller owns the new dialog.
PlotseleForm* plotseleform(Viewer& v, QWidget* parent);

}  // namespace tarnell::forms
