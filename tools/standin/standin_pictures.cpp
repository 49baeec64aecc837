// Generated pictures for the stand-in's records: soft gradients with a few shapes, as JPEGs.
#include "standin.h"

#include <QBuffer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

namespace quarn::standin {

namespace {

// The same variant gives the same picture, since tone, blob positions and radii all come from
// arithmetic on it and nothing is random. Variants past 3 reuse a tone pair but move the blobs.
QByteArray picture(int variant) {
  static const QColor kTones[][2] = {{{"#7b61ff"}, {"#f5a3c7"}},
                                     {{"#1c9c8b"}, {"#c6f1d6"}},
                                     {{"#ff8a3d"}, {"#ffe29a"}},
                                     {{"#2d6cdf"}, {"#9ad0ff"}}};
  const auto& tone = kTones[variant % 4];
  QImage image(960, 720, QImage::Format_RGB32);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 960, 720);
  sky.setColorAt(0, tone[0]);
  sky.setColorAt(1, tone[1]);
  painter.fillRect(image.rect(), sky);
  painter.setPen(Qt::NoPen);
  for (int i = 0; i < 6; ++i) {
    QColor blob = i % 2 ? QColor(255, 255, 255, 70) : QColor(0, 0, 0, 40);
    painter.setBrush(blob);
    // Radii stay within 60 to 199: variant 1 with i = 2 gives 37 + 106 = 143, which wraps to 3, so
    // the radius is 63.
    const int r = 60 + ((variant * 37 + i * 53) % 140);
    painter.drawEllipse(QPoint((variant * 131 + i * 177) % 960, (variant * 71 + i * 113) % 720), r, r);
  }
  painter.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG", 82);
  return bytes;
}

}  // namespace

const QStringList& standinPictureKeys() {
  // The initialiser of the static runs once, so later calls return the same list without drawing
  // or storing again.
  static const QStringList keys = [] {
    QStringList made;
    for (int i = 0; i < 4; ++i) {
      // Keys count from 1 while variants count from 0, so picture-1.jpg holds variant 0.
      const QString key = QStringLiteral("desktop/standin/picture-%1.jpg").arg(i + 1);
      storeStandinFile(key, picture(i), "image/jpeg");
      made << key;
    }
    return made;
  }();
  return keys;
}

}  // namespace quarn::standin
