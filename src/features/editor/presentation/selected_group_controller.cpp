/*
 * Ties the group choice to the signed-in user and provides the controller through the root scope,
 * to C++ and QML alike.
 */
#include "selected_group_controller.h"

#include "core/state/qml_scope.h"
#include "core/state/root_scope.h"
#include "features/user/user_id_watch.h"

namespace quarn {

SelectedGroupController::SelectedGroupController(UserInfoController& user, QObject* parent)
    : Holder(std::nullopt, parent) {
  // A group id chosen by the previous user must not narrow the next user's feed.
  onUserIdChanged(user, this, [this] { set(std::nullopt); });
}

SelectedGroupController* SelectedGroupController::create(QQmlEngine* engine, QJSEngine*) {
  return qmlFromScope(engine, selectedGroupProvider);
}

SelectedGroupController& selectedGroupProvider(RootScope& scope) {
  return scope.provide<SelectedGroupController>(
      [&] { return new SelectedGroupController(userInfoProvider(scope)); });
}

}  // namespace quarn
