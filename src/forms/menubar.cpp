// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/menubar.h"

#include <QMenuBar>
#include <QProxyStyle>

namespace tarnell::forms {

namespace {

// The bar lays out entries after a separator from the right end only when its
// style says it draws menu bar separators; this style says so for the bar.
class RightAfterSeparator : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* ret) const override {
    if (hint == SH_DrawMenuBarSeparator) return 1;
    return QProxyStyle::styleHint(hint, option, widget, ret);
  }
};

}  // namespace

void separatetoright(QMenuBar* bar) {
  // The style must outlive the bar: it belongs to the bar's window, which
  // deletes the bar (its older child) first.
  auto* style = new RightAfterSeparator;
  style->setParent(bar->window());
  bar->setStyle(style);
  bar->addSeparator();
}

}  // namespace tarnell::forms
