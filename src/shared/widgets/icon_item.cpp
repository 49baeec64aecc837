/*
 * Draws a named SVG glyph as a tinted image. A new name or colour schedules a repaint; paint then
 * works out the glyph's size in device pixels and asks render for the image, which comes from a
 * cache shared by all items or is rasterised and tinted on the spot.
 */
#include "shared/widgets/icon_item.h"

#include <QFile>
#include <QHash>
#include <QLoggingCategory>
#include <QPainter>
#include <QQuickWindow>
#include <QSet>
#include <QSvgRenderer>

namespace quarn {

namespace {

Q_LOGGING_CATEGORY(lcIcon, "icon")

QString pathOf(const QString& name) {
  return QStringLiteral(":/assets/icons/") + name + QStringLiteral(".svg");
}

}  // namespace

IconItem::IconItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
  setImplicitSize(20, 20);
}

void IconItem::setName(const QString& name) {
  if (name == _name) return;
  _name = name;
  if (!_name.isEmpty() && !exists(_name)) {
    static QSet<QString> reported;
    if (!reported.contains(_name)) {
      reported.insert(_name);
      qCWarning(lcIcon) << "unknown icon" << _name;
    }
  }
  Q_EMIT nameChanged();
  update();
}

void IconItem::setColor(const QColor& color) {
  if (color == _color) return;
  _color = color;
  Q_EMIT colorChanged();
  update();
}

bool IconItem::valid() const {
  return exists(_name);
}

bool IconItem::exists(const QString& name) {
  // A name with a slash is refused, so only files directly in the icon folder count.
  return !name.isEmpty() && !name.contains(u'/') && QFile::exists(pathOf(name));
}

QImage IconItem::render(const QString& name, const QSize& pixels, const QColor& color) {
  if (!exists(name) || pixels.isEmpty()) return {};
  static QHash<QString, QImage> cache;
  // The key holds everything that affects the pixels, alpha included, as in
  // "name|40x40|#ff000000"; a new input to the rendering has to join it.
  const QString key = QStringLiteral("%1|%2x%3|%4")
                          .arg(name)
                          .arg(pixels.width())
                          .arg(pixels.height())
                          .arg(color.name(QColor::HexArgb));
  if (auto it = cache.constFind(key); it != cache.cend()) return *it;
  QSvgRenderer svg(pathOf(name));
  QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    svg.render(&p, QRectF(QPointF(0, 0), QSizeF(pixels)));
    // SourceIn keeps the alpha already drawn and replaces the colour, so the colours inside the
    // SVG do not matter.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(image.rect(), color);
  }
  // The whole cache is dropped once it has grown past 512 images; those already handed out stay
  // valid, as QImage shares its data by reference count.
  if (cache.size() > 512) cache.clear();
  cache.insert(key, image);
  return image;
}

void IconItem::paint(QPainter* painter) {
  const qreal dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
  const QSizeF box = size();
  const qreal side = std::min(box.width(), box.height());
  if (side <= 0) return;
  // A 30x20 item at a ratio of 2 has a side of 20, so the glyph is rendered at 40x40 pixels and
  // drawn 20 wide starting at x = 5.
  const QSize pixels(qRound(side * dpr), qRound(side * dpr));
  const QImage glyph = render(_name, pixels, _color);
  if (glyph.isNull()) return;
  const QRectF target((box.width() - side) / 2, (box.height() - side) / 2, side, side);
  painter->drawImage(target, glyph);
}

}  // namespace quarn
