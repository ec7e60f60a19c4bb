// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/helpwindow.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QTextBrowser>
#include <QTimer>

#include <string>

#include <gtest/gtest.h>

#include "settings/startup.h"

using namespace tarnell;

namespace {

TEST(HelpWindow, TheManualBesideTheProgramsOpensAtItsContents) {
  // The build copies the manual beside the programs, one folder above the tests.
  QString bin = QDir(QCoreApplication::applicationDirPath() + "/..").canonicalPath();
  std::string manual = helpfilepath(bin.toStdString());
  QWidget owner;
  ASSERT_TRUE(forms::showhelpwindow(manual, &owner));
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
  QTimer::singleShot(0, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      said = box->text();
      box->accept();
    }
  });
  EXPECT_FALSE(forms::showhelpwindow("/nonexistent/TarnellC.html", &owner));
  EXPECT_TRUE(said.contains("/nonexistent/TarnellC.html")) << said.toStdString();
}

}  // namespace
