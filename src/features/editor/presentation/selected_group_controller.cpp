#include "selected_group_controller.h"

#include "core/state/qml_scope.h"
#include "core/state/root_scope.h"

namespace quarn {

SelectedGroupController* SelectedGroupController::create(QQmlEngine* engine, QJSEngine*) {
  return qmlFromScope(engine, selectedGroupProvider);
}

SelectedGroupController& selectedGroupProvider(RootScope& scope) {
  return scope.provide<SelectedGroupController>([] { return new SelectedGroupController; });
}

}  // namespace quarn
