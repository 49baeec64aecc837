#pragma once

#include "core/state/holder.h"
#include "features/preferences/user_preferences.h"

#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <deque>
#include <memory>

class QJSEngine;
class QQmlEngine;

namespace quarn {

class AuthController;
class AuthStorage;
class RootScope;
class UserApi;
template <typename T>
class SharedResult;

// The signed-in user's preferences: the defaults first, then the stored values (fetched at each
// sign-in), then each change made here, locally at once and on the service after. A sign-out
// puts the defaults back, so the next account never sees the previous one's choices.
//
// Requests go out only while an access token is stored (otherwise they would end in a 401 that
// signs the user out). Writes are sent one after another in the order of the changes, and a write
// still waiting when its account signs out is dropped.
class PreferencesController : public Holder<UserPreferences> {
  Q_OBJECT
  QML_NAMED_ELEMENT(Preferences)
  QML_SINGLETON
  Q_PROPERTY(bool isAlwaysOnTop READ isAlwaysOnTop NOTIFY stateChanged)
  Q_PROPERTY(bool isCloseInHide READ isCloseInHide NOTIFY stateChanged)
  Q_PROPERTY(bool isSwitchEffect READ isSwitchEffect NOTIFY stateChanged)
 public:
  enum class Flag { alwaysOnTop, closeInHide, switchEffect };

  // Starts from the defaults; fetches right after the build when signed in already, else when
  // a user signs in.
  PreferencesController(UserApi& api, AuthStorage& storage, AuthController& auth, QObject* parent = nullptr);
  ~PreferencesController() override;
  static PreferencesController* create(QQmlEngine* engine, QJSEngine*);

  bool isAlwaysOnTop() const { return state().isAlwaysOnTop; }
  bool isCloseInHide() const { return state().isCloseInHide; }
  bool isSwitchEffect() const { return state().isSwitchEffect; }

  // Loads the stored preferences; a failure is logged and the state stays. A flag changed while
  // the answer was on its way keeps its local value.
  QCoro::Task<void> fetch();
  // Each changes one flag at once and completes when its write finished, failed or was dropped.
  QCoro::Task<void> setAlwaysOnTop(bool value) { return _set(Flag::alwaysOnTop, value); }
  QCoro::Task<void> setCloseInHide(bool value) { return _set(Flag::closeInHide, value); }
  QCoro::Task<void> setSwitchEffect(bool value) { return _set(Flag::switchEffect, value); }
  QCoro::Task<void> set(Flag flag, bool value) { return _set(flag, value); }

  // QML: the same changes, not awaited.
  Q_INVOKABLE void changeAlwaysOnTop(bool value);
  Q_INVOKABLE void changeCloseInHide(bool value);
  Q_INVOKABLE void changeSwitchEffect(bool value);

  static bool valueOf(const UserPreferences& p, Flag flag);

 Q_SIGNALS:
  // The state now holds another account's values: a fetch's answer, or the defaults after a
  // sign-out (the window follows them both ways, not only towards "on top").
  void accountChanged();

 private:
  struct PendingWrite {
    Flag flag;
    bool value;
    quint64 account;
    std::shared_ptr<SharedResult<bool>> done;
  };

  QCoro::Task<void> _set(Flag flag, bool value);
  QCoro::Task<void> _drain();
  QCoro::Task<bool> _hasToken();

  UserApi& _api;
  AuthStorage& _storage;
  std::deque<PendingWrite> _queue;
  bool _draining = false;
  // Raised at every sign-out: writes queued under an older number are dropped.
  quint64 _account = 0;
  // Flags changed since the running fetch was sent.
  bool _fetching = false;
  bool _touched[3] = {false, false, false};
};

PreferencesController& preferencesProvider(RootScope& scope);

}  // namespace quarn
