// SPDX-License-Identifier: GPL-3.0-or-later
// The image picture: a 32-bit raster the plot draws on, with the picture-box
// operations the viewer uses (clear, lines, text, pixel read, size, colours).
//
// Pixels are drawn by the core; only text goes through the platform's text
// engine, which draws into the same raster. The desktop window shows this
// raster directly. Colours given to the picture are the program's colour values
// (0x00BBGGRR, top bit set = system colour), resolved to RGB at once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "library/devicecontext.h"
#include "platform/platform.h"

namespace tarnell {

class Picture {
 public:
  // Largest raster the picture accepts, in bytes (the height it accepts is cut to fit).
  static constexpr long long kMaxBytes = 1LL << 30;

  Picture(TextEngine& text, Platform* palette = nullptr);

  int width() const { return width_; }    // scale width in pixels
  int height() const { return height_; }  // scale height in pixels
  // Sets the width in pixels (at least 1; clipped to the raster limit).
  void setWidth(int w);
  // Asks for a height in pixels and returns the height actually accepted.
  int setHeight(int h);

  // Colours in the program's encoding; resolved through the platform palette.
  void setForeColor(int32_t color);
  void setBackColor(int32_t color);
  int32_t foreColor() const { return forecolor_; }
  int32_t backColor() const { return backcolor_; }
  uint32_t foreRgb() const { return forergb_; }
  uint32_t backRgb() const { return backrgb_; }
  // The RGB of a program colour value (system colours through the palette).
  uint32_t resolve(int32_t color) const;

  // Fills the whole raster with the background colour.
  void clear();
  // A line in the foreground colour, draw width 1, both ends drawn.
  void line(double x1, double y1, double x2, double y2);
  // Text with its top-left corner at (x, y) in the foreground colour and current font.
  void drawText(int x, int y, const std::string& text);
  int textWidth(const std::string& text) const;
  int textHeight(const std::string& text) const;
  // The pixel (0xFFRRGGBB) at (x, y); the background colour outside the raster.
  uint32_t pixel(int x, int y) const;

  const FontSpec& font() const { return font_; }
  void setFont(const FontSpec& f) { font_ = f; }
  // Pixels per inch the text is drawn at (0: the text engine's own, the screen's).
  double textResolution() const { return textppi_; }
  void setTextResolution(double ppi) { textppi_ = ppi > 0 ? ppi : 0; }

  // Persistent-image mode (the picture keeps what was drawn: Graphics Save).
  bool persistent() const { return persistent_; }
  void setPersistent(bool on) { persistent_ = on; }

  // The device context on the raster; its pen is the foreground colour.
  DeviceContext& dc();
  const uint32_t* bits() const { return raster_.data(); }
  uint32_t* bits() { return raster_.data(); }
  int stride() const { return width_; }
  // Counts raster generations, so a window knows when to repaint.
  unsigned long long generation() const { return generation_; }
  void touch() { ++generation_; }

 private:
  void reshape(int w, int h);

  TextEngine& text_;
  Platform* palette_;
  int width_ = 1;
  int height_ = 1;
  std::vector<uint32_t> raster_;
  DeviceContext dc_;
  int32_t forecolor_ = 0;
  int32_t backcolor_ = 0x00FFFFFF;
  uint32_t forergb_ = 0xFF000000u;
  uint32_t backrgb_ = 0xFFFFFFFFu;
  FontSpec font_;
  double textppi_ = 0;
  bool persistent_ = true;
  unsigned long long generation_ = 0;
};

}  // namespace tarnell
