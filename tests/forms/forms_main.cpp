// SPDX-License-Identifier: GPL-3.0-or-later
// The form tests share one QApplication on Qt's offscreen platform.
#include <cstdlib>
#include <QApplication>

#include <gtest/gtest.h>

// Qt keeps font and platform caches for the life of the process; the leak
// checker would report them at exit. The core tests keep leak checking on.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("TARNELL_NO_SINGLE_INSTANCE", "1", 0);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
