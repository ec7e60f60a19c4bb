// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/helpwindow.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "library/lowfile.h"
#include "platform/qt/qtplatform.h"

namespace tarnell::forms {

namespace {

// A manual is a few pages and pictures; a larger file is not one.
constexpr int64_t kMostManualBytes = 64 << 20;

// The manual and everything it shows are read through the program's guarded
// open: a pipe or a device named in it is not read (it could block the viewer).
class ManualBrowser : public QTextBrowser {
 public:
  using QTextBrowser::QTextBrowser;
  QVariant loadResource(int type, const QUrl& name) override {
    const QUrl url = name.isRelative() ? source().resolved(name) : name;
    if (!url.isLocalFile()) return QTextBrowser::loadResource(type, name);
    // What cannot be read shows as nothing (an empty answer, not none, which
    // would let the document read the file itself).
    std::string bytes;
    if (lreadall(qt::toPath(url.toLocalFile()), kMostManualBytes, bytes) != 0) bytes.clear();
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
  }
};

}  // namespace

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("helpwindow"));
  setWindowTitle(QStringLiteral("Tarnell Help"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  browser_ = new ManualBrowser(this);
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
