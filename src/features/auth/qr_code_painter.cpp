/*
 * Encodes text as a QR matrix with libqrencode and draws it centred, with an optional icon tile
 * over the middle. encode() yields the matrix, paint() draws one onto any painter, and render()
 * joins the two into a new image. Empty text or a failed encoding gives an empty matrix, for which
 * paint() draws nothing, so render() then returns plain background.
 */
#include "features/auth/qr_code_painter.h"

#include "shared/util/image_by_suffix.h"

#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

#include <qrencode.h>

#include <algorithm>
#include <cmath>

namespace quarn {

QrCodePainter::Matrix QrCodePainter::encode(const QString& text) {
  Matrix matrix;
  const QByteArray bytes = text.toUtf8();
  if (bytes.isEmpty()) return matrix;
  // Version 0 lets the library pick the smallest symbol that fits. Level H, the highest error
  // correction, keeps the code readable although the icon tile hides its centre.
  QRcode* code = QRcode_encodeData(
      int(bytes.size()), reinterpret_cast<const unsigned char*>(bytes.constData()), 0, QR_ECLEVEL_H);
  if (!code) return matrix;
  matrix.width = code->width;
  matrix.dark.resize(code->width * code->width);
  // Each byte of the library's data carries several flags; only the lowest bit tells dark from
  // light.
  for (int i = 0; i < code->width * code->width; ++i) matrix.dark[i] = (code->data[i] & 0x01) != 0;
  QRcode_free(code);
  return matrix;
}

void QrCodePainter::paint(QPainter& painter, const QSizeF& size, const Matrix& matrix,
                          const QImage& centreIcon) {
  if (matrix.isEmpty()) return;
  const int side = int(std::floor(std::min(size.width(), size.height())));
  const int inner = side - 2 * kQuietMargin;
  // Modules are whole pixels, so their edges stay sharp and the remainder widens the margin: an
  // inner side of 250 with 33 modules gives 7 pixels each and a code of 231. The minimum of 1
  // means a very small area lets the code run into the margin or beyond.
  const int module = std::max(1, inner / matrix.width);
  const int codeSide = module * matrix.width;
  const int left = (int(size.width()) - codeSide) / 2;
  const int top = (int(size.height()) - codeSide) / 2;

  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  // One path for all modules, so the translucent colour never doubles where rectangles meet.
  QPainterPath path;
  path.setFillRule(Qt::WindingFill);
  for (int y = 0; y < matrix.width; ++y) {
    int x = 0;
    while (x < matrix.width) {
      if (!matrix.isDark(x, y)) {
        ++x;
        continue;
      }
      // A run of dark modules becomes one rectangle: from 2 up to but excluding 5, it is 3 modules
      // wide.
      const int start = x;
      while (x < matrix.width && matrix.isDark(x, y)) ++x;
      path.addRect(left + start * module, top + y * module, (x - start) * module, module);
    }
  }
  painter.fillPath(path.simplified(), moduleColor());

  if (!centreIcon.isNull()) {
    const QRectF tile((size.width() - kTileSize) / 2.0, (size.height() - kTileSize) / 2.0, kTileSize,
                      kTileSize);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(tile, kTileRadius, kTileRadius);
    painter.drawImage(tile.adjusted(kTilePadding, kTilePadding, -kTilePadding, -kTilePadding), centreIcon);
  }
  painter.restore();
}

QImage QrCodePainter::render(const QString& text, int side, const QImage& centreIcon,
                             const QColor& background) {
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds uninitialised pixels, and the translucent modules blend with what lies
  // beneath, so the fill must come first.
  image.fill(background);
  QPainter painter(&image);
  paint(painter, QSizeF(side, side), encode(text), centreIcon);
  // Painting has to end before the image is handed out, since the painter still refers to it.
  painter.end();
  return image;
}

QImage QrCodePainter::appIcon() {
  // Loaded on the first call and kept for the process. A failed read leaves a null image, for
  // which paint() omits the tile.
  static const QImage icon = [] {
    QImageReader reader;
    readBySuffix(reader, QStringLiteral(":/assets/tray/tray_icon.png"));
    return reader.read();
  }();
  return icon;
}

}  // namespace quarn
