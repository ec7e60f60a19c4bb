// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/traceheaders.h"

#include <QClipboard>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

#include "forms/placement.h"

#include "platform/qt/qtplatform.h"
#include "plot/traceheaders.h"
#include "viewer.h"

namespace tarnell::forms {

HeaderModel::HeaderModel(Viewer& v, QObject* parent) : QAbstractTableModel(parent), v_(v) {}

void HeaderModel::reload(const QStringList& captions) {
  beginResetModel();
  captions_ = captions;
  rows_ = static_cast<int>(v_.plot.plotted.size());
  cache_.clear();
  endResetModel();
}

void HeaderModel::reloadrows() {
  const int rows = static_cast<int>(v_.plot.plotted.size());
  cache_.clear();
  if (rows > rows_) {
    beginInsertRows({}, rows_, rows - 1);
    rows_ = rows;
    endInsertRows();
  } else if (rows < rows_) {
    beginRemoveRows({}, rows, rows_ - 1);
    rows_ = rows;
    endRemoveRows();
  }
  if (rows_ > 0 && !captions_.isEmpty()) emit dataChanged(index(0, 0), index(rows_ - 1, columnCount() - 1));
}

int HeaderModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int HeaderModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(captions_.size());
}

QVariant HeaderModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rows_) return {};
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
  if (role != Qt::DisplayRole) return {};
  const std::vector<std::string>& cells = rowcells(index.row());
  const auto c = static_cast<size_t>(index.column());
  return c < cells.size() ? QString::fromStdString(cells[c]) : QString();
}

QVariant HeaderModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < captions_.size())
    return captions_[section];
  return QAbstractTableModel::headerData(section, orientation, role);
}

const std::vector<std::string>& HeaderModel::rowcells(int row) const {
  auto it = cache_.find(row);
  if (it != cache_.end()) return it->second;
  // Only the rows the view has asked for are kept: a screenful at a time, as
  // the view scrolls, never the whole gather at once.
  if (cache_.size() >= kCachedRows) cache_.clear();
  return cache_.emplace(row, headercells(v_, static_cast<size_t>(row))).first->second;
}

// A tool window of the main window: the window system keeps it above the
// main window, so a press on a trace leaves the table in view.
TraceHeaders::TraceHeaders(Viewer& v, QWidget* parent) : QWidget(parent, Qt::Tool), v_(v) {
  setObjectName(QStringLiteral("traceheaders"));
  setWindowTitle(QStringLiteral("Trace Headers"));

  model_ = new HeaderModel(v_, this);
  table_ = new QTableView(this);
  table_->setObjectName(QStringLiteral("table"));
  table_->setModel(model_);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->verticalHeader()->setVisible(false);
  table_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);

  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("status"));
  status_->setTextFormat(Qt::PlainText);
  status_->setMinimumHeight(status_->fontMetrics().height() + 4);

  auto button = [this](const char* name, const char* caption) {
    auto* b = new QPushButton(QString::fromLatin1(caption), this);
    b->setObjectName(QString::fromLatin1(name));
    return b;
  };
  copy_ = button("copy", "&Copy");
  savecsv_ = button("savecsv", "Save as CS&V");
  close_ = button("close", "C&lose");
  connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    if (reloading_) return;  // a new table keeps the row selected before it
    const auto rows = table_->selectionModel()->selectedRows();
    v_.headers.selected = rows.isEmpty() ? -1 : rows.first().row();
  });
  connect(copy_, &QPushButton::clicked, this, &TraceHeaders::copy);
  connect(savecsv_, &QPushButton::clicked, this, [this] { saveheaderscsv(v_); });
  connect(close_, &QPushButton::clicked, this, &QWidget::close);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(copy_);
  buttons->addWidget(savecsv_);
  buttons->addStretch(1);
  buttons->addWidget(close_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(table_, 1);
  layout->addWidget(status_);
  layout->addLayout(buttons);
  resize(720, 360);
}

