// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up window `cpyright`: heading, disclaimer, an OK and a Pause box,
// shown on top for about four seconds while the main window already runs.
#pragma once

#include <QElapsedTimer>
#include <QWidget>

namespace tarnell {
class Platform;
}

namespace tarnell::forms {

// Where a click on the splash picture lands, for a picture of inner size w x h.
enum class SplashHit { Nothing, Ok, Pause };
SplashHit splashhit(double x, double y, double w, double h);

// The box fractions of the picture's inner width and height.
namespace splashbox {
inline constexpr double kOkLeft = 0.84, kOkRight = 0.99, kPauseLeft = 0.01, kPauseRight = 0.30;
inline constexpr double kTop = 0.90, kBottom = 0.99;
}  // namespace splashbox

class SplashPicture;

class Cpyright : public QWidget {
  Q_OBJECT
 public:
  explicit Cpyright(Platform& platform, QWidget* parent = nullptr);

  // Shows the splash centred on the screen and returns when it is over: after
  // waitms, at once on OK, and only on OK once Pause was clicked. Events keep
  // running meanwhile, so the main window works under the splash.
  void run(int waitms = 4000);
  // A mouse press on the picture at (x, y) in twips.
  void pictureClicked(double x, double y);
  bool paused() const { return paused_; }
  bool finished() const { return finished_; }
  QWidget* picture1() const;

 signals:
  void over();

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void finish();

  Platform& platform_;
  SplashPicture* picture_;
  bool paused_ = false;
  bool finished_ = false;
};

}  // namespace tarnell::forms
