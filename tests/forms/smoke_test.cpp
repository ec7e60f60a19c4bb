// SPDX-License-Identifier: GPL-3.0-or-later
#include <QWidget>

#include <gtest/gtest.h>

// Shows a bare widget under Qt and expects it visible.
TEST(Forms, AWidgetCanBeCreatedOffscreen) {
  QWidget w;
  w.resize(100, 50);
  w.show();
  EXPECT_TRUE(w.isVisible());
}
