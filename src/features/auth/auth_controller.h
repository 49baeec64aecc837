#pragma once

#include "core/state/holder.h"
#include "features/auth/auth_state.h"

#include <QQmlEngine>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

namespace quarn {

class AuthApi;
class RootScope;

// The login state: signed in or out, and the progress of a QR sign-in.
class AuthController : public Holder<AuthState> {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  // QML cannot name lower-case enum values: it reads these instead.
  Q_PROPERTY(bool signedIn READ signedIn NOTIFY stateChanged)
  Q_PROPERTY(bool signedOut READ signedOut NOTIFY stateChanged)
  Q_PROPERTY(int qrLoginStatus READ qrLoginStatus NOTIFY stateChanged)
  Q_PROPERTY(QString qrLinkId READ qrLinkIdText NOTIFY stateChanged)
  Q_PROPERTY(bool qrFailed READ qrFailed NOTIFY stateChanged)
  Q_PROPERTY(QString userAvatarUrl READ userAvatarUrl NOTIFY stateChanged)
  // What the sign-in card shows: "code", "scanned", "expired" or "spinner".
  Q_PROPERTY(QString qrCard READ qrCard NOTIFY stateChanged)
  // Which hint the sign-in screen shows: "confirm", "validity" or "scan".
  Q_PROPERTY(QString qrHint READ qrHint NOTIFY stateChanged)
  // The expired card stands for a sign-in that could not be stored on this machine.
  Q_PROPERTY(bool qrSaveFailed READ qrSaveFailed NOTIFY stateChanged)
 public:
  static constexpr std::chrono::milliseconds kPollInterval{2000};
  static constexpr int kMaxPolls = 150;

  explicit AuthController(RootScope& scope);
  static AuthController* create(QQmlEngine* engine, QJSEngine*);

  UserLoginStatus userLoginStatus() const { return state().userLoginStatus; }
  bool signedIn() const { return userLoginStatus() == UserLoginStatus::main; }
  bool signedOut() const { return userLoginStatus() == UserLoginStatus::inputPhone; }
  int qrLoginStatus() const { return state().qrLoginStatus; }
  QString qrLinkIdText() const { return state().qrLinkId.value_or(QString()); }
  bool qrFailed() const { return state().qrStatus == UserLoginQrStatus::failure; }
  QString userAvatarUrl() const { return state().userAvatar ? state().userAvatar->url() : QString(); }
  QString qrCard() const { return qrCardOf(state()); }
  QString qrHint() const { return qrHintOf(state()); }
  bool qrSaveFailed() const { return state().qrSaveFailed; }
  static QString qrCardOf(const AuthState& s);
  static QString qrHintOf(const AuthState& s);

  // Reads the stored tokens and decides between signed in and signed out (no request is made).
  QCoro::Task<void> loadToken();
  // Requests a QR login id and polls it every 2 s, at most 150 times; completes when polling ends.
  QCoro::Task<void> startQrSession(QString deviceId, QString deviceName);
  // Back to no QR login: status 0, request initial, no id, no avatar.
  Q_INVOKABLE void resetQrStatus();
  // Single-flight sign-out; false when one is already running. A failure to clear the local
  // snapshots or tokens goes to the caller and leaves the login state unchanged.
  QCoro::Task<bool> logout();
  // The sign-out of the tray, the settings and the unauthorized signal: a failure is logged,
  // never thrown. The settings await it (their button is busy meanwhile); the others do not.
  QCoro::Task<void> logoutLogged();
  void logoutInBackground();

 private:
  struct StoredTokens {
    std::optional<QString> access;
    std::optional<QString> refresh;
    // An empty refresh token counts as present; the tokens are not validated here.
    bool signedIn() const { return access && !access->isEmpty() && refresh; }
  };
  // Both tokens and, when they sign in, the user id, read side by side.
  QCoro::Task<StoredTokens> _readTokens();
  // Sets signed in or out from what `reading` found; the start-up read only while nothing has
  // decided yet.
  QCoro::Task<void> _applyTokens(QCoro::Task<StoredTokens> reading, bool startUp);
  QCoro::Task<void> _pollQr(QString qrLoginId);

  RootScope& _scope;
  AuthApi& _api;
  // The read started with the holder, until the start-up load takes it.
  std::optional<QCoro::Task<StoredTokens>> _startUpRead;
  bool _loggingOut = false;
};

AuthController& authControllerProvider(RootScope& scope);

}  // namespace quarn
