/*
 * Holds the flag that says a new record is being composed, and starts composing in one step. The
 * flag lives once per scope, is shared with QML as a singleton, and drops whenever the signed-in
 * user changes.
 */
#include "composing_controller.h"

#include "core/state/qml_scope.h"
#include "core/state/root_scope.h"
#include "features/user/user_id_watch.h"
#include "publish_controller.h"

namespace quarn {

ComposingController::ComposingController(UserInfoController& user, QObject* parent) : Holder(false, parent) {
  // The next account never lands in the previous one's composing view.
  onUserIdChanged(user, this, [this] { stop(); });
}

ComposingController* ComposingController::create(QQmlEngine* engine, QJSEngine*) {
  return qmlFromScope(engine, composingProvider);
}

ComposingController& composingProvider(RootScope& scope) {
  return scope.provide<ComposingController>([&] { return new ComposingController(userInfoProvider(scope)); });
}

PublishController& startComposing(RootScope& scope, bool inSpace) {
  PublishController& draft = publishProvider(scope);
  // The draft is made fresh before the flag goes up, so whoever reacts to the flag finds the new
  // draft and not the previous text.
  draft.startCompose(inSpace);
  composingProvider(scope).start();
  return draft;
}

}  // namespace quarn
