// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/helpwindow.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "platform/qt/qtplatform.h"

namespace tarnell::forms {

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("helpwindow"));
  setWindowTitle(QStringLiteral("Tarnell Help"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  browser_ = new QTextBrowser(this);
  browser_->setObjectName(QStringLiteral("manual"));
  browser_->setOpenExternalLinks(true);
  layout->addWidget(browser_);
  resize(640, 560);
}

bool HelpWindow::openManual(const std::string& path) {
  QFileInfo info(qt::fromPath(path));
  if (!info.isFile() || !info.isReadable()) {
    QMessageBox::warning(parentWidget(), QStringLiteral("Tarnell Help"),
                         QStringLiteral("Cannot open the help file\n%1").arg(info.absoluteFilePath()));
    return false;
  }
  browser_->setSource(QUrl::fromLocalFile(info.absoluteFilePath()));
  browser_->home();
  return true;
}

bool showhelpwindow(const std::string& path, QWidget* owner) {
  static QPointer<HelpWindow> window;
  if (!window) window = new HelpWindow(owner);
  if (!window->openManual(path)) return false;
  window->show();
  window->raise();
  window->activateWindow();
  return true;
}

}  // namespace tarnell::forms
