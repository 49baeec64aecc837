#include "page_flip_builder_state.h"

#include <QSignalBlocker>

#include <cmath>

namespace quarn {

PageFlipBuilderState::PageFlipBuilderState(QObject* parent) : QObject(parent) {
  _animation.setEasingCurve(QEasingCurve::Linear);
  connect(&_animation, &QVariantAnimation::valueChanged, this,
          [this](const QVariant& v) { _apply(v.toDouble()); });
}

void PageFlipBuilderState::setValue(double v) {
  _animation.stop();
  _apply(v);
}

void PageFlipBuilderState::setDuration(int ms) {
  if (ms == _duration) return;
  _duration = ms;
  Q_EMIT configChanged();
}

void PageFlipBuilderState::setMaxTilt(double t) {
  if (t == _maxTilt) return;
  _maxTilt = t;
  Q_EMIT configChanged();
}

void PageFlipBuilderState::setMaxShrink(double s) {
  if (s == _maxShrink) return;
  _maxShrink = s;
  Q_EMIT configChanged();
}

double PageFlipBuilderState::target() const {
  return running() ? _animation.endValue().toDouble() : 0.0;
}

void PageFlipBuilderState::flip() {
  if (running()) return;  // the turn under way goes on in its direction
  const double to = _frontUp ? 1.0 : -1.0;
  const double distance = std::abs(to - _value);
  if (distance <= 0) return;
  {
    // After a turn the animation still stands at its end time: new end points would make it
    // report the value there at once, ending this turn before it begins.
    const QSignalBlocker quiet(&_animation);
    _animation.setStartValue(_value);
    _animation.setEndValue(to);
    _animation.setDuration(std::max(1, int(std::lround(_duration * distance))));
  }
  _animation.start();
}

void PageFlipBuilderState::showFront() {
  _animation.stop();
  if (_frontUp && _value == 0) return;
  _frontUp = true;
  _value = 0;
  _pastHalf = false;
  _shownPastHalf = false;
  Q_EMIT valueChanged();
  Q_EMIT childChanged();
}

QMatrix4x4 PageFlipBuilderState::frameMatrix(double value, double width, double height) const {
  return AnimatedPageFlipBuilder::transform(AnimatedPageFlipBuilder::frame(value, _maxTilt, _maxShrink),
                                            width, height);
}

void PageFlipBuilderState::_apply(double v) {
  v = std::clamp(v, -1.0, 1.0);
  if (v == _value) return;
  _value = v;
  _updateAnimation();
  Q_EMIT valueChanged();
  _updateStatus();
}

void PageFlipBuilderState::_updateAnimation() {
  if (_value != 0) {
    _pastHalf = std::abs(_value) > 0.5;
    if (_pastHalf != _shownPastHalf) {
      _shownPastHalf = _pastHalf;
      if (!_settling) Q_EMIT childChanged();
    }
    return;
  }
  if (_pastHalf || _shownPastHalf) {
    _pastHalf = false;
    _shownPastHalf = false;
    if (!_settling) Q_EMIT childChanged();
  }
}

void PageFlipBuilderState::_updateStatus() {
  if (_value != 1 && _value != -1) return;
  // The turn reached its end: the other face is up and the controller is back at rest, shown
  // as one change so the turned-to page never flickers.
  _animation.stop();
  _settling = true;
  _frontUp = !_frontUp;
  _value = 0;
  _updateAnimation();
  _settling = false;
  Q_EMIT valueChanged();
  Q_EMIT childChanged();
  Q_EMIT turned();
}

}  // namespace quarn
