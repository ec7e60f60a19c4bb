// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/about.h"

#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "support/fixtures.h"
#include "support/scripted_platform.h"
#include "viewer.h"

using namespace tarnell;

namespace {

namespace fs = std::filesystem;

// Checks where the About box finds its picture, how it draws it, and how the box is placed and
// closed. Each test gets a temporary folder with empty bin and cwd subfolders, and the process
// moves into cwd because the picture lookup falls back to a bare relative name. showabout blocks
// until the box closes, so the tests calling it first queue a zero-delay timer that inspects and
// closes the box from inside. What the timer saw is kept in locals and checked afterwards.
struct AboutTest : ::testing::Test {
  void SetUp() override {
    dir = test::tempfolder();
    fs::create_directories(dir / "bin");
    fs::create_directories(dir / "cwd");
    home = fs::current_path();
    fs::current_path(dir / "cwd");
  }
  // The current folder belongs to the whole process, so without this later tests would run in this
  // test's cwd folder.
  void TearDown() override { fs::current_path(home); }
  // A one-colour picture lets a test tell from a single pixel which file was loaded. A failed
  // ASSERT here leaves only this helper; the calling test goes on.
  static void picture(const fs::path& p, QColor c) {
    QImage img(388, 253, QImage::Format_RGB32);
    img.fill(c);
    ASSERT_TRUE(img.save(QString::fromStdString(p.string()), "BMP"));
  }
  test::ScriptedPlatform platform;
  // Built from platform, so it must stay declared after it: members are initialised in declaration
  // order.
  Viewer v{platform};
  fs::path dir, home;
};

TEST_F(AboutTest, ThePictureIsTakenBesideTheExecutableFirstThenFromTheCurrentFolder) {
  std::string bin = (dir / "bin").string();
  // No picture exists anywhere yet, so the answer is the bare name, which resolves against the
  // current folder.
  EXPECT_EQ(forms::aboutpicturepath(bin), "orvabout.bmp");
  picture(dir / "cwd" / "orvabout.bmp", Qt::blue);
  {
    forms::About box(v, nullptr, bin);
    EXPECT_TRUE(box.hasPicture());
    // The pixel at (100, 50) is clear of the button, which takes up only the 41 leftmost columns
    // at the bottom.
    EXPECT_EQ(box.grab().toImage().pixel(100, 50), QColor(Qt::blue).rgb());
  }
  // An installed program's picture lies in share/tarnell beside its bin folder.
  fs::create_directories(dir / "share" / "tarnell");
  picture(dir / "share" / "tarnell" / "orvabout.bmp", Qt::green);
  // The blue picture is still in the current folder, so this also shows that the share folder goes
  // before it.
  EXPECT_EQ(forms::aboutpicturepath(bin), (dir / "share" / "tarnell" / "orvabout.bmp").string());
  // All three places now hold a picture, and the one in bin must win.
  picture(dir / "bin" / "orvabout.bmp", Qt::red);
  EXPECT_EQ(forms::aboutpicturepath(bin), bin + "/orvabout.bmp");
  // A trailing slash on the folder must not lead to a doubled separator in the result.
  EXPECT_EQ(forms::aboutpicturepath(bin + "/"), bin + "/orvabout.bmp");
  fs::remove(dir / "cwd" / "orvabout.bmp");
  forms::About box(v, nullptr, bin);
  EXPECT_EQ(box.grab().toImage().pixel(100, 50), QColor(Qt::red).rgb());
}

TEST_F(AboutTest, TheShippedPictureFillsTheBox) {
  // canonicalPath resolves the "..", so the string comparison below sees a plain folder path. The
  // picture is expected one level above the test executable's folder.
  QString bin = QDir(QCoreApplication::applicationDirPath() + "/..").canonicalPath();
  std::string path = forms::aboutpicturepath(bin.toStdString());
  ASSERT_EQ(path, bin.toStdString() + "/orvabout.bmp");
  QImage img(QString::fromStdString(path));
  EXPECT_EQ(img.size(), QSize(388, 253));
}

TEST_F(AboutTest, WithoutAPictureTheBoxStillShowsAndSaysNothing) {
  forms::About box(v, nullptr, (dir / "bin").string());
  EXPECT_FALSE(box.hasPicture());
  EXPECT_TRUE(platform.boxes.empty());
}

// A pipe of the picture's name is not read (an alarm ends the test if it is waited on).
TEST_F(AboutTest, APipeOfThePicturesNameIsNotWaitedOn) {
  // Covers both the folder passed in and the current-folder fallback, one pipe at a time.
  for (const fs::path& at : {dir / "bin" / "orvabout.bmp", dir / "cwd" / "orvabout.bmp"}) {
    SCOPED_TRACE(at.string());
    ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0);
    ::alarm(10);
    forms::About box(v, nullptr, (dir / "bin").string());
    ::alarm(0);
    EXPECT_FALSE(box.hasPicture());
    // Removed so that the second pass meets only the pipe in the current folder.
    fs::remove(at);
  }
}

