// The About box: the program's picture, its version as caption, credits on a
// click, a disclaimer on OK.
#pragma once

#include <QDialog>
#include <QPixmap>

#include <string>

class QPushButton;

namespace tarnell {
struct Viewer;
}

namespace tarnell::forms {

// The About picture's file name.
inline constexpr const char* kAboutPicture = "orvabout.bmp";
// The inner size of the About box in pixels, whatever the screen's resolution.
inline constexpr int kAboutWidth = 388, kAboutHeight = 253;

// The About picture's path: beside the executable when it is there, else in
// the current directory (which may not hold it either).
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

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;

 private:
  Viewer& v_;
  QPixmap picture_;
  QPushButton* command1_;
};

// Help > About: the box centred over the main window, shown modally.
void showabout(Viewer& v, QWidget* mainwindow, const std::string& exedir);

}  // namespace tarnell::forms
