// SPDX-License-Identifier: GPL-3.0-or-later
// Text on the image picture, measured with QFontMetrics and drawn into the
// picture's own 32-bit raster.
//
// The program's fonts are mapped to the installed sans-serif, serif and
// monospaced families (the default "MS Sans Serif" 7.8 pt bold becomes DejaVu
// Sans Bold); point sizes become pixels at the engine's pixels per inch.
// Texts are Latin-1. A text is drawn with its top-left corner at (x, y) on a
// transparent background, line under line where it holds line breaks; the
// parts outside the raster are clipped.
//
// The plot draws many small numbers, so both the fonts and the rendered texts
// are cached: a text drawn again in the same font and colour is a copy of
// already blended pixels. Needs a QGuiApplication (the font database).
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QString>

#include <memory>
#include <string>
#include <unordered_map>

#include "platform/platform.h"

namespace tarnell::qt {

class QtTextEngine : public TextEngine {
 public:
  // dpi: pixels per inch used to turn point sizes into pixels.
  explicit QtTextEngine(double dpi = 96);

  double dpi() const { return dpi_; }
  // Changes the pixels per inch (and forgets the caches).
  void setDpi(double dpi);

  int textWidth(const FontSpec& font, double ppi, const std::string& text) override;
  int textHeight(const FontSpec& font, double ppi, const std::string& text) override;
  void drawText(DeviceContext& dc, const FontSpec& font, double ppi, int x, int y, const std::string& text,
                uint32_t rgb) override;

  // The QFont the engine uses for a FontSpec at the given pixels per inch.
  static QFont qfont(const FontSpec& font, double dpi);
  // The family installed for a program font name ("MS Sans Serif" -> "DejaVu Sans").
  static QString family(const std::string& name);

  // Rendered texts held in the cache (for tests and the benchmark).
  size_t cachedTexts() const { return texts_.size(); }

 private:
  struct Font {
    QFont font;
    QFontMetrics metrics;
    explicit Font(const QFont& f) : font(f), metrics(f) {}
  };
  // A text rendered once: premultiplied ARGB, with the offset of its pixel
  // (0, 0) from the text's top-left corner.
  struct Rendered {
    QImage image;
    int dx = 0, dy = 0;
  };

  // The font of a request at ppi pixels per inch (0: the engine's own), and its cache key.
  Font& font(const FontSpec& request, double ppi, std::string& key);
  const Rendered& rendered(Font& f, const std::string& key, const QString& line, uint32_t rgb);

  double dpi_;
  std::unordered_map<std::string, std::unique_ptr<Font>> fonts_;
  std::unordered_map<std::string, Rendered> texts_;
};

}  // namespace tarnell::qt
