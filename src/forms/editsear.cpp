// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/editsear.h"

#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtMath>

#include "formats/fieldnames.h"
#include "formats/reader.h"
#include "forms/forms.h"
#include "forms/twips.h"
#include "plot/next.h"
#include "viewer.h"

namespace tarnell::forms {

namespace {
// Puts an EditsearState on the screen as a modal dialog and drives the search that works on it.
// Typed text is copied into the state, and refresh copies the state back to the widgets, by timer
// while a search runs. Events are handled during editsear_search, so searching_ blocks a second
// search and closepending_ puts off closing until the first has returned. filesearch owns the
// state, runs the form and then calls next. Positions and sizes are in twips.
constexpr int kClientWidth = 5460;
constexpr int kClientHeight = 3192;
// How often a running search's status reaches the screen.
constexpr int kStatusMs = 50;
}  // namespace

EditsearForm::EditsearForm(Viewer& v, EditsearState& d, QWidget* parent) : QDialog(parent), v_(v), d_(d) {
  setObjectName("editsear");
  setWindowTitle("TARNELL SEARCH");
  setModal(true);
  setFixedSize(twipsx(kClientWidth), twipsy(kClientHeight));

  auto label = [this](const char* name, const char* text, int left, int top, int width, int height) {
    auto* l = new QLabel(QString::fromLatin1(text), this);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->setGeometry(twipsx(left), twipsy(top), twipsx(width), twipsy(height));
  };
  auto button = [this](const char* name, const char* text, int left, int top, int width, int height,
                       const char* tooltip) {
    auto* b = new QPushButton(QString::fromLatin1(text), this);
    b->setObjectName(name);
    b->setToolTip(QString::fromLatin1(tooltip));
    // Push buttons in a dialog are auto-default, so Enter in a text box would also click one. With
    // this off, Enter searches only through the returnPressed connection of text1_.
    b->setAutoDefault(false);
    b->setGeometry(twipsx(left), twipsy(top), twipsx(width), twipsy(height));
    return b;
  };

  label("Label1", "Record # to search for:", 360, 240, 2412, 372);
  label("Label2", "Header index value", 2760, 240, 1932, 372);
  text1_ = textbox("Text1", &EditsearState::Text1, 480, 720, 1452, 372, "Search Record Number");
  text2_ = textbox("Text2", &EditsearState::Text2, 2880, 720, 1572, 372, "Header Index");
  QPushButton* command1 = button("Command1", "SEARCH", 480, 1320, 1452, 612, "Search Button");
  label("Label3", "Status:", 2880, 1320, 2172, 252);
  text3_ = textbox("Text3", &EditsearState::Text3, 2880, 1680, 2052, 612, "Search Status");
  // The user cannot edit the status, but refresh() can still set it.
  text3_->setReadOnly(true);
  command2_ = button("Command2", "Stop/Done", 480, 2280, 1452, 612, "Stop Button");

  // A SEG-Y or SU file is searched by a field's short name as well as by a
  // word number: the header index box lists the standard fields as one types.
  if (readerof(v_.buf.format).tablesfields()) {
    QStringList keys;
    for (const HeaderField& f : tracefields()) keys << QString::fromLatin1(f.key);
    auto* fields = new QCompleter(keys, text2_);
    fields->setObjectName("fields");
    fields->setCaseSensitivity(Qt::CaseInsensitive);
    text2_->setCompleter(fields);
    // A pick from the list sets the box's text by program, which textEdited does not report, so
    // the key is copied into the state here. Without this the search would use only the letters
    // typed.
    connect(fields, qOverload<const QString&>(&QCompleter::activated), this,
            [this](const QString& key) { d_.Text2 = key.toLatin1().toStdString(); });
  }

  // Tab order: Text1, SEARCH, Text2, Stop/Done, the status line.
  setTabOrder(text1_, command1);
  setTabOrder(command1, text2_);
  setTabOrder(text2_, command2_);
  setTabOrder(command2_, text3_);

  connect(command1, &QPushButton::clicked, this, &EditsearForm::search);
  connect(text1_, &QLineEdit::returnPressed, this, &EditsearForm::search);
  connect(command2_, &QPushButton::clicked, this, &EditsearForm::stopdone);

  status_ = new QTimer(this);
  status_->setInterval(kStatusMs);
  connect(status_, &QTimer::timeout, this, &EditsearForm::refresh);

  // Shows what the state held before the form was opened; the boxes are created empty.
  refresh();
  text1_->setFocus();
}

int EditsearForm::twipsx(int twips) const { return twipstopixelsx(*this, twips); }
int EditsearForm::twipsy(int twips) const { return twipstopixelsy(*this, twips); }

// The box argument points to the member of EditsearState that holds this box's text, so one
// function serves all three boxes.
QLineEdit* EditsearForm::textbox(const char* name, std::string EditsearState::*box, int left, int top, int width,
                                 int height, const char* tooltip) {
  auto* edit = new QLineEdit(this);
  edit->setObjectName(name);
  edit->setToolTip(QString::fromLatin1(tooltip));
  edit->setGeometry(twipsx(left), twipsy(top), twipsx(width), twipsy(height));
  // textEdited reports the user's typing but not setText(), so refresh() does not write back into
  // the state it is reading.
  connect(edit, &QLineEdit::textEdited, this,
          [this, box](const QString& text) { d_.*box = text.toLatin1().toStdString(); });
  return edit;
}

void EditsearForm::refresh() {
  const std::pair<QLineEdit*, const std::string*> boxes[] = {
      {text1_, &d_.Text1}, {text2_, &d_.Text2}, {text3_, &d_.Text3}};
  for (auto [edit, text] : boxes) {
    QString t = QString::fromLatin1(*text);
    // Setting an equal text would still move the cursor to the end and drop the undo history, at
    // every tick while the user types.
    if (edit->text() != t) edit->setText(t);
  }
  command2_->setEnabled(d_.command2enabled);
}

void EditsearForm::search() {
  // SEARCH and Enter are not taken again while a search runs: the running
  // loop owns the file position.
  if (searching_ || closepending_) return;
  // Set before the call because events run inside it: stopdone() and reject() look at this flag to
  // know that a search is under way below them.
  searching_ = true;
  status_->start();
  editsear_search(v_, d_);
  status_->stop();
  searching_ = false;
  // Shows the final status and button state, which may have changed since the last tick.
  refresh();
  // Carries out a close that was asked for during the search. It calls done() directly, as
  // reject() has already marked the state as unloaded.
  if (closepending_ || !d_.visible) QDialog::done(closepending_ ? Rejected : Accepted);
}

void EditsearForm::stopdone() {
  editsear_stopdone(d_);
  // The dialog must not close here, since the search still uses the state and returns into
  // search(), which does the closing.
  if (searching_) return;  // the search sees stopflag once the events have run
  refresh();
  if (!d_.visible) QDialog::done(Accepted);
}

void EditsearForm::reject() {
  if (searching_) {
    // Stop the search and close once it has returned.
    d_.unloaded = true;
    d_.stopflag = true;
    // Escape during a search ends up here: the dialog stays open for now, and search() closes it
    // as rejected when editsear_search returns.
    closepending_ = true;
    return;
  }
  d_.unloaded = true;
  QDialog::reject();
}

void filesearch(Viewer& v, QWidget* parent) {
  EditsearState d;
  // Comes before the form is built, because the constructor already shows the state's texts.
  editsear_load(v, d);
  {
    // The form holds d by reference, so d is declared outside this block. The block destroys the
    // form before next() runs.
    EditsearForm f(v, d, parent);
    f.exec();
  }
  next(v);
}

}  // namespace tarnell::forms
