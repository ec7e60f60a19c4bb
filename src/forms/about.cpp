// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/about.h"

#include <QFileInfo>
#include <QPainter>
#include <QPushButton>

#include <algorithm>
#include <cmath>

#include "commands/startup.h"
#include "library/lowfile.h"
#include "platform/qt/qtplatform.h"
#include "viewer.h"

namespace tarnell::forms {

namespace {
// Finds, loads and paints the picture of a modal box and supplies the texts it gives out. The
// constructor reads the picture once, and painting only draws the stored pixmap. A press on the
// box and its OK button each put a text in the viewer's msgtext and then call show, so the text
// has to be set first. showabout centres the box over the main window, gives it its final title
// and runs it.
constexpr int64_t kMostPictureBytes = 16 << 20;  // the box shows 388 pixels across
}  // namespace

std::string aboutpicturepath(const std::string& exedir) {
  std::string dir = exedir;
  if (!dir.empty() && dir.back() != '/') dir += '/';
  std::string first = dir + kAboutPicture;
  // With an empty exedir the name would be relative to the current directory, so that case skips
  // this check and is left to the last return.
  if (!exedir.empty() && QFileInfo::exists(qt::fromPath(first))) return first;
  std::string installed = installedfile(exedir, kAboutPicture);
  if (!installed.empty()) return installed;
  return kAboutPicture;
}

std::string credittext(const std::string& caption) {
  return caption + crlf + "Written by the Tarnell developers" + crlf + "Halvorn seismic processing suite, 1996-2026";
}

std::string disclaimertext() {
  return "This program is provided as it is. The makers do not" + crlf +
         "guarantee that it is free from errors or inaccuracies," + crlf +
         "and they accept no responsibility for any interpretation" + crlf +
         "of data processed or displayed with it, nor for any" + crlf +
         "decision based on such an interpretation. Check every" + crlf +
         "result against your own processing before relying on it." + crlf;
}

About::About(Viewer& v, QWidget* parent, const std::string& exedir) : QDialog(parent), v_(v) {
  setObjectName(QStringLiteral("About"));
  setWindowTitle(QStringLiteral("About"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  // A missing picture leaves the box without one, and says nothing. It is
  // read through the guarded open, so a pipe of that name cannot block the box.
  std::string bytes;
  if (lreadall(aboutpicturepath(exedir), kMostPictureBytes, bytes) == 0)
    picture_.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<uint>(bytes.size()));
  // The window manager's frame, where it is known, comes out of the width.
  frame_ = v.platform.windowFrame();
  // With a frame of 4 pixels on each side the inner width is 388 - 4 - 4 = 380. The height is an
  // inner height already, so no frame is taken from it.
  setFixedSize(std::max(1, kAboutWidth - frame_.left - frame_.right), kAboutHeight);

  // Twips per pixel, at 1440 twips to the inch: 96 dpi gives 15, which makes the button 612 / 15 =
  // 41 pixels wide and 372 / 15 = 25 high, both rounded.
  double ty = 1440.0 / std::max(1, logicalDpiY()), tx = 1440.0 / std::max(1, logicalDpiX());
  command1_ = new QPushButton(QStringLiteral("OK"), this);
  command1_->setObjectName(QStringLiteral("Command1"));
  int h = static_cast<int>(std::lround(372 / ty));
  command1_->setGeometry(0, kAboutHeight - h, static_cast<int>(std::lround(612 / tx)), h);
  connect(command1_, &QPushButton::clicked, this, [this] {
    v_.msgtext = disclaimertext();
    v_.show(Buttons::OK, Icon::None, kAppTitle);
    accept();
  });
}

void About::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (!picture_.isNull()) p.drawPixmap(0, 0, picture_);
}

void About::mousePressEvent(QMouseEvent*) {
  // The caption is read at the time of the press, so the credits carry the title showabout has
  // set, not the constructor's.
  v_.msgtext = credittext(qt::toProgramText(windowTitle()));
  v_.show(Buttons::OK, Icon::Information, "About");
}

void showabout(Viewer& v, QWidget* mainwindow, const std::string& exedir) {
  About box(v, mainwindow, exedir);
  if (mainwindow) {
    QRect main = mainwindow->frameGeometry();
    QSize outer = box.outerSize();
    // Both sizes include the frame. A main window at left 100 and 1000 wide puts a box 388 wide at
    // 100 + 612 / 2 = 406.
    box.move(main.left() + (main.width() - outer.width()) / 2, main.top() + (main.height() - outer.height()) / 2);
  }
  box.setWindowTitle(QStringLiteral("Tarnell Ver 4.0.32"));
  box.exec();
}

}  // namespace tarnell::forms
