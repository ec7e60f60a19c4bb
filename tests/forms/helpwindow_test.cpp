// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/helpwindow.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QTextBrowser>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "commands/startup.h"
#include "support/fixtures.h"

using namespace tarnell;

namespace {

TEST(HelpWindow, TheManualBesideTheProgramsOpensAtItsContents) {
  // The build copies the manual beside the programs, one folder above the tests.
  QString bin = QDir(QCoreApplication::applicationDirPath() + "/..").canonicalPath();
  std::string manual = helpfilepath(bin.toStdString());
  QWidget owner;
  ASSERT_TRUE(forms::showhelpwindow(manual, &owner));
  // The window is found as a child of `owner`, so it is destroyed with it at the end of the test.
  auto* window = owner.findChild<forms::HelpWindow*>("helpwindow");
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  QString text = window->browser()->toPlainText();
  EXPECT_TRUE(text.startsWith("Tarnell Help")) << text.left(80).toStdString();
  EXPECT_TRUE(text.contains("Contents"));
  EXPECT_TRUE(text.contains("Leaving Tarnell"));
}

TEST(HelpWindow, AMissingManualIsReportedByTheViewerItself) {
  QWidget owner;
  QString said;
  // Queued first because the message box blocks showhelpwindow() until accept() is called. If no
  // box appears, `said` stays empty and the last check fails.
  QTimer::singleShot(0, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      said = box->text();
      box->accept();
    }
  });
  EXPECT_FALSE(forms::showhelpwindow("/nonexistent/TarnellC.html", &owner));
  EXPECT_TRUE(said.contains("/nonexistent/TarnellC.html")) << said.toStdString();
}

// What the manual shows is read through the guarded open: a pipe named as a
// picture in it is not waited on (an alarm ends the test if it is).
TEST(HelpWindow, APipeNamedInTheManualIsNotWaitedOn) {
  const std::filesystem::path dir = test::tempfolder();
  std::ofstream(dir / "manual.html") << "<html><body><h1>Tarnell Help</h1><img src=\"pipe.png\"></body></html>";
  ASSERT_EQ(::mkfifo((dir / "pipe.png").c_str(), 0600), 0);
  QWidget owner;
  ::alarm(10);
  ASSERT_TRUE(forms::showhelpwindow((dir / "manual.html").string(), &owner));
  auto* window = owner.findChild<forms::HelpWindow*>("helpwindow");
  ASSERT_NE(window, nullptr);
  window->browser()->grab();  // lays out the page, which loads its pictures
  ::alarm(0);
  EXPECT_TRUE(window->browser()->toPlainText().startsWith("Tarnell Help"));
}

}  // namespace
