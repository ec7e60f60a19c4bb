// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/encode.h"

#include <zlib.h>
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>
#include <cstdint>
#include <vector>

#include "library/picture.h"

namespace tarnell::qt {

namespace {

// Turns a picture into the bytes of a PNG or a one-page PDF, built wholly in memory. encodePicture
// passes PNG requests to encodePng, which writes the signature and then each part through chunk,
// with numbers stored most significant byte first by put32; for a PDF it draws the raster over a
// page with Qt. Both paths answer an empty string for an empty picture, a resolution not above
// zero or a failed step.
void put32(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

// A chunk: its length, type, data and the CRC of type and data.
void chunk(std::string& out, const char* type, const std::string& data) {
  // The length counts the data alone, but the CRC starts at the type, so at is taken after the
  // length is written.
  put32(out, static_cast<uint32_t>(data.size()));
  const size_t at = out.size();
  out.append(type, 4);
  out += data;
  put32(out, static_cast<uint32_t>(
                 crc32(0, reinterpret_cast<const Bytef*>(out.data() + at), static_cast<uInt>(out.size() - at))));
}

}  // namespace

std::string encodePng(const Picture& picture, double dpix, double dpiy) {
  const int w = picture.width(), h = picture.height();
  if (w <= 0 || h <= 0 || !(dpix > 0) || !(dpiy > 0)) return {};
  std::string out("\x89PNG\r\n\x1a\n", 8);
  std::string head;
  put32(head, static_cast<uint32_t>(w));
  put32(head, static_cast<uint32_t>(h));
  // The explicit length keeps the zero bytes, at which a plain C string would end.
  head += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, row filters, not interlaced
  chunk(out, "IHDR", head);
  std::string phys;
  // An inch is 0.0254 m: 96 pixels per inch give 3779.5, rounded to 3780.
  put32(phys, static_cast<uint32_t>(std::lround(dpix / 0.0254)));
  put32(phys, static_cast<uint32_t>(std::lround(dpiy / 0.0254)));
  phys.push_back('\x01');  // per metre
  chunk(out, "pHYs", phys);

  // Each row filtered by the row above ("up"): the rows of background and
  // the columns of a trace repeat from row to row, and become runs of zeros.
  z_stream z{};
  // Z_RLE looks only for repeats of the preceding byte, which suits the runs of zeros.
  if (deflateInit2(&z, 1, Z_DEFLATED, 15, 8, Z_RLE) != Z_OK) return {};
  const size_t rowbytes = 1 + 3 * static_cast<size_t>(w);
  std::vector<unsigned char> rgb(rowbytes, 0), above(rowbytes, 0), row(rowbytes, 0), piece(1 << 16);
  std::string idat;
  // Deflates what z holds, the compressed bytes appended to idat; false on an error.
  const auto drain = [&](int flush) {
    int r;
    // A full piece may mean more output is waiting, so the loop repeats until room is left over,
    // and when finishing until the stream's end.
    do {
      z.next_out = piece.data();
      z.avail_out = static_cast<uInt>(piece.size());
      r = deflate(&z, flush);
      if (r == Z_STREAM_ERROR) return false;
      idat.append(reinterpret_cast<const char*>(piece.data()), piece.size() - z.avail_out);
    } while (z.avail_out == 0 || (flush == Z_FINISH && r != Z_STREAM_END));
    return true;
  };
  bool ok = true;
  // The filter type, Up, leads each row; the loops below start at index 1 and leave it alone.
  row[0] = 2;
  for (int y = 0; ok && y < h; ++y) {
    const uint32_t* src = picture.bits() + static_cast<size_t>(y) * picture.stride();
    for (int x = 0; x < w; ++x) {
      unsigned char* q = rgb.data() + 1 + 3 * static_cast<size_t>(x);
      q[0] = static_cast<unsigned char>(src[x] >> 16);
      q[1] = static_cast<unsigned char>(src[x] >> 8);
      q[2] = static_cast<unsigned char>(src[x]);
    }
    // The difference wraps modulo 256: 10 below 250 is stored as 16, and 250 + 16 gives 10 again.
    // The first row is taken against zeros.
    for (size_t i = 1; i < rowbytes; ++i) row[i] = static_cast<unsigned char>(rgb[i] - above[i]);
    std::swap(rgb, above);
    z.next_in = row.data();
    z.avail_in = static_cast<uInt>(rowbytes);
    ok = drain(Z_NO_FLUSH);
  }
  ok = ok && drain(Z_FINISH);
  deflateEnd(&z);
  if (!ok) return {};
  chunk(out, "IDAT", idat);
  chunk(out, "IEND", {});
  return out;
}

std::string encodePicture(const Picture& picture, PictureFormat format, double dpix, double dpiy) {
  if (format == PictureFormat::Png) return encodePng(picture, dpix, dpiy);
  if (picture.width() <= 0 || picture.height() <= 0 || !(dpix > 0) || !(dpiy > 0)) return {};
  // The image uses the picture's own pixels without a copy, so the picture must outlive it.
  QImage image(reinterpret_cast<const uchar*>(picture.bits()), picture.width(), picture.height(),
               static_cast<qsizetype>(picture.stride()) * 4, QImage::Format_RGB32);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::WriteOnly)) return {};
  {
    // The writer is gone at the end of this scope, before bytes is read.
    QPdfWriter pdf(&buffer);
    pdf.setCreator(QStringLiteral("Tarnell"));
    // 960 pixels at 96 per inch make a page 10 inches wide.
    const QSizeF inches(picture.width() / dpix, picture.height() / dpiy);
    pdf.setPageLayout(QPageLayout(QPageSize(inches, QPageSize::Inch, QString(), QPageSize::ExactMatch),
                                  QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    pdf.setResolution(static_cast<int>(std::lround(std::max(dpix, dpiy))));
    QPainter painter;
    if (!painter.begin(&pdf)) return {};
    // Pixel for pixel into the document, stretched over the whole page.
    painter.setRenderHint(QPainter::LosslessImageRendering);
    painter.drawImage(QRectF(0, 0, pdf.width(), pdf.height()), image);
    if (!painter.end()) return {};
  }
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

}  // namespace tarnell::qt