TEST_F(AboutTest, TheBoxIsCentredOverTheMainWindowWithItsVersionCaption) {
  QWidget main;
  main.setGeometry(200, 150, 900, 700);
  main.show();
  // The frame's geometry is only dependable once the window system has really shown the window;
  // the centring checks below rest on it.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
  QRect seen;
  QString caption;
  QRect button;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<forms::About*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    // Geometry and caption are copied before the clicks, since the box is closed by the time
    // showabout returns.
    seen = box->geometry();
    caption = box->windowTitle();
    button = box->findChild<QPushButton*>("Command1")->geometry();
    // A click into the box shows the credits; OK the disclaimer, then the box closes.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(200, 100));
    QTest::mouseClick(box->findChild<QPushButton*>("Command1"), Qt::LeftButton);
  });
  forms::showabout(v, &main, (dir / "bin").string());
  EXPECT_EQ(seen.size(), QSize(388, 253));
  QPoint centre = main.frameGeometry().center();
  EXPECT_NEAR(seen.center().x(), centre.x(), 2);
  EXPECT_NEAR(seen.center().y(), centre.y(), 20);  // the frames' captions may differ
  EXPECT_EQ(caption, "Tarnell Ver 4.0.32");
  EXPECT_EQ(button.left(), 0);
  // QRect::bottom() is top + height - 1, so 1 is added to get the true edge. The button sits flush
  // in the bottom left corner.
  EXPECT_EQ(button.bottom() + 1, 253);
  EXPECT_EQ(button.width(), 41);

  // The order matters: the credits come from the click into the box, the disclaimer from OK.
  ASSERT_EQ(platform.boxes.size(), 2u);
  EXPECT_EQ(platform.boxes[0].title, "About");
  EXPECT_EQ(platform.boxes[0].icon, Icon::Information);
  // The caption has 18 characters; with CR LF that makes the 20 compared here.
  EXPECT_EQ(platform.boxes[0].text.substr(0, 20), "Tarnell Ver 4.0.32\r\n");
  EXPECT_EQ(std::count(platform.boxes[0].text.begin(), platform.boxes[0].text.end(), '\n'), 2);
  EXPECT_EQ(platform.boxes[1].icon, Icon::None);
  EXPECT_EQ(platform.boxes[1].buttons, Buttons::OK);
  EXPECT_EQ(std::count(platform.boxes[1].text.begin(), platform.boxes[1].text.end(), '\n'), 6);
  EXPECT_EQ(platform.boxes[1].text.substr(platform.boxes[1].text.size() - 2), "\r\n");
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(AboutTest, TheWholeWindowIs388PixelsWideWithTheWindowManagersFrameTakenOut) {
  QWidget main;
  main.setGeometry(200, 150, 900, 700);
  main.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
  struct Case {
    const char* name;
    WindowFrame frame;
  } cases[] = {{"no frame known", {}}, {"thin borders and a caption", {4, 24, 4, 4}}, {"uneven", {1, 30, 7, 2}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Must be set before showabout, as the box takes its size and place from this frame.
    platform.frame = c.frame;
    QSize inner;
    QPoint at;
    QRect button;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<forms::About*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      inner = box->size();
      // For a window, pos() is the corner of the outer frame, not of the inner area, so it can be
      // compared with the whole-window centring below.
      at = box->pos();
      button = box->findChild<QPushButton*>("Command1")->geometry();
      box->reject();
    });
    forms::showabout(v, &main, (dir / "bin").string());
    const WindowFrame& f = c.frame;
    // Only the width gives way to the frame: borders of 4 left and 4 right leave 388 - 8 = 380
    // inside, while the inner height stays 253.
    EXPECT_EQ(inner, QSize(388 - f.left - f.right, 253));
    EXPECT_EQ(button.bottom() + 1, 253);
    // Centred as a whole window: frame and inner area together.
    QRect m = main.frameGeometry();
    // With a main window 900 by 700 and a frame of 24 above and 4 below, the whole box is 388 by
    // 281, so it starts (900 - 388) / 2 = 256 to the right and (700 - 281) / 2 = 209 down, rounded
    // towards zero.
    EXPECT_EQ(at, QPoint(m.left() + (m.width() - 388) / 2, m.top() + (m.height() - (253 + f.top + f.bottom)) / 2));
  }
}

}  // namespace
