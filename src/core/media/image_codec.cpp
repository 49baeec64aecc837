#include "core/media/image_codec.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

#include <cmath>

namespace quarn::imagecodec {

namespace {

// The size that fits `size` into `maxEdge` on its longer side (landscape and square by width).
QSize fitted(const QSize& size, int maxEdge) {
  const int w = size.width();
  const int h = size.height();
  if (maxEdge <= 0 || std::max(w, h) <= maxEdge) return size;
  if (w >= h) return QSize(maxEdge, std::max(1, static_cast<int>(std::lround(double(h) * maxEdge / w))));
  return QSize(std::max(1, static_cast<int>(std::lround(double(w) * maxEdge / h))), maxEdge);
}

std::optional<QImage> read(QImageReader& reader, int maxEdge) {
  reader.setAutoTransform(true);
  // The size as stored (before the EXIF turn); turning keeps the longer side.
  const QSize stored = reader.size();
  if (maxEdge > 0 && stored.isValid()) {
    const QSize target = fitted(stored, maxEdge);
    if (target != stored) reader.setScaledSize(target);
  }
  QImage image = reader.read();
  if (image.isNull()) return std::nullopt;
  return image;
}

// A JPEG ends with its end-of-image marker after the last start-of-scan; a cut file does not.
// Inside scan data 0xFF is always followed by 0x00 or a restart marker, so the pair cannot occur there.
bool jpegComplete(const QByteArray& bytes) {
  const qsizetype scan = bytes.lastIndexOf(QByteArrayLiteral("\xFF\xDA"));
  return scan >= 0 && bytes.indexOf(QByteArrayLiteral("\xFF\xD9"), scan + 2) >= 0;
}

}  // namespace

std::optional<QImage> decode(const QByteArray& bytes, int maxEdge) {
  QBuffer buffer;
  buffer.setData(bytes);
  if (!buffer.open(QIODevice::ReadOnly)) return std::nullopt;
  QImageReader reader(&buffer);
  return read(reader, maxEdge);
}

QImage fitLongestEdge(const QImage& image, int maxEdge) {
  const QSize target = fitted(image.size(), maxEdge);
  if (target == image.size()) return image;
  return image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

bool isWholePicture(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = file.readAll();
  if (bytes.isEmpty()) return false;
  QBuffer buffer;
  buffer.setData(bytes);
  if (!buffer.open(QIODevice::ReadOnly)) return false;
  QImageReader reader(&buffer);
  const QByteArray format = reader.format();
  if (format.isEmpty() || !read(reader, 64)) return false;
  return format != "jpeg" || jpegComplete(bytes);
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
  int largestEdge = 0;
  for (const CompressStep& step : steps) largestEdge = std::max(largestEdge, step.maxEdge);
  std::optional<QImage> decoded = decode(input, largestEdge);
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
  // A huge picture is read smaller, with a square side of at most kCropSide (the avatar is 512).
  constexpr int kCropSide = 2048;
  int maxEdge = 0;
  {
    QBuffer buffer;
    buffer.setData(input);
    if (buffer.open(QIODevice::ReadOnly)) {
      const QSize stored = QImageReader(&buffer).size();
      const int shorter = std::min(stored.width(), stored.height());
      if (shorter > kCropSide)
        maxEdge = static_cast<int>(std::max(stored.width(), stored.height()) * qint64(kCropSide) / shorter);
    }
  }
  std::optional<QImage> decoded = decode(input, maxEdge);
  if (!decoded) return input;
  const int w = decoded->width();
  const int h = decoded->height();
  const int side = std::min(w, h);
  const QImage square = decoded->copy((w - side) / 2, (h - side) / 2, side, side);
  QByteArray encoded = encodeJpeg(square, 90);
  return encoded.isEmpty() ? input : encoded;
}

}  // namespace quarn::imagecodec
