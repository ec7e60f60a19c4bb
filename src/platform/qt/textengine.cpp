// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/textengine.h"

#include <QFontDatabase>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

#include "library/devicecontext.h"

namespace tarnell::qt {

namespace {

// Texts kept rendered; the cache starts afresh when it grows past this.
constexpr size_t kMaxCachedTexts = 8192;

// The lines of a text: a break is CR LF, LF or CR.
std::vector<QString> splitlines(const std::string& text) {
  // The loop runs one step past the last character, so the tail after the final break is kept even
  // when it is empty. An empty text gives one empty line, and "a\r\n" gives "a" and "".
  std::vector<QString> lines;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\r' || text[i] == '\n') {
      lines.push_back(QString::fromLatin1(text.data() + start, static_cast<qsizetype>(i - start)));
      // Stepping onto the LF makes CR LF one break; otherwise the pair would add an empty line.
      if (i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  return lines;
}

std::string fontkey(const FontSpec& f, double ppi) {
  std::string k = f.name;
  k += '\x01';
  // The size's and resolution's own bytes: exact, and no number formatting
  // on every text drawn.
  k.append(reinterpret_cast<const char*>(&f.size), sizeof f.size);
  // The resolution is part of the key because the same point size gives a different pixel size at
  // another ppi.
  k.append(reinterpret_cast<const char*>(&ppi), sizeof ppi);
  k += f.bold ? 'b' : '-';
  k += f.italic ? 'i' : '-';
  k += f.underline ? 'u' : '-';
  k += f.strikeout ? 's' : '-';
  return k;
}

bool contains(const QString& haystack, const char* needle) {
  return haystack.contains(QLatin1String(needle), Qt::CaseInsensitive);
}

// One premultiplied ARGB pixel over an opaque RGB32 pixel.
inline uint32_t over(uint32_t s, uint32_t d) {
  // The source channels are already multiplied by their alpha, so only the destination is scaled.
  // Half-transparent red 0x80800000 over white has ia = 127: red is 128 + 127 = 255, green and
  // blue are 0 + 127, giving 0xFFFF7F7F.
  uint32_t a = s >> 24;
  if (a == 255) return s | 0xFF000000u;
  uint32_t ia = 255 - a;
  auto ch = [&](int shift) {
    uint32_t sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
    return std::min<uint32_t>(255, sc + (dc * ia + 127) / 255) << shift;
  };
  return 0xFF000000u | ch(16) | ch(8) | ch(0);
}

}  // namespace

// Zero, negative and NaN all fail the comparison and become 96, so dpi_ is positive from the
// start.
QtTextEngine::QtTextEngine(double dpi) : dpi_(dpi > 0 ? dpi : 96) {}

void QtTextEngine::setDpi(double dpi) {
  // An unusable or unchanged value returns early and keeps the caches warm.
  if (dpi <= 0 || dpi == dpi_) return;
  dpi_ = dpi;
  fonts_.clear();
  texts_.clear();
}

QString QtTextEngine::family(const std::string& name) {
  QString n = QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())).trimmed();
  // The fonts of the platform the settings came from are not installed here:
  // map them by kind. Any installed family (from the font dialog) is used as it is.
  bool windowsname = n.startsWith(QLatin1String("MS "), Qt::CaseInsensitive) || contains(n, "courier") ||
                     contains(n, "arial") || contains(n, "times") || contains(n, "fixedsys") || contains(n, "system") ||
                     contains(n, "terminal") || contains(n, "small fonts");
  // Names of the known kinds skip this test, so they take the mapping below even where a family of
  // that name is installed.
  if (!n.isEmpty() && !windowsname && QFontDatabase::hasFamily(n)) return n;
  if (contains(n, "courier") || contains(n, "fixedsys") || contains(n, "terminal") || contains(n, "mono") ||
      contains(n, "console"))
    return QStringLiteral("DejaVu Sans Mono");
  // The "sans" test sends "MS Sans Serif" on to the sans-serif default, while "MS Serif" stops
  // here.
  if ((contains(n, "serif") && !contains(n, "sans")) || contains(n, "times") || contains(n, "roman"))
    return QStringLiteral("DejaVu Serif");
  return QStringLiteral("DejaVu Sans");
}

QFont QtTextEngine::qfont(const FontSpec& request, double dpi) {
  QFont f(family(request.name));
  f.setStyleHint(QFont::SansSerif);
  // A point is 1/72 inch: 7.8 pt at 96 pixels per inch is 10.4, rounded to 10, and at 600 it is
  // 65. At least 1, since Qt refuses a pixel size of zero or less.
  f.setPixelSize(std::max(1, static_cast<int>(std::lround(request.size * dpi / 72.0))));
  f.setBold(request.bold);
  f.setItalic(request.italic);
  f.setUnderline(request.underline);
  f.setStrikeOut(request.strikeout);
  return f;
}

