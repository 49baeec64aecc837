#pragma once

#include <QColor>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <QVector>

class QPainter;

namespace quarn {

// Draws a QR code (error-correction level H) with whole-pixel square modules on a transparent
// background, a quiet margin and the application icon on a white tile at its centre.
class QrCodePainter {
 public:
  static constexpr int kQuietMargin = 10;
  static constexpr int kTileSize = 36;
  static constexpr int kTileRadius = 9;
  static constexpr int kTilePadding = 5;
  static QColor moduleColor() { return QColor::fromRgba(0xE6000000); }

  struct Matrix {
    int width = 0;       // modules per side; 0 when the text cannot be encoded
    QVector<bool> dark;  // row by row
    bool isDark(int x, int y) const { return dark[y * width + x]; }
    bool isEmpty() const { return width == 0; }
  };

  // The modules of `text` (its UTF-8 bytes in byte mode).
  static Matrix encode(const QString& text);

  // Paints `matrix` into a square area of `size` with its top-left corner at the painter's origin.
  // The module size is the largest whole number of pixels that fits inside the quiet margin.
  static void paint(QPainter& painter, const QSizeF& size, const Matrix& matrix, const QImage& centreIcon);

  // The code of `text` as an image of side × side on `background` (transparent by default).
  static QImage render(const QString& text, int side, const QImage& centreIcon,
                       const QColor& background = Qt::transparent);

  // The packaged application icon drawn at the centre.
  static QImage appIcon();
};

}  // namespace quarn
