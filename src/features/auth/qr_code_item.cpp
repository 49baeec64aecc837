/*
 * Encodes the text once when it changes and keeps the matrix, so a repaint only has to draw it.
 */
#include "features/auth/qr_code_item.h"

#include <QPainter>

namespace quarn {

QrCodeItem::QrCodeItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(false);
}

void QrCodeItem::setText(const QString& text) {
  if (_text == text) return;
  _text = text;
  _matrix = QrCodePainter::encode(text);
  // Emitted after the matrix is replaced, because moduleCount shares this signal and would
  // otherwise be read from the old code.
  Q_EMIT textChanged();
  update();
}

void QrCodeItem::paint(QPainter* painter) {
  QrCodePainter::paint(*painter, size(), _matrix, QrCodePainter::appIcon());
}

}  // namespace quarn
