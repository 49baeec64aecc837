#pragma once

#include "features/auth/auth_state.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QQmlParserStatus>

namespace quarn {

class AuthController;
class RootScope;

// The working state of the QR sign-in screen: starts QR logins (once after the first frame, on a
// tap on the expired card, and when the login state asks for it) and goes to "/home" once the
// login is confirmed. The starting flag guards against a second start while one is requested.
class QrLoginScreenState : public QObject, public QQmlParserStatus {
  Q_OBJECT
  QML_ELEMENT
  Q_INTERFACES(QQmlParserStatus)
  Q_PROPERTY(bool starting READ starting NOTIFY startingChanged)
 public:
  explicit QrLoginScreenState(QObject* parent = nullptr);
  // Outside QML: follows `scope` at once.
  explicit QrLoginScreenState(RootScope& scope, QObject* parent = nullptr);

  bool starting() const { return _starting; }

  // Resets the QR login and starts a new one with this device's id and name (not awaited).
  Q_INVOKABLE void startQr();

  void classBegin() override {}
  void componentComplete() override;

 Q_SIGNALS:
  void startingChanged();

 private:
  void _attach(RootScope& scope);
  void _onAuthState(const AuthState& previous, const AuthState& next);
  void _setStarting(bool starting);

  RootScope* _scope = nullptr;
  AuthController* _auth = nullptr;
  bool _starting = false;
};

}  // namespace quarn
