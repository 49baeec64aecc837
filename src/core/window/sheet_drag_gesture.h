#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>

namespace quarn {

// The gesture on a bottom sheet's backdrop: a press that travels vertically past the drag
// threshold moves the window (dragStarted, dragMoved, dragFinished); a press released before
// that is a tap (tapped), which closes the sheet. A cancelled press ends a running drag and is
// no tap.
class SheetDragGesture : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // The vertical travel, in pixels, after which a press becomes a drag; the platform's drag
  // distance unless set.
  Q_PROPERTY(qreal threshold READ threshold WRITE setThreshold NOTIFY thresholdChanged)
  Q_PROPERTY(bool moving READ moving NOTIFY movingChanged)
 public:
  explicit SheetDragGesture(QObject* parent = nullptr);

  qreal threshold() const { return _threshold; }
  void setThreshold(qreal threshold);
  bool moving() const { return _moving; }

  Q_INVOKABLE void press(qreal y);
  Q_INVOKABLE void move(qreal y);
  Q_INVOKABLE void release();
  Q_INVOKABLE void cancel();

 signals:
  void thresholdChanged();
  void movingChanged();
  void dragStarted();
  void dragMoved();
  void dragFinished();
  void tapped();

 private:
  void setMoving(bool moving);

  qreal _threshold;
  qreal _pressY = 0;
  bool _pressed = false;
  bool _moving = false;
};

}  // namespace quarn
