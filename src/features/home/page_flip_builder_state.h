#pragma once

#include "animated_page_flip_builder.h"

#include <QMatrix4x4>
#include <QObject>
#include <QQmlEngine>
#include <QVariantAnimation>

namespace quarn {

// Working state of the page flip: the turn controller (−1…1, 0 at rest), which face is up, and
// whether the turn has passed its middle. A turn from the front runs 0 → 1 and leaves the back
// up; a turn from the back runs 0 → −1 and leaves the front up. It turns only through flip().
class PageFlipBuilderState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged)
  Q_PROPERTY(int duration READ duration WRITE setDuration NOTIFY configChanged)
  Q_PROPERTY(double maxTilt READ maxTilt WRITE setMaxTilt NOTIFY configChanged)
  Q_PROPERTY(double maxShrink READ maxShrink WRITE setMaxShrink NOTIFY configChanged)
  Q_PROPERTY(bool frontUp READ frontUp NOTIFY childChanged)
  Q_PROPERTY(bool showsFront READ showsFront NOTIFY childChanged)
  Q_PROPERTY(bool turning READ turning NOTIFY valueChanged)
 public:
  explicit PageFlipBuilderState(QObject* parent = nullptr);

  double value() const { return _value; }
  // Sets the controller value without animating (stops a running turn), as the animation does.
  void setValue(double v);

  int duration() const { return _duration; }
  void setDuration(int ms);
  double maxTilt() const { return _maxTilt; }
  void setMaxTilt(double t);
  double maxShrink() const { return _maxShrink; }
  void setMaxShrink(double s);

  bool frontUp() const { return _frontUp; }
  bool pastHalf() const { return _pastHalf; }
  bool shownPastHalf() const { return _shownPastHalf; }
  bool turning() const { return _value != 0; }
  bool running() const { return _animation.state() == QAbstractAnimation::Running; }
  // The end the running turn heads for (1 or −1); 0 when no turn runs.
  double target() const;

  // True when getChild() is the front page.
  bool showsFront() const { return _frontUp == !_pastHalf; }
  enum class Child { front, back };
  Child getChild() const { return showsFront() ? Child::front : Child::back; }

  // Starts a turn (forward with the front up, in reverse with the back up); while a turn runs
  // it goes on in the same direction.
  Q_INVOKABLE void flip();
  // Ends any turn with the front page up, at once.
  Q_INVOKABLE void showFront();
  // The transform of the shown page at controller value `value` (QML passes `value`, so its
  // binding follows the turn).
  Q_INVOKABLE QMatrix4x4 frameMatrix(double value, double width, double height) const;
  PageFlipFrame frame() const { return AnimatedPageFlipBuilder::frame(_value, _maxTilt, _maxShrink); }

  QVariantAnimation& animation() { return _animation; }

 Q_SIGNALS:
  void valueChanged();
  void childChanged();
  void configChanged();
  // A turn has ended with the other face up.
  void turned();

 private:
  void _apply(double v);
  void _updateAnimation();
  void _updateStatus();

  QVariantAnimation _animation;
  double _value = 0;
  int _duration = 500;
  double _maxTilt = 0.003;
  double _maxShrink = 0.2;
  bool _frontUp = true;
  bool _pastHalf = false;
  bool _shownPastHalf = false;
  bool _settling = false;
};

}  // namespace quarn
