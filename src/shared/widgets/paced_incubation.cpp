#include "shared/widgets/paced_incubation.h"

#include <QEvent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <utility>

namespace quarn {

PacedIncubationController::PacedIncubationController(QQuickWindow& window) : QObject(&window) {
  _timer.setSingleShot(true);
  connect(&_timer, &QTimer::timeout, this, &PacedIncubationController::_tick);
  // Swaps are reported on the render thread: the slice runs on the UI thread after the frame.
  connect(&window, &QQuickWindow::frameSwapped, this, &PacedIncubationController::_frame,
          Qt::QueuedConnection);
}

PacedIncubationController* PacedIncubationController::install(QQmlEngine& engine, QQuickWindow& window) {
  auto* controller = new PacedIncubationController(window);
  engine.setIncubationController(controller);
  // Objects the window's own controller was building go on being built.
  controller->incubatingObjectCountChanged(controller->incubatingObjectCount());
  return controller;
}

PacedIncubationController* PacedIncubationController::of(QQmlEngine* engine) {
  return engine ? dynamic_cast<PacedIncubationController*>(engine->incubationController()) : nullptr;
}

void PacedIncubationController::hold() {
  ++_holds;
}

void PacedIncubationController::release() {
  if (_holds > 0 && --_holds == 0 && incubatingObjectCount() > 0) _timer.start(0);
}

void PacedIncubationController::incubatingObjectCountChanged(int count) {
  if (count > 0 && !_timer.isActive()) _timer.start(kGapMs);
}

void PacedIncubationController::_tick() {
  if (incubatingObjectCount() == 0) return;
  // While paced the frames drive the incubation; a move that draws nothing for a while
  // (a window hidden mid-move) falls back to the slices between frames.
  if (!paced() || !_sinceFrame.isValid() || _sinceFrame.elapsed() > 4 * kSliceMs) incubateFor(kSliceMs);
  if (incubatingObjectCount() > 0) _timer.start(kGapMs);
}

void PacedIncubationController::_frame() {
  _sinceFrame.start();
  if (paced() && incubatingObjectCount() > 0) incubateFor(kFrameSliceMs);
}

void IncubationPace::setActive(bool active) {
  if (active == _active) return;
  _active = active;
  if (active) {
    _held = PacedIncubationController::of(qmlEngine(this));
    if (_held) _held->hold();
  } else if (_held) {
    _held->release();
    _held = nullptr;
  }
  Q_EMIT activeChanged();
}

DeletionHold::~DeletionHold() {
  _deleteHeld();
}

void DeletionHold::setHolding(bool holding) {
  if (holding == _holding) return;
  _holding = holding;
  if (!holding) {
    // Once the frame of the rest has been drawn (the view that stopped is still at work on its
    // pages now), or soon where no frame comes.
    const auto rest = [this] {
      if (!_holding) _deleteHeld();
    };
    const auto* item = qobject_cast<QQuickItem*>(parent());
    if (QQuickWindow* window = item ? item->window() : nullptr)
      connect(window, &QQuickWindow::frameSwapped, this, rest,
              Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    QTimer::singleShot(kRestMs, this, rest);
  }
  Q_EMIT holdingChanged();
}

void DeletionHold::watch(QObject* object) {
  if (object) object->installEventFilter(this);
}

int DeletionHold::held() const {
  return int(
      std::count_if(_held.begin(), _held.end(), [](const QPointer<QObject>& o) { return !o.isNull(); }));
}

bool DeletionHold::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::DeferredDelete || !_holding) return QObject::eventFilter(watched, event);
  _held.removeIf([](const QPointer<QObject>& o) { return o.isNull(); });
  if (!_held.contains(watched)) _held << watched;
  if (_held.size() > kMaxHeld) delete _held.takeFirst().data();
  return true;
}

void DeletionHold::_deleteHeld() {
  for (const QPointer<QObject>& object : std::exchange(_held, {})) delete object.data();
}

}  // namespace quarn
