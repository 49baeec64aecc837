#include "composing_controller.h"

#include "core/state/qml_scope.h"
#include "core/state/root_scope.h"

namespace quarn {

ComposingController* ComposingController::create(QQmlEngine* engine, QJSEngine*) {
  return qmlFromScope(engine, composingProvider);
}

ComposingController& composingProvider(RootScope& scope) {
  return scope.provide<ComposingController>([] { return new ComposingController; });
}

}  // namespace quarn
