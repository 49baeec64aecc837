#pragma once

#include "core/state/holder.h"
#include "features/auth/auth_state.h"

#include <QQmlEngine>

#include <qcoro/qcorotask.h>

namespace quarn {

class RootScope;

// Login state holder. Stand-in until sign-in lands: it starts signed out and signs out locally.
class AuthController : public Holder<AuthState> {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  // QML cannot name lower-case enum values: it reads these instead.
  Q_PROPERTY(bool signedIn READ signedIn NOTIFY stateChanged)
  Q_PROPERTY(bool signedOut READ signedOut NOTIFY stateChanged)
 public:
  explicit AuthController(RootScope& scope);
  static AuthController* create(QQmlEngine* engine, QJSEngine*);

  UserLoginStatus userLoginStatus() const { return state().userLoginStatus; }
  bool signedIn() const { return userLoginStatus() == UserLoginStatus::main; }
  bool signedOut() const { return userLoginStatus() == UserLoginStatus::inputPhone; }

  // Reads the stored tokens and decides between signed in and signed out.
  Q_INVOKABLE void loadToken();
  // Single-flight sign-out; false when one is already running.
  QCoro::Task<bool> logout();

 private:
  RootScope& _scope;
  bool _loggingOut = false;
};

AuthController& authControllerProvider(RootScope& scope);

}  // namespace quarn
