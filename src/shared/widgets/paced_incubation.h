#pragma once

#include <QtQml/qqmlregistration.h>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlIncubationController>
#include <QTimer>

class QQmlEngine;
class QQuickWindow;

namespace quarn {

// Incubates the engine's asynchronous objects (a pager's pages built ahead, asynchronous
// Loaders) as Qt's window controller does, slices of 10 ms with 5 ms between, except while a
// view moves under an IncubationPace: then one slice of kFrameSliceMs after each frame shown,
// so what is built ahead never takes a frame's time from the move.
class PacedIncubationController final : public QObject, public QQmlIncubationController {
  Q_OBJECT
 public:
  static constexpr int kSliceMs = 10;
  static constexpr int kGapMs = 5;
  static constexpr int kFrameSliceMs = 3;

  // Owned by `window`; replaces the engine's controller.
  static PacedIncubationController* install(QQmlEngine& engine, QQuickWindow& window);
  static PacedIncubationController* of(QQmlEngine* engine);

  void hold();
  void release();
  bool paced() const { return _holds > 0; }

 protected:
  void incubatingObjectCountChanged(int count) override;

 private:
  explicit PacedIncubationController(QQuickWindow& window);
  void _tick();
  void _frame();

  int _holds = 0;
  QTimer _timer;
  QElapsedTimer _sinceFrame;
};

// Paces the incubation while `active` (a page sliding), for the engine it lives in.
//   IncubationPace { active: pager.moving }
class IncubationPace : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
 public:
  explicit IncubationPace(QObject* parent = nullptr) : QObject(parent) {}
  ~IncubationPace() override { setActive(false); }

  bool active() const { return _active; }
  void setActive(bool active);

 Q_SIGNALS:
  void activeChanged();

 private:
  bool _active = false;
  QPointer<PacedIncubationController> _held;
};

// Holds the deletion of the objects it watches while `holding` (a pager moving): a deleteLater
// that comes meanwhile (the view letting go of a page) is carried out once holding has ended
// and the window of the item it belongs to has drawn a frame (or kRestMs later), so a page's
// teardown takes no frame of the move. At most kMaxHeld wait; an older one is deleted when
// another comes.
//   DeletionHold { id: hold; holding: pager.moving }  ...  hold.watch(page)
class DeletionHold : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool holding READ holding WRITE setHolding NOTIFY holdingChanged)
 public:
  static constexpr int kMaxHeld = 4;
  static constexpr int kRestMs = 250;

  explicit DeletionHold(QObject* parent = nullptr) : QObject(parent) {}
  ~DeletionHold() override;

  bool holding() const { return _holding; }
  void setHolding(bool holding);
  Q_INVOKABLE void watch(QObject* object);
  int held() const;

 Q_SIGNALS:
  void holdingChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void _deleteHeld();

  bool _holding = false;
  QList<QPointer<QObject>> _held;
};

}  // namespace quarn
