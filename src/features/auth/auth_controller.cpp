#include "features/auth/auth_controller.h"

#include "core/http/http_providers.h"
#include "core/state/qml_scope.h"
#include "core/state/root_scope.h"
#include "core/storage/account_prefs.h"
#include "core/storage/snapshot_store.h"
#include "core/ws/ws_client.h"
#include "features/auth/auth_api.h"
#include "features/user/user_info_controller.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>

namespace quarn {

Q_LOGGING_CATEGORY(lcAuth, "quarn.auth")

namespace {

QString describe(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const ApiException& e) {
    return e.toString();
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("unknown error");
  }
}

}  // namespace

AuthController::AuthController(RootScope& scope) : _scope(scope), _api(authApiProvider(scope)) {
  // The stored tokens are read right after the holder is built, as a task of its own: the reads
  // start here, so the keyring answers while the rest of the start-up runs; the state follows
  // once the event loop turns.
  _startUpRead.emplace(_readTokens());
  QTimer::singleShot(0, this, [this] {
    QCoro::Task<StoredTokens> reading = std::move(*_startUpRead);
    _startUpRead.reset();
    _applyTokens(std::move(reading), true);
  });
}

AuthController* AuthController::create(QQmlEngine* engine, QJSEngine*) {
  return qmlFromScope(engine, authControllerProvider);
}

QString AuthController::qrCardOf(const AuthState& s) {
  if (s.qrLoginStatus == 1 && s.qrLinkId) return QStringLiteral("code");
  if (s.qrLoginStatus == 2) return QStringLiteral("scanned");
  if (s.qrLoginStatus == 0 && s.qrStatus == UserLoginQrStatus::failure) return QStringLiteral("expired");
  return QStringLiteral("spinner");
}

QString AuthController::qrHintOf(const AuthState& s) {
  if (s.qrLoginStatus == 2) return QStringLiteral("confirm");
  if (s.qrStatus == UserLoginQrStatus::failure) return QStringLiteral("validity");
  return QStringLiteral("scan");
}

QCoro::Task<void> AuthController::loadToken() {
  return _applyTokens(_readTokens(), false);
}

QCoro::Task<AuthController::StoredTokens> AuthController::_readTokens() {
  AuthStorage& storage = authStorageProvider(_scope);
  // The three reads are asked for at once. The user id decides nothing here; when signed in,
  // waiting for it too (one more answer of the store, a few milliseconds) puts it in the store's
  // memory copy before the home screen is built, so the snapshots that screen shows after its
  // first frame open at once instead of after a round trip to the platform's store.
  QCoro::Task<std::optional<QString>> access = storage.readAccess();
  QCoro::Task<std::optional<QString>> refresh = storage.readRefresh();
  QCoro::Task<QString> userId = signedInUserId(storage);
  StoredTokens tokens;
  tokens.access = co_await std::move(access);
  // Signed in, the home screen opens its WebSocket while it is built.
  if (tokens.access && !tokens.access->isEmpty()) WsClient::prepareInBackground();
  tokens.refresh = co_await std::move(refresh);
  if (tokens.signedIn()) co_await std::move(userId);
  co_return tokens;
}

QCoro::Task<void> AuthController::_applyTokens(QCoro::Task<StoredTokens> reading, bool startUp) {
  QPointer<AuthController> self(this);
  UserLoginStatus status = UserLoginStatus::inputPhone;
  try {
    const StoredTokens tokens = co_await std::move(reading);
    if (!self) co_return;
    // What the start-up read found is older than a load, sign-in or sign-out that decided since.
    if (startUp && userLoginStatus() != UserLoginStatus::initial) co_return;
    if (tokens.signedIn()) status = UserLoginStatus::main;
  } catch (...) {
    if (!self || (startUp && userLoginStatus() != UserLoginStatus::initial)) co_return;
    qCWarning(lcAuth).noquote() << QStringLiteral("[auth] 读取本地令牌失败: ") +
                                       describe(std::current_exception());
  }
  setState(state().copyWith({.userLoginStatus = status}));
}

void AuthController::resetQrStatus() {
  AuthState next = state();
  next.qrLoginStatus = 0;
  next.qrStatus = UserLoginQrStatus::initial;
  next.qrLinkId.reset();
  next.userAvatar.reset();
  next.qrSaveFailed = false;
  setState(std::move(next));
}

