#pragma once

#include "features/auth/qr_code_painter.h"

#include <QtQml/qqmlregistration.h>
#include <QQuickPaintedItem>

namespace quarn {

// The QR code of `text` as a view, drawn by QrCodePainter at the item's size.
class QrCodeItem : public QQuickPaintedItem {
  Q_OBJECT
  QML_NAMED_ELEMENT(QrCodeView)
  Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
  Q_PROPERTY(int moduleCount READ moduleCount NOTIFY textChanged)
 public:
  explicit QrCodeItem(QQuickItem* parent = nullptr);

  QString text() const { return _text; }
  void setText(const QString& text);
  int moduleCount() const { return _matrix.width; }

  void paint(QPainter* painter) override;

 Q_SIGNALS:
  void textChanged();

 private:
  QString _text;
  QrCodePainter::Matrix _matrix;
};

}  // namespace quarn
