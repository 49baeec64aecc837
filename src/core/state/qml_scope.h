#pragma once

#include "core/state/root_scope.h"

#include <QJSEngine>
#include <QQmlEngine>

namespace quarn {

// Hands a scope-owned object to QML as a singleton without giving QML its ownership.
// Use from a singleton's static create():
//   static AuthController* create(QQmlEngine* e, QJSEngine*) { return qmlFromScope(e,
//   authControllerProvider); }
template <typename Provider>
auto* qmlFromScope(QQmlEngine* engine, Provider provider) {
  RootScope* scope = RootScope::of(engine);
  if (!scope) qFatal("QML singleton requested from an engine without a RootScope");
  auto* object = &provider(*scope);
  QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
  return object;
}

}  // namespace quarn
