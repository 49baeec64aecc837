#include "features/auth/auth_controller.h"

#include "core/state/qml_scope.h"
#include "core/state/root_scope.h"

namespace quarn {

AuthController::AuthController(RootScope& scope) : _scope(scope) {}

AuthController* AuthController::create(QQmlEngine* engine, QJSEngine*) {
  return qmlFromScope(engine, authControllerProvider);
}

void AuthController::loadToken() {
  AuthState next = state();
  next.userLoginStatus = UserLoginStatus::inputPhone;
  setState(next);
}

QCoro::Task<bool> AuthController::logout() {
  if (_loggingOut) co_return false;
  _loggingOut = true;
  setState(AuthState{UserLoginStatus::inputPhone});
  _loggingOut = false;
  co_return true;
}

AuthController& authControllerProvider(RootScope& scope) {
  return scope.provide<AuthController>([&] { return new AuthController(scope); });
}

}  // namespace quarn