QtTextEngine::Font& QtTextEngine::font(const FontSpec& request, double ppi, std::string& key) {
  // Resolve the default before the key is built, so that a request with 0 and one naming the
  // engine's own dpi share an entry. The negated test catches NaN too.
  if (!(ppi > 0)) ppi = dpi_;
  key = fontkey(request, ppi);
  auto it = fonts_.find(key);
  if (it == fonts_.end()) it = fonts_.emplace(key, std::make_unique<Font>(qfont(request, ppi))).first;
  return *it->second;
}

int QtTextEngine::textWidth(const FontSpec& request, double ppi, const std::string& text) {
  std::string key;
  Font& f = font(request, ppi, key);
  int w = 0;
  // The widest line counts, as the lines are drawn below each other from the same x.
  for (const QString& line : splitlines(text)) w = std::max(w, f.metrics.horizontalAdvance(line));
  return w;
}

int QtTextEngine::textHeight(const FontSpec& request, double ppi, const std::string& text) {
  std::string key;
  Font& f = font(request, ppi, key);
  // Empty lines count, so "a\n" is two lines high, matching the advance in drawText.
  return f.metrics.lineSpacing() * static_cast<int>(splitlines(text).size());
}

const QtTextEngine::Rendered& QtTextEngine::rendered(Font& f, const std::string& key, const QString& line,
                                                     uint32_t rgb) {
  // The key must already cover font, resolution, colour and line, because f, line and rgb are
  // looked at only on a miss.
  auto it = texts_.find(key);
  if (it != texts_.end()) return it->second;
  // Clearing destroys the images, so a reference returned earlier is good only until the next
  // call; drawText finishes blending one line before it asks for another.
  if (texts_.size() >= kMaxCachedTexts) texts_.clear();

  // The box holds the advance and every pixel of ink (bold and italic overhang).
  const QFontMetrics& m = f.metrics;
  // Coordinates here are relative to the baseline, negative above it. QRect's right and bottom are
  // the last pixel inside, hence the + 1 on them below; the further pixel on each side is a
  // margin.
  QRect ink = m.boundingRect(line);
  int left = std::min(0, ink.left()) - 1;
  int right = std::max(m.horizontalAdvance(line), ink.right() + 1) + 1;
  int top = std::min(-m.ascent(), ink.top()) - 1;
  int bottom = std::max(m.descent(), ink.bottom() + 1) + 1;

  Rendered r;
  r.image = QImage(std::max(1, right - left), std::max(1, bottom - top), QImage::Format_ARGB32_Premultiplied);
  r.image.fill(Qt::transparent);
  {
    // The inner block ends the painter before the image is moved into the cache.
    QPainter p(&r.image);
    p.setFont(f.font);
    p.setPen(QColor::fromRgb(rgb | 0xFF000000u));
    p.drawText(-left, -top, line);
  }
  r.dx = left;
  // Turns the baseline offset into one from the text's top. With ascent 10 and top -11, dy is -1
  // and the baseline sits in image row 11, so it lands 10 rows below y.
  r.dy = m.ascent() + top;
  return texts_.emplace(key, std::move(r)).first->second;
}

void QtTextEngine::drawText(DeviceContext& dc, const FontSpec& request, double ppi, int x, int y,
                            const std::string& text, uint32_t rgb) {
  if (!dc.bits || dc.width <= 0 || dc.height <= 0) return;
  std::string base;
  Font& f = font(request, ppi, base);
  // The separator keeps the colour's digits apart from the font key and from a line that itself
  // starts with digits.
  base += '\x02';
  base += std::to_string(rgb);
  base += '\x02';
  int liney = y;
  for (const QString& line : splitlines(text)) {
    if (!line.isEmpty()) {
      const Rendered& r = rendered(f, base + line.toLatin1().toStdString(), line, rgb);
      int x0 = x + r.dx, y0 = liney + r.dy;
      int w = r.image.width(), h = r.image.height();
      // Clip in image coordinates. With x0 = -3, w = 10 and a raster 100 wide, columns 3 to 9 are
      // copied; a text wholly outside gives an empty range and the loops do nothing.
      int sx0 = std::max(0, -x0), sy0 = std::max(0, -y0);
      int sx1 = std::min(w, dc.width - x0), sy1 = std::min(h, dc.height - y0);
      for (int sy = sy0; sy < sy1; ++sy) {
        const uint32_t* src = reinterpret_cast<const uint32_t*>(r.image.constScanLine(sy));
        // The stride counts pixels, not bytes, as bits points to 32-bit values.
        uint32_t* dst = dc.bits + static_cast<long>(y0 + sy) * dc.stride + x0;
        for (int sx = sx0; sx < sx1; ++sx)
          if (src[sx] >> 24) dst[sx] = over(src[sx], dst[sx]);
      }
    }
    // Empty lines are not rendered but still move the next line down.
    liney += f.metrics.lineSpacing();
  }
}

}  // namespace tarnell::qt
