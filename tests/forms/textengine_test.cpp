// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QFontInfo>

#include "library/picture.h"
#include "platform/qt/textengine.h"

using namespace tarnell;

namespace {

// Counts the pixels of the rectangle that are not the background.
int inked(const Picture& pic, int x0, int y0, int x1, int y1) {
  int n = 0;
  // Both upper bounds are exclusive: 0, 0, 200, 9 covers rows 0 to 8, and callers can pass a left
  // edge plus a width as it is.
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (pic.pixel(x, y) != pic.backRgb()) ++n;
  return n;
}

}  // namespace

TEST(QtTextEngine, TheDefaultFontIsABoldSansSerifOfTenPixelsAtNinetySixDpi) {
  QFont f = qt::QtTextEngine::qfont(FontSpec{}, 96);
  EXPECT_EQ(f.family(), "DejaVu Sans");
  EXPECT_TRUE(f.bold());
  EXPECT_EQ(f.pixelSize(), 10);  // 7.8 pt at 96 dpi is 10.4 pixels
  // QFont::family() only returns the name asked for, while QFontInfo names the font actually
  // matched, so this check needs DejaVu Sans installed.
  EXPECT_EQ(QFontInfo(f).family(), "DejaVu Sans");
  // 7.8 pt at 192 dpi is 20.8 pixels, which becomes 21, while 10.4 became 10: the size is rounded
  // to the nearest pixel, not cut off.
  EXPECT_EQ(qt::QtTextEngine::qfont(FontSpec{}, 192).pixelSize(), 21);
  EXPECT_EQ(qt::QtTextEngine::family("Courier New"), "DejaVu Sans Mono");
  EXPECT_EQ(qt::QtTextEngine::family("Times New Roman"), "DejaVu Serif");
  EXPECT_EQ(qt::QtTextEngine::family("DejaVu Serif"), "DejaVu Serif");
}

TEST(QtTextEngine, WidthGrowsWithTheTextAndHeightCountsLines) {
  qt::QtTextEngine te;
  FontSpec f;
  int w5 = te.textWidth(f, 0, "99999");
  EXPECT_GT(w5, 20);
  EXPECT_LT(w5, 60);
  // The integer division forgives a remainder of up to four pixels: 35 and 38 both give 7.
  EXPECT_EQ(te.textWidth(f, 0, "9"), te.textWidth(f, 0, "99999") / 5);
  int h = te.textHeight(f, 0, "I");
  EXPECT_GE(h, 10);
  EXPECT_LE(h, 16);
  // The pair \r\n counts as one line break, so this text is two lines high, not three.
  EXPECT_EQ(te.textHeight(f, 0, "a\r\nb"), 2 * h);
  EXPECT_EQ(te.textWidth(f, 0, "99\r\n99999"), w5);  // the widest line
}

TEST(QtTextEngine, AtAPrintersResolutionTheFontKeepsItsSizeInPoints) {
  // 7.8 points at 600 pixels per inch are 65 pixels, 6.25 times the screen's
  // 10.4: the measures and the ink of the text grow with the resolution.
  qt::QtTextEngine te;  // the screen's 96 pixels per inch
  Picture pic(te);
  pic.setWidth(400);
  pic.setHeight(200);
  const FontSpec f;
  struct Sizes {
    int width, height, inkrows;
  };
  auto measure = [&](double ppi) {
    pic.setTextResolution(ppi);
    // Without clearing, ink from the previous resolution would still be counted in the rows below.
    pic.clear();
    pic.drawText(10, 10, "10");
    Sizes s{pic.textWidth("10"), pic.textHeight("10"), 0};
    // Each strip is one pixel high and the comparison adds 0 or 1, so this counts the rows holding
    // any ink.
    for (int y = 0; y < pic.height(); ++y) s.inkrows += inked(pic, 0, y, pic.width(), y + 1) > 0;
    return s;
  };
  const Sizes screen = measure(0), printer = measure(600);
  EXPECT_EQ(measure(96).height, screen.height) << "0 is the engine's own resolution";
  // The 15 percent leaves room for whole-pixel font sizes: 65 pixels against 10 is 6.5 times, not
  // 6.25.
  EXPECT_NEAR(printer.width, 6.25 * screen.width, 0.15 * 6.25 * screen.width);
  EXPECT_NEAR(printer.height, 6.25 * screen.height, 0.15 * 6.25 * screen.height);
  // The digits' ink: about 0.73 of the 65-pixel em.
  EXPECT_GE(printer.inkrows, 42);
  EXPECT_LE(printer.inkrows, 54);
  EXPECT_LE(screen.inkrows, 10);
}

TEST(QtTextEngine, TextIsDrawnInItsColourInsideItsBoxOnATransparentBackground) {
  qt::QtTextEngine te;
  Picture pic(te);
  pic.setWidth(200);
  pic.setHeight(60);
  pic.setBackColor(0x00FFFFFF);
  // The setter takes red in the low byte, but pixel() returns it in bits 16 to 23 below an alpha
  // of FF, hence the 0xFFFF0000 looked for below.
  pic.setForeColor(0x000000FF);  // red
  pic.clear();
  pic.drawText(20, 10, "1000");
  int w = te.textWidth(pic.font(), 0, "1000"), h = te.textHeight(pic.font(), 0, "1000");
  EXPECT_GT(inked(pic, 20, 10, 20 + w, 10 + h), 20);
  // Nothing outside the text's box, and the background between glyphs is kept.
  EXPECT_EQ(inked(pic, 0, 0, 200, 9), 0);
  // One row below the box and two columns to its right are left unchecked, as slack for glyph
  // edges.
  EXPECT_EQ(inked(pic, 0, 10 + h + 1, 200, 60), 0);
  EXPECT_EQ(inked(pic, 20 + w + 2, 0, 200, 60), 0);
  bool red = false;
  for (int y = 10; y < 10 + h; ++y)
    for (int x = 20; x < 20 + w; ++x) red |= pic.pixel(x, y) == 0xFFFF0000u;
  EXPECT_TRUE(red);
}

TEST(QtTextEngine, TextAtTheEdgesIsClippedAndARepeatedTextComesFromTheCache) {
  qt::QtTextEngine te;
  Picture pic(te);
  pic.setWidth(30);
  pic.setHeight(8);
  pic.clear();
  pic.drawText(-5, -5, "12345");
  pic.drawText(25, 4, "12345");
  EXPECT_GT(inked(pic, 0, 0, 30, 8), 0);
  size_t cached = te.cachedTexts();
  // The position is new but the text, font and colour are not, so no entry is added. A change of
  // colour alone, as below, adds exactly one.
  pic.drawText(0, 0, "12345");
  EXPECT_EQ(te.cachedTexts(), cached);
  pic.setForeColor(0x0000FF00);
  pic.drawText(0, 0, "12345");
  EXPECT_EQ(te.cachedTexts(), cached + 1);
}
