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
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/qt/qtplatform.h"
#include "plot/traceheaders.h"
#include "viewer.h"

namespace tarnell::forms {

TraceHeaders::TraceHeaders(Viewer& v, QWidget* parent) : QWidget(parent, Qt::Window), v_(v) {
  setObjectName(QStringLiteral("traceheaders"));
  setWindowTitle(QStringLiteral("Trace Headers"));

  table_ = new QTableWidget(this);
  table_->setObjectName(QStringLiteral("table"));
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
  connect(table_, &QTableWidget::itemSelectionChanged, this, [this] {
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
    QRect place(w.left, w.top, w.width, w.height);
    // A kept place on the screens, as a desktop keeps windows.
    const QScreen* s = screen();
    if (w.width > 0 && w.height > 0 && (!s || s->availableVirtualGeometry().intersects(place))) {
      move(place.topLeft());
      resize(place.size());
    }
  }
  refresh();
  show();
  raise();
  activateWindow();
}

void TraceHeaders::refresh() {
  const std::vector<std::string> captions = headercaptions(v_);
  const int rows = static_cast<int>(v_.plot.plotted.size());
  table_->setUpdatesEnabled(false);
  table_->clearContents();
  table_->setColumnCount(static_cast<int>(captions.size()));
  table_->setRowCount(rows);
  // A SEG-Y or SU field's name is wrapped to a narrow column with its byte
  // range on a line of its own; every column is wide enough for its caption.
  const bool fields = v_.plot.plottedformat != DataFormat::native;
  QHeaderView* header = table_->horizontalHeader();
  QFont bold = header->font();  // captions turn bold while their row is selected
  bold.setBold(true);
  const QFontMetrics metrics(bold);
  const int narrow = std::max(header->defaultSectionSize(), 130) - 16;
  QStringList labels;
  for (const std::string& c : captions) {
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
  table_->setHorizontalHeaderLabels(labels);
  for (int c = 0; c < labels.size(); ++c) {
    int widest = 0;
    for (const QString& line : labels[c].split(QChar('\n'))) widest = std::max(widest, metrics.horizontalAdvance(line));
    table_->setColumnWidth(c, std::max(header->defaultSectionSize(), widest + 16));
  }
  for (int r = 0; r < rows; ++r) {
    const std::vector<std::string> cells = headercells(v_, static_cast<size_t>(r));
    for (int c = 0; c < static_cast<int>(cells.size()); ++c) {
      auto* item = new QTableWidgetItem(QString::fromStdString(cells[static_cast<size_t>(c)]));
      item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      table_->setItem(r, c, item);
    }
  }
  table_->setUpdatesEnabled(true);
  const int sel = v_.headers.selected;
  if (sel >= 0 && sel < rows) table_->selectRow(sel);
  else v_.headers.selected = -1;
}

void TraceHeaders::selectTrace(int row) {
  if (row < 0 || row >= table_->rowCount()) return;
  table_->selectRow(row);
  // Only up or down: the columns in view stay in view.
  const int left = table_->columnAt(0);
  table_->scrollToItem(table_->item(row, left < 0 ? 0 : left));
}

void TraceHeaders::setStatus(const std::string& text) { status_->setText(qt::fromProgramText(text)); }

void TraceHeaders::copy() { QGuiApplication::clipboard()->setText(QString::fromStdString(headerstext(v_))); }

void TraceHeaders::showEvent(QShowEvent* e) {
  v_.headers.open = true;
  QWidget::showEvent(e);
}

void TraceHeaders::hideEvent(QHideEvent* e) {
  keepPlace();
  v_.headers.open = false;
  QWidget::hideEvent(e);
}

void TraceHeaders::keepPlace() {
  const QRect g = geometry();
  v_.view.headers = {g.left(), g.top(), g.width(), g.height()};
}

}  // namespace tarnell::forms
