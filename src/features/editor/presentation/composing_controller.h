#pragma once

#include "core/state/holder.h"

#include <QQmlEngine>

namespace quarn {

class RootScope;
class UserInfoController;

// True while a new record is being composed; off again when the signed-in user changes.
class ComposingController : public Holder<bool> {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(bool composing READ composing NOTIFY stateChanged)
 public:
  // No default constructor: QML would build a second, unconnected instance with it.
  explicit ComposingController(UserInfoController& user, QObject* parent = nullptr);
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
