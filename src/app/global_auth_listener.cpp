#include "app/global_auth_listener.h"

#include "app/router.h"
#include "core/auth/unauthorized_signal.h"
#include "core/state/root_scope.h"
#include "features/auth/auth_controller.h"

namespace quarn {

GlobalAuthListener::GlobalAuthListener(RootScope& scope, QObject* parent) : QObject(parent) {
  AuthController* auth = &authControllerProvider(scope);
  Router* router = &rootNavKey(scope);

  unauthorizedSignalProvider(scope).listen(
      this, [auth](const UnauthorizedEvent& prev, const UnauthorizedEvent& next) {
        // Signed out already (a request of a session that is gone, the QR sign-in under way):
        // there is no session to end, and a sign-out would reset the QR code.
        if (next.sequence != prev.sequence && auth->signedIn()) auth->logoutInBackground();
      });
  auth->watch(
      this, [](const AuthState& s) { return s.userLoginStatus; },
      [router](UserLoginStatus status) {
        if (!router->navigator()) return;
        if (status == UserLoginStatus::inputPhone) {
          router->go(QStringLiteral("/qrLogin"));
        } else if (status == UserLoginStatus::main && !router->hasPage() &&
                   router->location() == QLatin1String("/splash")) {
          // Signed in from the stored tokens before the start screen was built: on to where it
          // would go, without building it.
          router->go(QStringLiteral("/home"));
        }
      });
}

}  // namespace quarn
