#include "core/media/image_codec.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

#include <cmath>

namespace quarn::imagecodec {

std::optional<QImage> decode(const QByteArray& bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  if (!buffer.open(QIODevice::ReadOnly)) return std::nullopt;
  QImageReader reader(&buffer);
  reader.setAutoTransform(true);
  QImage image = reader.read();
  if (image.isNull()) return std::nullopt;
  return image;
}

QImage fitLongestEdge(const QImage& image, int maxEdge) {
  const int w = image.width();
  const int h = image.height();
  if (maxEdge <= 0 || std::max(w, h) <= maxEdge) return image;
  QSize target;
  if (w >= h) {
    target = QSize(maxEdge, std::max(1, static_cast<int>(std::lround(double(h) * maxEdge / w))));
  } else {
    target = QSize(std::max(1, static_cast<int>(std::lround(double(w) * maxEdge / h))), maxEdge);
  }
  return image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QByteArray encodeJpeg(const QImage& image, int quality) {
  QImage opaque = image;
  if (image.hasAlphaChannel()) {
    opaque = QImage(image.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    QPainter painter(&opaque);
    painter.drawImage(0, 0, image);
  }
  QByteArray out;
  QBuffer buffer(&out);
  if (!buffer.open(QIODevice::WriteOnly)) return {};
  QImageWriter writer(&buffer, "jpeg");
  writer.setQuality(std::clamp(quality, 1, 100));
  if (!writer.write(opaque)) return {};
  return out;
}

QByteArray recompress(const QByteArray& input, const QList<CompressStep>& steps, qint64 limit) {
  std::optional<QImage> decoded = decode(input);
  if (!decoded) return input;
  QByteArray best = input;
  // Steps that share an edge share the scaled picture.
  int scaledEdge = -1;
  QImage scaled;
  for (qsizetype i = 0; i < steps.size(); ++i) {
    if (i > 0 && best.size() <= limit) break;
    const CompressStep& step = steps[i];
    if (step.maxEdge != scaledEdge) {
      scaled = fitLongestEdge(*decoded, step.maxEdge);
      scaledEdge = step.maxEdge;
    }
    const QByteArray encoded = encodeJpeg(scaled, step.quality);
    if (!encoded.isEmpty() && encoded.size() < best.size()) best = encoded;
  }
  return best;
}

QByteArray cropSquare(const QByteArray& input) {
  std::optional<QImage> decoded = decode(input);
  if (!decoded) return input;
  const int w = decoded->width();
  const int h = decoded->height();
  const int side = std::min(w, h);
  const QImage square = decoded->copy((w - side) / 2, (h - side) / 2, side, side);
  QByteArray encoded = encodeJpeg(square, 90);
  return encoded.isEmpty() ? input : encoded;
}

}  // namespace quarn::imagecodec
