// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/plotsele.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QtMath>
#include <QToolButton>

#include <algorithm>

#include "forms/forms.h"
#include "forms/twips.h"
#include "viewer.h"

namespace tarnell::forms {

namespace {
// The client area below the menu bar, in twips.
constexpr int kClientWidth = 5784;
// Frame1 ends at 5172 (120 + 5052), which leaves 192 twips below it. When fitcaptions makes the
// frame taller, the body and the dialog grow by the same number of pixels, so that margin stays.
constexpr int kClientHeight = 5364;
}  // namespace

// Builds the controls at their drawn twip positions, then fits them to the font, loads the record
// and shows it. That order matters: fitcaptions looks controls up by name, so all must exist, and
// refresh shows what plotsele_load left in the record.
PlotseleForm::PlotseleForm(Viewer& v, QWidget* parent) : QDialog(parent), v_(v) {
  setObjectName("plotsele");
  setWindowTitle("View Select");
  setModal(true);
  // The layout was drawn for small 8-point control text.
  QFont f = font();
  // Set before anything is measured: the controls take their font from the dialog, and fitcaptions
  // sizes them by their captions in it.
  f.setPointSizeF(8);
  setFont(f);

  auto* menubar = new QMenuBar(this);
  menubar->setObjectName("menubar");
  QAction* setsuggest = menubar->addAction("Set Internal Divisor");
  setsuggest->setObjectName("setsuggest");
  connect(setsuggest, &QAction::triggered, this, [this] {
    plotsele_setsuggest(v_);
    after();
  });
  // No layout manages the menu bar, so its height is taken by hand and added to the body's top and
  // to the dialog's height.
  int menuheight = menubar->sizeHint().height();
  menubar->setGeometry(0, 0, twipsx(kClientWidth), menuheight);

  body_ = new QWidget(this);
  body_->setObjectName("client");
  body_->setGeometry(0, menuheight, twipsx(kClientWidth), twipsy(kClientHeight));
  setFixedSize(twipsx(kClientWidth), menuheight + twipsy(kClientHeight));

  QGroupBox* frame1 = frame(body_, "Frame1", "Parameters", 120, 120, 5532, 5052);

  // The five number boxes, each with its spin button to the left and its
  // label to the right; all share the top of the box.
  struct NumberBox {
    // Lengths are in twips from the corner of Frame1. The spin number is what plotsele_spin
    // receives and doesn't follow the order of the rows: Text2 goes with spin 5, Text3 with spin
    // 3.
    const char* name;
    std::string PlotseleState::*box;
    int spin;
    int top, width;
    const char* labelname;
    const char* caption;
    int labelleft, labelwidth, labelheight;
  };
  const NumberBox numbers[] = {
      {"Text1", &PlotseleState::Text1, 1, 360, 1452, "Label1", "Traces/Inch", 1920, 1416, 372},
      {"Text6", &PlotseleState::Text6, 2, 840, 1452, "Label6", "Trace Gain dB", 1920, 1812, 372},
      {"text4", &PlotseleState::text4, 4, 1320, 1452, "Label4", "Inches/Second", 1920, 1332, 372},
      {"Text2", &PlotseleState::Text2, 5, 2880, 1212, "Label2", "Plot Starting Time (MS)", 1680, 1572, 372},
      {"Text3", &PlotseleState::Text3, 3, 3480, 1212, "Label3", "Plot Ending Time. (Ms)", 1680, 1812, 540},
  };
  for (const NumberBox& n : numbers) {
    textbox(frame1, n.name, n.box, 360, n.top, n.width, 372);
    spin(frame1, n.spin, 120, n.top, 252, 372);
    label(frame1, n.labelname, n.caption, n.labelleft, n.top, n.labelwidth, n.labelheight);
  }

  frame2_ = frame(frame1, "Frame2", "Horiz Window Multiplier", 120, 2040, 3852, 612);
  // The index counts from 0 and the caption from 1, so index 2 reads "X 3" and is drawn at 120 +
  // 600 * 2 = 1320.
  for (int i = 0; i < 6; ++i) {
    std::string caption = "X " + std::to_string(i + 1);
    option(frame2_, PlotseleGroup::Option5, i, caption.c_str(), 120 + 600 * i, 240, 612, 252);
  }

  QGroupBox* frame3 = frame(frame1, "Frame3", "Image Reference", 3360, 360, 1812, 972);
  option(frame3, PlotseleGroup::Option6, 0, "Screen", 120, 240, 1332, 252);
  option(frame3, PlotseleGroup::Option6, 1, "Printer", 120, 600, 1332, 252);

  struct Button {
    const char* name;
    const char* text;
    int top;
    void (*rule)(Viewer&);
  };
  const Button buttons[] = {{"statsele_done", "Done", 1440, plotsele_done},
                            {"drawcanc", "Cancel", 1800, plotsele_cancel},
                            {"fontsele", "Font", 2160, plotsele_fontsele},
                            {"colorpick", "Bk/Foregrnd", 2520, plotsele_colorpick}};
  for (const Button& b : buttons) {
    auto* button = new QPushButton(b.text, frame1);
    // Push buttons in a QDialog are auto-default, so Enter in a text box would otherwise press one
    // of them.
    button->setAutoDefault(false);
    place(button, b.name, 4080, b.top, 1212, 372);
    // The rule is copied into the handler because the buttons table is a local that is gone once
    // the constructor returns.
    connect(button, &QPushButton::clicked, this, [this, rule = b.rule] {
      rule(v_);
      after();
    });
  }

  checkbox(frame1, PlotseleCheck::clipcheck, "clipcheck", "Clipping", 3360, 2880, 1332, 252);
  cliptext_ = textbox(frame1, "cliptext", &PlotseleState::cliptext, 3360, 3240, 852, 288);
  cliplabel_ = label(frame1, "cliplabel", "Clipping percentage", 3360, 3600, 1692, 372);

  QGroupBox* frame4 = frame(frame1, "Frame4", "Timing Lines", 120, 3960, 2652, 612);
  option(frame4, PlotseleGroup::Option1, 0, "10 Ms", 120, 240, 1452, 252);
  option(frame4, PlotseleGroup::Option1, 1, "100 Ms", 1200, 240, 1212, 252);

  checkbox(frame1, PlotseleCheck::autosize, "autosize", "Auto Size Window", 2880, 3960, 2292, 252);
  checkbox(frame1, PlotseleCheck::picauto, "picauto", "Graphics Save", 2880, 4560, 1476, 396);
  checkbox(frame1, PlotseleCheck::scrollingwin, "scrollingwin", "Scrolling", 4320, 4560, 1092, 372);
  checkbox(frame1, PlotseleCheck::areafil, "areafil", "Area Fill", 120, 4680, 1248, 272);
  checkbox(frame1, PlotseleCheck::normalizedd, "normalizedd", "Trace Normalized", 1080, 4680, 1812, 276);

  fitcaptions(frame1);
  plotsele_load(v_);
  refresh();
}

// Runs once, after every control has been made. Sizes start from the drawn ones and grow where a
// caption needs it; only the last pass over the switches narrows a box. Each name listed here must
// match an objectName given in the constructor, since the result of get is used without a null
// test.
void PlotseleForm::fitcaptions(QGroupBox* frame1) {
  const int gap = twipsx(60);
  auto need = [](QWidget* w) { return w->sizeHint().width(); };
  auto get = [this](const char* name) { return findChild<QWidget*>(name); };

  // The multiplier options: each as wide as its caption, the frame as wide as
  // the six, and the button column beside the frame moved right if it must.
  QList<QWidget*> multipliers;
  for (int i = 0; i < 6; ++i) multipliers << get(("Option5_" + std::to_string(i)).c_str());
  int optionwidth = twipsx(612), step = twipsx(600);
  for (QWidget* o : multipliers) optionwidth = std::max(optionwidth, need(o));
  // Neighbours must not overlap: with a drawn step of 40 pixels and a widest option of 50, the
  // step becomes 50.
  step = std::max(step, optionwidth);
  for (int i = 0; i < 6; ++i)
    multipliers[i]->setGeometry(twipsx(120) + step * i, twipsy(240), optionwidth, twipsy(252));
  // QRect::right() is the last pixel inside the rectangle, so + 1 gives the first free one.
  frame2_->resize(std::max(frame2_->width(), multipliers[5]->geometry().right() + 1 + gap), frame2_->height());
  // Frame2 and the buttons are both children of Frame1, so their coordinates compare directly.
  // Only x changes; each button keeps its row.
  const int buttonsleft = std::max(twipsx(4080), frame2_->geometry().right() + 1 + gap);
  for (const char* b : {"statsele_done", "drawcanc", "fontsele", "colorpick"}) get(b)->move(buttonsleft, get(b)->y());

  // Two-line labels as tall as their wrapped captions.
  for (auto* l : frame1->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
    l->resize(l->width(), std::max(l->height(), l->heightForWidth(l->width())));

  // The bottom row of switches, left to right: each at its place or just
  // right of the one before, as wide as its caption; a switch that would pass
  // the frame's edge goes under the one before it, and the frame grows.
  const int right = frame1->contentsRect().right();
  QWidget* before = nullptr;
  for (const char* name : {"areafil", "normalizedd", "picauto", "scrollingwin"}) {
    QWidget* c = get(name);
    QRect r = c->geometry();
    // The first switch keeps its place. For a later one, if the switch before starts at 72 and
    // needs 90 pixels, a gap of 4 puts this one at 166 or further right. The geometry is stored on
    // each pass because the next one starts from it.
    if (before) {
      QRect b = before->geometry();
      r.moveLeft(std::max(r.left(), b.left() + need(before) + gap));
      r.setWidth(std::max(r.width(), need(c)));
      if (r.left() + need(c) - 1 > right) r.moveTopLeft(QPoint(b.left(), b.bottom() + 1));
    }
    r.setWidth(std::max(r.width(), need(c)));
    c->setGeometry(r);
    before = c;
  }
  // A switch's box ends where the next one's begins, when its caption allows.
  QWidget* prev = nullptr;
  for (const char* name : {"areafil", "normalizedd", "picauto", "scrollingwin"}) {
    QWidget* c = get(name);
    // As drawn, areafil runs from 120 to 1368 while normalizedd starts at 1080. If neither was
    // moved, areafil is cut to 960 twips, provided its caption fits; otherwise the overlap stays.
    // Uncut, the later sibling lies on top and takes the clicks in the shared strip.
    if (prev && prev->geometry().intersects(c->geometry()) && need(prev) <= c->x() - prev->x())
      prev->resize(c->x() - prev->x(), prev->height());
    prev = c;
  }

  // Measured last, since the labels and switches above may have grown or moved down.
  int bottom = 0;
  for (auto* c : frame1->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    bottom = std::max(bottom, c->geometry().bottom());
  const int frameheight = std::max(frame1->height(), bottom + 1 + twipsy(96));
  if (frameheight != frame1->height()) {
    const int grow = frameheight - frame1->height();
    frame1->resize(frame1->width(), frameheight);
    // The body clips the frame and the fixed-size dialog clips the body, so both must grow with
    // it.
    body_->resize(body_->width(), body_->height() + grow);
    setFixedSize(width(), height() + grow);
  }
}

int PlotseleForm::twipsx(int twips) const { return twipstopixelsx(*this, twips); }
int PlotseleForm::twipsy(int twips) const { return twipstopixelsy(*this, twips); }

// Coordinates are relative to the parent, so w must already have its parent when it comes here.
QWidget* PlotseleForm::place(QWidget* w, const char* name, int left, int top, int width, int height) {
  w->setObjectName(name);
  w->setGeometry(twipsx(left), twipsy(top), twipsx(width), twipsy(height));
  return w;
}

QLineEdit* PlotseleForm::textbox(QWidget* parent, const char* name, std::string PlotseleState::*box, int left, int top,
                                 int width, int height) {
  auto* edit = new QLineEdit(parent);
  place(edit, name, left, top, width, height);
  // textEdited fires for the user's typing but not for setText, so refresh can write to the box
  // without storing back. The handler doesn't call after(), so typing alone neither redraws the
  // dialog nor closes it. Characters outside Latin-1 don't survive the conversion.
  connect(edit, &QLineEdit::textEdited, this,
          [this, box](const QString& text) { v_.ui.plotsele.*box = text.toLatin1().toStdString(); });
  texts_.emplace_back(edit, box);
  return edit;
}

QLabel* PlotseleForm::label(QWidget* parent, const char* name, const char* text, int left, int top, int width,
                            int height) {
  auto* l = new QLabel(QString::fromLatin1(text), parent);
  // Wrapping lets fitcaptions keep the label's width and ask for the height its caption takes.
  l->setWordWrap(true);
  l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  place(l, name, left, top, width, height);
  return l;
}

QGroupBox* PlotseleForm::frame(QWidget* parent, const char* name, const char* text, int left, int top, int width,
                               int height) {
  auto* g = new QGroupBox(QString::fromLatin1(text), parent);
  place(g, name, left, top, width, height);
  return g;
}

void PlotseleForm::spin(QWidget* parent, int n, int left, int top, int width, int height) {
  auto* box = new QWidget(parent);
  std::string name = "Spin" + std::to_string(n);
  place(box, name.c_str(), left, top, width, height);
  int w = twipsx(width), h = twipsy(height);
  for (bool up : {true, false}) {
    auto* arrow = new QToolButton(box);
    arrow->setObjectName(QString::fromStdString(name + (up ? "_up" : "_down")));
    arrow->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
    // While an arrow is held down, clicked repeats, and each repeat runs the rule and shows the
    // new value.
    arrow->setAutoRepeat(true);
    arrow->setFocusPolicy(Qt::NoFocus);
    // The lower arrow takes the odd pixel: a height of 25 gives 12 above and 13 below, with no
    // gap.
    arrow->setGeometry(0, up ? 0 : h / 2, w, up ? h / 2 : h - h / 2);
    connect(arrow, &QToolButton::clicked, this, [this, n, up] {
      plotsele_spin(v_, n, up);
      after();
    });
  }
}

QCheckBox* PlotseleForm::checkbox(QWidget* parent, PlotseleCheck which, const char* name, const char* text, int left,
                                  int top, int width, int height) {
  auto* c = new QCheckBox(QString::fromLatin1(text), parent);
  place(c, name, left, top, width, height);
  // clicked, unlike toggled, isn't emitted by setChecked, so refresh doesn't run the rule again.
  // The after() call then shows the record's value, even if the rule left it different from the
  // click.
  connect(c, &QCheckBox::clicked, this, [this, which](bool checked) {
    plotsele_setcheck(v_, which, checked ? 1 : 0);
    after();
  });
  checks_.emplace_back(c, which);
  return c;
}

QRadioButton* PlotseleForm::option(QWidget* parent, PlotseleGroup group, int index, const char* text, int left, int top,
                                   int width, int height) {
  auto* r = new QRadioButton(QString::fromLatin1(text), parent);
  const char* groupname = group == PlotseleGroup::Option1   ? "Option1"
                          : group == PlotseleGroup::Option5 ? "Option5"
                                                            : "Option6";
  // fitcaptions finds the multiplier options by this pattern, "Option5_0" to "Option5_5".
  std::string name = std::string(groupname) + "_" + std::to_string(index);
  place(r, name.c_str(), left, top, width, height);
  connect(r, &QRadioButton::clicked, this, [this, group, index] {
    plotsele_optionclick(v_, group, index);
    after();
  });
  options_.push_back({r, group, index});
  return r;
}

// Copies one way, from the record to the widgets, and can run at any time after construction.
void PlotseleForm::refresh() {
  const PlotseleState& d = v_.ui.plotsele;
  for (auto& [edit, box] : texts_) {
    QString text = QString::fromLatin1(d.*box);
    // setText moves the cursor to the end and drops the selection, so a box that already shows the
    // text is left alone.
    if (edit->text() != text) edit->setText(text);
  }
  for (auto& [c, which] : checks_) c->setChecked(plotsele_check(v_, which) != 0);
  for (Option& o : options_) {
    int selected = o.group == PlotseleGroup::Option1   ? d.Option1
                   : o.group == PlotseleGroup::Option5 ? d.Option5
                                                       : d.Option6;
    // Exclusivity is the record's: no option of a group may be selected.
    o.button->setAutoExclusive(false);
    // With auto-exclusivity on, Qt won't let the checked button of a group be unchecked directly.
    // It is switched off around the call so that a value matching no index clears the whole group.
    o.button->setChecked(selected == o.index);
    o.button->setAutoExclusive(true);
  }
  frame2_->setVisible(v_.ui.frame2visible);
  cliptext_->setVisible(d.cliptextvisible);
  cliplabel_->setVisible(d.cliplabelvisible);
}

void PlotseleForm::after() {
  refresh();
  // A rule closes the dialog by clearing the record's visible flag. The isVisible test keeps
  // done() from running on a dialog that isn't shown; dlgcancel picks the result code.
  if (!v_.ui.plotsele.visible && isVisible()) QDialog::done(v_.ui.dlgcancel == 0 ? Accepted : Rejected);
}

void PlotseleForm::reject() {
  plotsele_close(v_);
  after();
  // If plotsele_close left the record visible, after() has not closed the dialog, so the base
  // class does it here.
  if (isVisible()) QDialog::reject();
}

PlotseleForm* plotseleform(Viewer& v, QWidget* parent) {
  // Matches the objectName set in the constructor; changing one without the other would create a
  // new dialog on each call.
  if (parent)
    if (auto* f = parent->findChild<PlotseleForm*>("plotsele", Qt::FindDirectChildrenOnly)) return f;
  return new PlotseleForm(v, parent);
}

void changegraphics(Viewer& v, QWidget* parent) {
  PlotseleForm* f = plotseleform(v, parent);
  // The callback refreshes first because a reused form may still show older values. exec() then
  // blocks until after() or reject() closes the dialog.
  tarnell::changegraphics(v, [f] {
    f->refresh();
    f->exec();
  });
  // With a parent the form is kept for the next call. The delete has to wait until the call above
  // returns, because its callback uses f.
  if (!parent) delete f;
}

}  // namespace tarnell::forms
