/*
 * Connects the QR sign-in screen to the auth controller. Attaching stores the scope and subscribes
 * to the auth state; from then on a state change can clear the starting flag, restart the QR login
 * or leave the screen. Until attached, startQr does nothing.
 */
#include "features/auth/qr_login_screen_state.h"

#include "app/router.h"
#include "core/config/device_info.h"
#include "core/state/root_scope.h"
#include "features/auth/auth_controller.h"

#include <QLoggingCategory>
#include <QQmlEngine>

namespace quarn {

Q_DECLARE_LOGGING_CATEGORY(lcAuth)

QrLoginScreenState::QrLoginScreenState(QObject* parent) : QObject(parent) {}

QrLoginScreenState::QrLoginScreenState(RootScope& scope, QObject* parent) : QObject(parent) {
  _attach(scope);
}

void QrLoginScreenState::componentComplete() {
  // QML ties the object to its engine only after the constructor has run, so the scope is looked
  // up here.
  RootScope* scope = RootScope::of(qmlEngine(this));
  if (!scope) {
    qCWarning(lcAuth) << "QrLoginScreenState outside a root scope";
    return;
  }
  _attach(*scope);
}

void QrLoginScreenState::_attach(RootScope& scope) {
  _scope = &scope;
  _auth = &authControllerProvider(scope);
  _auth->listen(this,
                [this](const AuthState& previous, const AuthState& next) { _onAuthState(previous, next); });
}

void QrLoginScreenState::startQr() {
  if (!_auth) return;
  // Set before the reset: if that notifies _onAuthState, a drop from 1 or 2 to 0 would otherwise
  // pass its last check and start a second session.
  _setStarting(true);
  _auth->resetQrStatus();
  const DeviceInfoData& device = DeviceInfoUtil::current();
  // Not awaited: the controller catches its own errors and the state tells the rest.
  _auth->startQrSession(device.deviceId, device.deviceName);
}

void QrLoginScreenState::_onAuthState(const AuthState& previous, const AuthState& next) {
  if (next.userLoginStatus == UserLoginStatus::main && next.qrLoginStatus == 3) {
    routerProvider(*_scope).go(QStringLiteral("/home"));
    return;
  }
  if (next.qrLoginStatus == 1) _setStarting(false);
  // Needs a change to 4, so further notifications with the status still at 4 do not restart again.
  if (previous.qrLoginStatus != next.qrLoginStatus && next.qrLoginStatus == 4) {
    startQr();
    return;
  }
  // The login state was reset from outside (a sign-out) while a code was shown or scanned.
  if (!_starting && (previous.qrLoginStatus == 1 || previous.qrLoginStatus == 2) && next.qrLoginStatus == 0 &&
      next.qrStatus == UserLoginQrStatus::initial && !next.qrLinkId)
    startQr();
}

void QrLoginScreenState::_setStarting(bool starting) {
  if (_starting == starting) return;
  _starting = starting;
  Q_EMIT startingChanged();
}

}  // namespace quarn
