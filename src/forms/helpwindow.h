// SPDX-License-Identifier: GPL-3.0-or-later
// The help viewer: a window showing the HTML manual at its contents.
#pragma once

#include <QWidget>

#include <string>

class QTextBrowser;

namespace tarnell::forms {

class HelpWindow : public QWidget {
  Q_OBJECT
 public:
  explicit HelpWindow(QWidget* parent = nullptr);
  // Opens the manual at its start; false (and the viewer's own message) when the file is missing.
  bool openManual(const std::string& path);
  QTextBrowser* browser() const { return browser_; }

 private:
  QTextBrowser* browser_;
};

// Shows the manual in the one help window of the program (created on first use).
bool showhelpwindow(const std::string& path, QWidget* owner);

}  // namespace tarnell::forms
