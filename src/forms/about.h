// SPDX-License-Identifier: GPL-3.0-or-later
// The About box: the program's picture, its version as caption, credits on a
// click, a disclaimer on OK.
#pragma once

#include <QDialog>
#include <QPixmap>

#include <string>

#include "platform/platform.h"

class QPushButton;

namespace tarnell {
struct Viewer;
}

namespace tarnell::forms {

// The About picture's file name.
inline constexpr const char* kAboutPicture = "orvabout.bmp";
// The About box in pixels, whatever the screen's resolution: the whole window
// is 388 wide (frame included), its inner area 253 high.
inline constexpr int kAboutWidth = 388, kAboutHeight = 253;

// The About picture's path: beside the executable when it is there, else in
// the installed data folder, else in the current directory (which may not
// hold it either).
std::string aboutpicturepath(const std::string& exedir);
// The credits shown on a click: the box's caption and two lines.
std::string credittext(const std::string& caption);
// The disclaimer shown on OK.
std::string disclaimertext();

class About : public QDialog {
  Q_OBJECT
 public:
  About(Viewer& v, QWidget* parent, const std::string& exedir);
  bool hasPicture() const { return !picture_.isNull(); }
  // The whole window's size: the inner area and the window manager's frame.
  QSize outerSize() const { return {width() + frame_.left + frame_.right, height() + frame_.top + frame_.bottom}; }

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;

 private:
  Viewer& v_;
  QPixmap picture_;
  WindowFrame frame_;
  QPushButton* command1_;
};

// Help > About: the box centred over the main window, shown modally.
void showabout(Viewer& v, QWidget* mainwindow, const std::string& exedir);

}  // namespace tarnell::forms
