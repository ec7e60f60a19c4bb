// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/encode.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <cmath>

#include "library/picture.h"

namespace tarnell::qt {

std::string encodePicture(const Picture& picture, PictureFormat format, double dpix, double dpiy) {
  if (picture.width() <= 0 || picture.height() <= 0 || !(dpix > 0) || !(dpiy > 0)) return {};
  QImage image(reinterpret_cast<const uchar*>(picture.bits()), picture.width(), picture.height(),
               static_cast<qsizetype>(picture.stride()) * 4, QImage::Format_RGB32);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::WriteOnly)) return {};
  if (format == PictureFormat::Png) {
    image.setDotsPerMeterX(static_cast<int>(std::lround(dpix / 0.0254)));
    image.setDotsPerMeterY(static_cast<int>(std::lround(dpiy / 0.0254)));
    if (!image.save(&buffer, "PNG")) return {};
  } else {
    QPdfWriter pdf(&buffer);
    pdf.setCreator(QStringLiteral("Tarnell"));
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
