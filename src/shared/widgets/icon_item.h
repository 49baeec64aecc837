#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>

namespace quarn {

// One glyph of the packaged outline icon set ("qrc:/assets/icons/<name>.svg"), drawn in `color` at
// the item's size. The glyph is rendered once per name, size and colour and tinted through its alpha,
// so it shows under every scene-graph backend (no shader effect). An unknown name draws nothing and
// logs once.
class IconItem : public QQuickPaintedItem {
  Q_OBJECT
  QML_NAMED_ELEMENT(Icon)
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
  Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
  Q_PROPERTY(bool valid READ valid NOTIFY nameChanged)
 public:
  explicit IconItem(QQuickItem* parent = nullptr);

  QString name() const { return _name; }
  void setName(const QString& name);
  QColor color() const { return _color; }
  void setColor(const QColor& color);
  bool valid() const;

  void paint(QPainter* painter) override;

  // The tinted glyph at `pixels` (device pixels); a null image for an unknown name.
  static QImage render(const QString& name, const QSize& pixels, const QColor& color);
  // Whether the set holds `name`.
  static bool exists(const QString& name);

 Q_SIGNALS:
  void nameChanged();
  void colorChanged();

 private:
  QString _name;
  QColor _color{Qt::black};
};

}  // namespace quarn
