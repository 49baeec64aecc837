#pragma once

#include "core/state/holder.h"

#include <QQmlEngine>

namespace quarn {

class RootScope;

// True while a new record is being composed.
class ComposingController : public Holder<bool> {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(bool composing READ composing NOTIFY stateChanged)
 public:
  explicit ComposingController(QObject* parent = nullptr) : Holder(false, parent) {}
  static ComposingController* create(QQmlEngine* engine, QJSEngine*);

  bool composing() const { return state(); }
  Q_INVOKABLE void start() { setState(true); }
  Q_INVOKABLE void stop() { setState(false); }
};

ComposingController& composingProvider(RootScope& scope);

class PublishController;
// A fresh draft (`PublishController::startCompose`) with the composing flag on; the draft holder
// is returned for what the caller fills in.
PublishController& startComposing(RootScope& scope, bool inSpace);

}  // namespace quarn