void TraceHeaders::showWindow() {
  if (!placed_) {
    placed_ = true;
    const WindowPlace& w = v_.view.headers;
    // The kept frame position and client size.
    if (w.width > 0 && w.height > 0) {
      resize(w.width, w.height);
      move(w.left, w.top);
    }
  }
  refresh();
  show();
  keeponscreen(this);
  raise();
  activateWindow();
}

void TraceHeaders::refresh() {
  std::vector<std::string> captions = headercaptions(v_);
  const int rows = static_cast<int>(v_.plot.plotted.size());
  const int sel = v_.headers.selected;
  reloading_ = true;
  if (captions == captions_ && model_->columnCount() == static_cast<int>(captions.size())) {
    // The same columns (every picture of a file): only the rows change, and
    // the columns keep their widths and the place they are scrolled to.
    model_->reloadrows();
  } else {
    captions_ = std::move(captions);
    relabel();
  }
  if (sel >= 0 && sel < rows) table_->selectRow(sel);
  reloading_ = false;
  v_.headers.selected = sel >= 0 && sel < rows ? sel : -1;
}

void TraceHeaders::relabel() {
  table_->setUpdatesEnabled(false);
  // A SEG-Y or SU field's name is wrapped to a narrow column with its byte
  // range on a line of its own; every column is wide enough for its caption.
  const bool fields = headersbyfield(v_);
  QHeaderView* header = table_->horizontalHeader();
  QFont bold = header->font();  // captions turn bold while their row is selected
  bold.setBold(true);
  const QFontMetrics metrics(bold);
  const int narrow = std::max(header->defaultSectionSize(), 130) - 16;
  QStringList labels;
  for (const std::string& c : captions_) {
    QString label = qt::fromProgramText(c);
    if (fields) {
      QString wrapped, line;
      for (const QString& w : label.split(QChar(' '))) {
        const bool range = w.startsWith(QChar('(')) && w.size() > 1 && w[1].isDigit();
        if (!line.isEmpty() && (range || metrics.horizontalAdvance(line + ' ' + w) > narrow)) {
          wrapped += line + '\n';
          line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + w;
      }
      label = wrapped + line;
    }
    labels << label;
  }
  model_->reload(labels);
  for (int c = 0; c < labels.size(); ++c) {
    int widest = 0;
    for (const QString& line : labels[c].split(QChar('\n'))) widest = std::max(widest, metrics.horizontalAdvance(line));
    table_->setColumnWidth(c, std::max(header->defaultSectionSize(), widest + 16));
  }
  table_->setUpdatesEnabled(true);
}

void TraceHeaders::selectTrace(int row) {
  if (row < 0 || row >= model_->rowCount()) return;
  table_->selectRow(row);
  // Only up or down: the columns in view stay in view.
  const int left = table_->columnAt(0);
  table_->scrollTo(model_->index(row, left < 0 ? 0 : left));
}

void TraceHeaders::setStatus(const std::string& text) { status_->setText(qt::fromProgramText(text)); }

// The text is built from the viewer, not read back from the table's cells.
void TraceHeaders::copy() { QGuiApplication::clipboard()->setText(QString::fromStdString(headerstext(v_))); }

void TraceHeaders::showEvent(QShowEvent* e) {
  v_.headers.open = true;
  QWidget::showEvent(e);
}

// This class does not ask for deletion on close, so the Close button merely hides the window and
// ends up here.
void TraceHeaders::hideEvent(QHideEvent* e) {
  keepPlace();
  v_.headers.open = false;
  QWidget::hideEvent(e);
}

void TraceHeaders::keepPlace() {
  // The frame's position (where move() puts it back) and the client's size
  // (what resize() takes): the window comes back exactly where it was.
  const QPoint at = pos();
  v_.view.headers = {at.x(), at.y(), width(), height()};
}

}  // namespace tarnell::forms
