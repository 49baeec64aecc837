/*
 * Turns press, move and release into either a drag or a tap by means of two flags. _pressed gates
 * move() and release(); _moving, once set, makes the release end a drag instead of reporting a
 * tap.
 */
#include "core/window/sheet_drag_gesture.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <cmath>

namespace quarn {

SheetDragGesture::SheetDragGesture(QObject* parent)
    : QObject(parent), _threshold(QGuiApplication::styleHints()->startDragDistance()) {}

void SheetDragGesture::setThreshold(qreal threshold) {
  if (qFuzzyCompare(_threshold, threshold)) return;
  _threshold = threshold;
  emit thresholdChanged();
}

void SheetDragGesture::press(qreal y) {
  // A press that arrives during a drag closes that drag first, so its dragStarted still gets a
  // dragFinished.
  if (_moving) emit dragFinished();
  _pressed = true;
  _pressY = y;
  setMoving(false);
}

void SheetDragGesture::move(qreal y) {
  if (!_pressed) return;
  // Travel counts both ways: with a threshold of 10, a press at 100 becomes a drag at 110 or 90,
  // not at 109.
  if (!_moving && std::abs(y - _pressY) >= _threshold) {
    setMoving(true);
    emit dragStarted();
  }
  if (_moving) emit dragMoved();
}

void SheetDragGesture::release() {
  if (!_pressed) return;
  _pressed = false;
  if (_moving) {
    setMoving(false);
    emit dragFinished();
  } else {
    emit tapped();
  }
}

void SheetDragGesture::cancel() {
  _pressed = false;
  if (!_moving) return;
  setMoving(false);
  emit dragFinished();
}

void SheetDragGesture::setMoving(bool moving) {
  if (_moving == moving) return;
  _moving = moving;
  emit movingChanged();
}

}  // namespace quarn
