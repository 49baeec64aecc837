/*
 * QML's create() goes through the same provider as C++ callers, so both ask the scope for the
 * flag, which is built as false.
 */
#include "core/window/window_parked.h"

#include "core/state/qml_scope.h"
#include "core/state/root_scope.h"

namespace quarn {

WindowParked* WindowParked::create(QQmlEngine* engine, QJSEngine*) {
  return qmlFromScope(engine, windowParkedProvider);
}

WindowParked& windowParkedProvider(RootScope& scope) {
  return scope.provide<WindowParked>([] { return new WindowParked(nullptr); });
}

}  // namespace quarn
