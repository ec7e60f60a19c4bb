// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/picture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tarnell {

namespace {
uint32_t bgrToRgb(int32_t c) {
  uint32_t v = static_cast<uint32_t>(c);
  uint32_t r = v & 0xFF, g = (v >> 8) & 0xFF, b = (v >> 16) & 0xFF;
  return 0xFF000000u | (r << 16) | (g << 8) | b;
}

// Sets n pixels from p on to rgb: one by one only at the start, then by block
// copies of what is already set (doubling up to a block that stays in the
// cache), so a long run costs a few library calls rather than a loop per pixel.
void fillrun(uint32_t* p, size_t n, uint32_t rgb) {
  constexpr size_t kBlock = 4096;
  if (n == 0) return;
  p[0] = rgb;
  size_t done = 1;
  while (done < n) {
    size_t k = done < kBlock ? done : kBlock;
    if (k > n - done) k = n - done;
    std::memcpy(p + done, p, k * sizeof *p);
    done += k;
  }
}
}  // namespace

Picture::Picture(TextEngine& text, Platform* palette) : text_(text), palette_(palette) { reshape(1, 1); }

uint32_t Picture::resolve(int32_t color) const {
  if (color < 0) {
    int index = static_cast<int>(static_cast<uint32_t>(color) & 0xFFFF);
    if (palette_) return palette_->systemColor(index) | 0xFF000000u;
    // Without a palette: window background (5) white, everything else black.
    return index == 5 ? 0xFFFFFFFFu : 0xFF000000u;
  }
  return bgrToRgb(color);
}

void Picture::setForeColor(int32_t color) {
  forecolor_ = color;
  forergb_ = resolve(color);
  dc_.pen = forergb_;
}

void Picture::setBackColor(int32_t color) {
  backcolor_ = color;
  backrgb_ = resolve(color);
}

void Picture::reshape(int w, int h) {
  w = std::max(1, w);
  h = std::max(1, h);
  long long maxrows = kMaxBytes / 4 / w;
  if (maxrows < 1) {
    w = static_cast<int>(kMaxBytes / 4);
    maxrows = 1;
  }
  h = static_cast<int>(std::min<long long>(h, maxrows));
  if (w == width_ && h == height_ && !raster_.empty()) return;
  std::vector<uint32_t> next(static_cast<size_t>(w) * h, backrgb_);
  // Keep what fits of the old image, as a picture box keeps its persistent image.
  int cw = std::min(w, width_), ch = std::min(h, height_);
  if (!raster_.empty())
    for (int y = 0; y < ch; ++y)
      std::copy_n(&raster_[static_cast<size_t>(y) * width_], cw, &next[static_cast<size_t>(y) * w]);
  raster_.swap(next);
  width_ = w;
  height_ = h;
  ++generation_;
}

void Picture::setWidth(int w) { reshape(w, height_); }

int Picture::setHeight(int h) {
  reshape(width_, h);
  return height_;
}

void Picture::clear() {
  fillrun(raster_.data(), raster_.size(), backrgb_);
  ++generation_;
}

void Picture::line(double x1, double y1, double x2, double y2) {
  auto toint = [](double v) -> int {
    if (!(v == v)) return 0;
    v = std::nearbyint(v);
    return static_cast<int>(std::clamp(v, -1.0e9, 1.0e9));
  };
  DeviceContext& d = dc();
  int ax = toint(x1), ay = toint(y1), bx = toint(x2), by = toint(y2);
  if (ay == by) {
    // Timing lines and the like: one clipped run of the row.
    if (ay >= 0 && ay < height_) {
      int from = std::max(0, std::min(ax, bx)), to = std::min(width_ - 1, std::max(ax, bx));
      if (from <= to) fillrun(&raster_[static_cast<size_t>(ay) * width_ + from], to - from + 1, d.pen);
    }
    MoveToEx(&d, bx, by);
    ++generation_;
    return;
  }
  MoveToEx(&d, ax, ay);
  LineTo(&d, bx, by);
  setpixel(d, bx, by, d.pen);
  ++generation_;
}

void Picture::drawText(int x, int y, const std::string& text) {
  DeviceContext& d = dc();
  MoveToEx(&d, x, y);
  text_.drawText(d, font_, textppi_, x, y, text, forergb_);
  ++generation_;
}

int Picture::textWidth(const std::string& text) const { return text_.textWidth(font_, textppi_, text); }
int Picture::textHeight(const std::string& text) const { return text_.textHeight(font_, textppi_, text); }

uint32_t Picture::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return backrgb_;
  return raster_[static_cast<size_t>(y) * width_ + x];
}

DeviceContext& Picture::dc() {
  dc_.bits = raster_.data();
  dc_.width = width_;
  dc_.height = height_;
  dc_.stride = width_;
  dc_.pen = forergb_;
  return dc_;
}

}  // namespace tarnell
