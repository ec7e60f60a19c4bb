// SPDX-License-Identifier: GPL-3.0-or-later
// The Trace Headers window `traceheaders`: a modeless window with one row per
// trace of the picture on display and one column per header word, a status
// line that reads the picture under the pointer, and Copy and "Save as CSV".
//
// The table's rules are the core's (plot/traceheaders.h); this window only
// shows them. While it is shown v.headers.open is set, so a press on a trace
// selects its row instead of beeping. Its place and size are kept in the
// view settings (v.view.headers).
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QTableWidget;

namespace tarnell {
struct Viewer;
}

namespace tarnell::forms {

class TraceHeaders : public QWidget {
  Q_OBJECT
 public:
  TraceHeaders(Viewer& v, QWidget* parent);

  // Shows the window (at its kept place the first time) and fills it.
  void showWindow();
  // The table again from the picture on display.
  void refresh();
  // Selects the row of a trace and brings it into view.
  void selectTrace(int row);
  // The status line's text.
  void setStatus(const std::string& text);

  // Copy: the whole table, tab-separated, onto the clipboard.
  void copy();
  // The window's place and size into the view settings.
  void keepPlace();

  QTableWidget* table() const { return table_; }
  QLabel* status() const { return status_; }

 protected:
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;

 private:
  Viewer& v_;
  QTableWidget* table_;
  QLabel* status_;
  QPushButton *copy_, *savecsv_, *close_;
  bool placed_ = false;
};

}  // namespace tarnell::forms
