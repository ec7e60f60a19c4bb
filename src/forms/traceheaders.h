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

#include <QAbstractTableModel>
#include <QStringList>
#include <QWidget>

#include <string>
#include <unordered_map>
#include <vector>

class QLabel;
class QPushButton;
class QTableView;

namespace tarnell {
struct Viewer;
}

namespace tarnell::forms {

// The table's cells, read from the plotted trace records as the view asks
// for them: a new picture costs the captions, not a cell per trace and word.
class HeaderModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  HeaderModel(Viewer& v, QObject* parent);
  // The table of the picture on display, under these captions.
  void reload(const QStringList& captions);
  // The rows of the picture on display, under the same captions.
  void reloadrows();

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 private:
  static constexpr size_t kCachedRows = 256;
  const std::vector<std::string>& rowcells(int row) const;
  Viewer& v_;
  QStringList captions_;
  int rows_ = 0;
  mutable std::unordered_map<int, std::vector<std::string>> cache_;
};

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

  QTableView* table() const { return table_; }
  QLabel* status() const { return status_; }

 protected:
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;

 private:
  Viewer& v_;
  HeaderModel* model_;
  QTableView* table_;
  QLabel* status_;
  QPushButton *copy_, *savecsv_, *close_;
  // The captions and column widths for captions_.
  void relabel();
  std::vector<std::string> captions_;  // the columns shown
  bool placed_ = false;
  bool reloading_ = false;
};

}  // namespace tarnell::forms
