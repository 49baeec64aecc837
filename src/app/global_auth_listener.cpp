#include "app/global_auth_listener.h"

#include "app/router.h"
#include "core/auth/unauthorized_signal.h"
#include "core/state/root_scope.h"
#include "features/auth/auth_controller.h"

#include <QLoggingCategory>

#include <qcoro/qcorotask.h>

namespace quarn {

Q_LOGGING_CATEGORY(lcAuthListener, "quarn.auth.listener")

namespace {
QCoro::Task<void> signOut(AuthController* auth) {
  // A refused call (a sign-out already running) is the login state's own answer.
  try {
    co_await auth->logout();
  } catch (const std::exception& e) {
    qCWarning(lcAuthListener).noquote()
        << QStringLiteral("[auth] 退出登录失败: ") + QString::fromUtf8(e.what());
  }
}
}  // namespace

GlobalAuthListener::GlobalAuthListener(RootScope& scope, QObject* parent) : QObject(parent) {
  AuthController* auth = &authControllerProvider(scope);
  Router* router = &rootNavKey(scope);

  unauthorizedSignalProvider(scope).listen(
      this, [auth](const UnauthorizedEvent& prev, const UnauthorizedEvent& next) {
        if (next.sequence != prev.sequence) signOut(auth);
      });
  auth->watch(
      this, [](const AuthState& s) { return s.userLoginStatus; },
      [router](UserLoginStatus status) {
        if (status == UserLoginStatus::inputPhone && router->navigator())
          router->go(QStringLiteral("/qrLogin"));
      });
}

}  // namespace quarn
