/*
 * Climbs from an item through its parents and adjusts `contentY` of the vertical Flickables it
 * meets. The item's place is mapped anew for each of them, so an outer one reckons with the shift
 * an inner one has just made.
 */
#include "shared/widgets/focus_reveal.h"

#include <QQuickItem>
#include <QVariant>

#include <algorithm>

namespace quarn {

namespace {

constexpr qreal kMargin = 8;

bool scrollsVertically(const QQuickItem* flickable) {
  const QVariant orientation = flickable->property("orientation");  // a ListView's
  if (orientation.isValid() && orientation.toInt() == Qt::Horizontal) return false;
  constexpr int kHorizontalFlick = 1;
  return flickable->property("flickableDirection").toInt() != kHorizontalFlick;
}

void revealIn(QQuickItem* flickable, QQuickItem* item) {
  const QRectF rect = item->mapRectToItem(flickable, QRectF(0, 0, item->width(), item->height()));
  const qreal view = flickable->height();
  qreal shift = 0;
  // An item 40 high at 290 in a view of 300 ends at 330, so the shift is 330 - 300 + 8 = 38.
  if (rect.height() + 2 * kMargin >= view || rect.top() < 0)
    shift = rect.top() - kMargin;
  else if (rect.bottom() > view)
    shift = rect.bottom() - view + kMargin;
  if (shift == 0) return;
  const qreal contentY = flickable->property("contentY").toReal();
  const qreal originY = flickable->property("originY").toReal();
  const qreal top = originY - flickable->property("topMargin").toReal();
  const qreal bottom = originY + flickable->property("contentHeight").toReal() +
                       flickable->property("bottomMargin").toReal() - view;
  // Content shorter than the view puts `bottom` above `top`; the max keeps the bounds in order for
  // std::clamp and rests the view at `top`.
  const qreal target = std::clamp(contentY + shift, top, std::max(top, bottom));
  if (target != contentY) flickable->setProperty("contentY", target);
}

}  // namespace

void revealInFlickables(QQuickItem* item) {
  if (!item) return;
  for (QQuickItem* p = item->parentItem(); p; p = p->parentItem()) {
    if (p->inherits("QQuickFlickable") && scrollsVertically(p)) revealIn(p, item);
  }
}

}  // namespace quarn
