/*
 * Keeps three preference flags in step between the local state, the service and the signed-in
 * account. A change shows locally at once and joins a queue that a single running _drain() sends;
 * a failed write is logged and the local value stays. fetch() merges the service's answer with the
 * flags touched while it ran. Both coroutines compare account numbers after a wait, to tell that
 * their work belongs to an earlier sign-in.
 */
#include "features/preferences/preferences_controller.h"

#include "core/http/api_exception.h"
#include "core/http/http_providers.h"
#include "core/state/qml_scope.h"
#include "core/state/root_scope.h"
#include "features/auth/auth_controller.h"
#include "features/user/user_api.h"
#include "shared/util/shared_result.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>

#include <qcoro/qcorofuture.h>

namespace quarn {

namespace {

Q_LOGGING_CATEGORY(lcPreferences, "preferences")

QString describe(const std::exception_ptr& error) {
  // Rethrown to sort the error by type, so it must hold an exception. ApiException comes first to
  // keep its own text.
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

QString failureLine(PreferencesController::Flag flag) {
  switch (flag) {
    case PreferencesController::Flag::alwaysOnTop:
      return QStringLiteral("[preferences] 落库 isAlwaysOnTop 失败(本地已乐观更新): ");
    case PreferencesController::Flag::closeInHide:
      return QStringLiteral("[preferences] 落库 isCloseInHide 失败(本地已乐观更新): ");
    case PreferencesController::Flag::switchEffect:
      break;
  }
  // switchEffect leaves the switch and is answered here, so each path returns a value; the helpers
  // below follow the same pattern.
  return QStringLiteral("[preferences] 落库 isSwitchEffect 失败(本地已乐观更新): ");
}

const char* nameOf(PreferencesController::Flag flag) {
  switch (flag) {
    case PreferencesController::Flag::alwaysOnTop:
      return "isAlwaysOnTop";
    case PreferencesController::Flag::closeInHide:
      return "isCloseInHide";
    case PreferencesController::Flag::switchEffect:
      break;
  }
  return "isSwitchEffect";
}

// The argument's position picks the flag, and std::nullopt marks the ones that stay as they are.
UserPreferences withFlag(const UserPreferences& p, PreferencesController::Flag flag, bool value) {
  switch (flag) {
    case PreferencesController::Flag::alwaysOnTop:
      return p.copyWith(value);
    case PreferencesController::Flag::closeInHide:
      return p.copyWith(std::nullopt, value);
    case PreferencesController::Flag::switchEffect:
      break;
  }
  return p.copyWith(std::nullopt, std::nullopt, value);
}

PreferencesUpdate updateOf(PreferencesController::Flag flag, bool value) {
  PreferencesUpdate u;
  switch (flag) {
    case PreferencesController::Flag::alwaysOnTop:
      u.isAlwaysOnTop = value;
      break;
    case PreferencesController::Flag::closeInHide:
      u.isCloseInHide = value;
      break;
    case PreferencesController::Flag::switchEffect:
      u.isSwitchEffect = value;
      break;
  }
  return u;
}

// The merge in fetch() walks this list, so a flag missing here would lose a local change to the
// answer. _touched is indexed by the enum value and must have room for each flag.
constexpr PreferencesController::Flag kFlags[] = {PreferencesController::Flag::alwaysOnTop,
                                                  PreferencesController::Flag::closeInHide,
                                                  PreferencesController::Flag::switchEffect};

}  // namespace

PreferencesController::PreferencesController(UserApi& api, AuthStorage& storage, AuthController& auth,
                                             QObject* parent)
    : Holder(UserPreferences{}, parent), _api(api), _storage(storage) {
  auth.listen(this, [this](const AuthState& prev, const AuthState& next) {
    // Only steps into or out of the main status count; moves between other statuses do nothing.
    const bool was = prev.userLoginStatus == UserLoginStatus::main;
    const bool now = next.userLoginStatus == UserLoginStatus::main;
    if (was && !now) {
      // The next account starts from the defaults, not from this one's choices.
      ++_account;
      // Reset here because the fetch under way will find another account number and return without
      // touching the flag.
      _fetching = false;
      setState(UserPreferences{});
      Q_EMIT accountChanged();
    } else if (!was && now) {
      fetch();
    }
  });
  // Built while already signed in: fetch right after the build.
  if (auth.state().userLoginStatus == UserLoginStatus::main) QTimer::singleShot(0, this, [this] { fetch(); });
}

PreferencesController::~PreferencesController() {
  // Completes the futures that callers of _set() still wait on; their writes are never sent.
  for (PendingWrite& w : _queue) w.done->finish(false);
}

PreferencesController* PreferencesController::create(QQmlEngine* engine, QJSEngine*) {
  return qmlFromScope(engine, preferencesProvider);
}

bool PreferencesController::valueOf(const UserPreferences& p, Flag flag) {
  switch (flag) {
    case Flag::alwaysOnTop:
      return p.isAlwaysOnTop;
    case Flag::closeInHide:
      return p.isCloseInHide;
    case Flag::switchEffect:
      break;
  }
  return p.isSwitchEffect;
}

QCoro::Task<bool> PreferencesController::_hasToken() {
  const std::optional<QString> access = co_await _storage.readAccess();
  co_return access && !access->isEmpty();
}

QCoro::Task<void> PreferencesController::fetch() {
  QPointer<PreferencesController> self(this);
  const quint64 account = _account;
  _fetching = true;
  // Only changes made from here on outrank this fetch's answer.
  for (bool& t : _touched) t = false;
  try {
    const bool signedIn = co_await _hasToken();
    if (!self || account != _account) co_return;
    // Thrown to reach the handler below: no request goes out, the reason is logged and the state
    // stays.
    if (!signedIn) throw std::runtime_error("no stored access token");
    UserPreferences stored = co_await _api.getPreferences();
    // An answer for an account that signed out meanwhile is not the next one's.
    if (!self || account != _account) co_return;
    // Cleared before the state is set, so a change made by a listener is not marked as touched
    // during this fetch.
    _fetching = false;
    // A flag changed meanwhile keeps its local value; the answer fills in the rest.
    for (Flag flag : kFlags) {
      // If closeInHide is set to true during the wait, _touched[1] is marked; an answer of false
      // is then overwritten with true before it becomes the state.
      if (_touched[int(flag)]) stored = withFlag(stored, flag, valueOf(state(), flag));
    }
    setState(std::move(stored));
    Q_EMIT accountChanged();
  } catch (...) {
    if (!self || account != _account) co_return;
    _fetching = false;
    qCWarning(lcPreferences).noquote()
        << QStringLiteral("[preferences] 拉取偏好失败,保持默认值: ") + describe(std::current_exception());
  }
}

QCoro::Task<void> PreferencesController::_set(Flag flag, bool value) {
  if (_fetching) _touched[int(flag)] = true;
  setState(withFlag(state(), flag, value));
  auto done = std::make_shared<SharedResult<bool>>();
  // Taken before done moves into the queue, and before _drain() can finish the write.
  QFuture<bool> finished = done->future();
  _queue.push_back(PendingWrite{flag, value, _account, std::move(done)});
  // A new drain runs up to its first wait right here. One already running finds the new entry when
  // its loop checks the queue again.
  if (!_draining) _drain();
  // Nothing after this wait uses the controller, which may be gone by then.
  co_await finished;
}

QCoro::Task<void> PreferencesController::_drain() {
  QPointer<PreferencesController> self(this);
  _draining = true;
  while (!_queue.empty()) {
    // Copied and removed before any wait, since new changes can join the queue meanwhile.
    PendingWrite write = _queue.front();
    _queue.pop_front();
    bool ok = false;
    // The write was queued before a sign-out: it ends with false and no request is made.
    if (write.account != _account) {
      qCInfo(lcPreferences).noquote() << QStringLiteral("[preferences] 账号已退出,丢弃未发送的写入: ") +
                                             QLatin1String(nameOf(write.flag));
    } else {
      try {
        const bool signedIn = co_await _hasToken();
        if (!self) co_return;
        if (!signedIn) throw std::runtime_error("no stored access token");
        // The sign-out may have come during the token lookup; throwing ends the write as failed
        // instead of sending it under another account.
        if (write.account != _account) throw std::runtime_error("signed out before sending");
        const PreferencesUpdate update = updateOf(write.flag, write.value);
        co_await _api.updatePreferences(update);
        ok = true;
      } catch (...) {
        if (!self) co_return;
        qCWarning(lcPreferences).noquote() << failureLine(write.flag) + describe(std::current_exception());
      }
      if (!self) co_return;
    }
    // Whoever waited in _set() may continue now and queue another change; _draining is still true,
    // so this loop picks it up.
    write.done->finish(ok);
  }
  // No wait lies between the empty check and this line, so no change can slip in unsent.
  _draining = false;
}

void PreferencesController::changeAlwaysOnTop(bool value) {
  // The returned task is dropped, but the coroutine has already started and runs on without it.
  setAlwaysOnTop(value);
}
void PreferencesController::changeCloseInHide(bool value) {
  setCloseInHide(value);
}
void PreferencesController::changeSwitchEffect(bool value) {
  setSwitchEffect(value);
}

PreferencesController& preferencesProvider(RootScope& scope) {
  return scope.provide<PreferencesController>([&] {
    return new PreferencesController(userApiProvider(scope), authStorageProvider(scope),
                                     authControllerProvider(scope));
  });
}

}  // namespace quarn