QCoro::Task<void> AuthController::startQrSession(QString deviceId, QString deviceName) {
  QPointer<AuthController> self(this);
  setState(state().copyWith({.qrStatus = UserLoginQrStatus::loading}));
  try {
    const QrSessionResult session = co_await _api.createQrSession(deviceId, deviceName);
    if (!self) co_return;
    setState(state().copyWith(
        {.qrLinkId = session.qrLoginId, .qrLoginStatus = 1, .qrStatus = UserLoginQrStatus::success}));
    co_await _pollQr(session.qrLoginId);
  } catch (...) {
    if (!self) co_return;
    qCWarning(lcAuth).noquote() << QStringLiteral("[auth] 获取登录二维码失败: ") +
                                       describe(std::current_exception());
    setState(state().copyWith({.qrLoginStatus = 0, .qrStatus = UserLoginQrStatus::failure}));
  }
}

QCoro::Task<void> AuthController::_pollQr(QString qrLoginId) {
  QPointer<AuthController> self(this);
  // Only the loop of the code on screen may change the state: a newer QR login or a sign-out
  // replaces the id, and this loop ends at its next look.
  const auto concerned = [&] { return self && state().qrLinkId == qrLoginId; };
  Clock& clock = *_scope.platform().clock;
  for (int attempt = 0; attempt < kMaxPolls; ++attempt) {
    co_await clock.sleep(kPollInterval);
    if (!concerned()) co_return;
    std::optional<QrPollResult> answer;
    try {
      answer = co_await _api.pollQrSession(qrLoginId);
    } catch (...) {
      // A failed poll is ignored; the next attempt follows.
    }
    if (!concerned()) co_return;
    if (!answer) continue;

    switch (answer->status) {
      case 2:
        setState(state().copyWith(
            {.qrLoginStatus = 2,
             .userAvatar = answer->userInfo ? std::optional(answer->userInfo->avatar) : std::nullopt}));
        break;
      case 3: {
        // A confirmation without both tokens cannot sign in: treated as unreadable.
        if (!answer->accessToken || answer->accessToken->isEmpty() || !answer->refreshToken) break;
        const std::optional<QString> userId =
            answer->userInfo ? std::optional(answer->userInfo->id) : std::nullopt;
        std::exception_ptr unsaved;
        try {
          co_await authStorageProvider(_scope).writeTokens(*answer->accessToken, *answer->refreshToken,
                                                           userId);
        } catch (...) {
          unsaved = std::current_exception();
        }
        if (!self) co_return;
        if (unsaved) {
          // Signed in on the service but not here: the screen says why instead of "expired".
          qCWarning(lcAuth).noquote() << QStringLiteral("[auth] 保存登录令牌失败: ") + describe(unsaved);
          setState(state().copyWith(
              {.qrLoginStatus = 0, .qrStatus = UserLoginQrStatus::failure, .qrSaveFailed = true}));
          co_return;
        }
        qCInfo(lcAuth).noquote() << QStringLiteral("[auth] 扫码登录已确认");
        setState(state().copyWith(
            {.qrLoginStatus = 3, .userInfo = answer->userInfo, .userLoginStatus = UserLoginStatus::main}));
        co_return;
      }
      case 4:
        setState(state().copyWith({.qrLoginStatus = 4}));
        co_return;
      default:
        break;
    }
  }
  // The code counts as expired.
  setState(state().copyWith({.qrLoginStatus = 0, .qrStatus = UserLoginQrStatus::failure}));
}

QCoro::Task<bool> AuthController::logout() {
  if (_loggingOut) co_return false;
  _loggingOut = true;
  QPointer<AuthController> self(this);
  try {
    // Still signed in here, so the request carries the bearer token.
    co_await _api.signOut();
  } catch (...) {
    qCWarning(lcAuth).noquote() << QStringLiteral("[auth] 登出接口调用失败,仍继续清本地态: ") +
                                       describe(std::current_exception());
  }
  try {
    // The snapshot folder is found through the stored user id: before the tokens go.
    co_await snapshotStoreProvider(_scope).clear();
    co_await authStorageProvider(_scope).clear();
  } catch (...) {
    if (self) _loggingOut = false;
    throw;
  }
  if (!self) co_return true;
  userInfoProvider(_scope).reset();
  AuthState signedOut;
  signedOut.userLoginStatus = UserLoginStatus::inputPhone;
  setState(signedOut);
  _loggingOut = false;
  co_return true;
}

QCoro::Task<void> AuthController::logoutLogged() {
  try {
    co_await logout();
  } catch (const std::exception& e) {
    qCWarning(lcAuth).noquote() << QStringLiteral("[auth] 退出登录失败: ") + QString::fromUtf8(e.what());
  }
}

void AuthController::logoutInBackground() {
  logoutLogged();
}

AuthController& authControllerProvider(RootScope& scope) {
  return scope.provide<AuthController>([&] { return new AuthController(scope); });
}

}  // namespace quarn
