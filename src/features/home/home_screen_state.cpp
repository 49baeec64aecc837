/*
 * Runs the home screen's start-up and decides whether the main page sits on the flip's front face.
 * Binding to a scope comes first, since start() does nothing without one. The loads then run as a
 * chain of coroutines: the joined spaces are awaited before a current space is picked from them.
 * Separately, the animation preference is watched, and each change is passed on to the bindings.
 */
#include "home_screen_state.h"

#include "core/state/root_scope.h"
#include "features/comment/comment_controller.h"
#include "features/comment/comment_seen_controller.h"
#include "features/editor/presentation/activity_pulse_controller.h"
#include "features/editor/presentation/my_records_controller.h"
#include "features/editor/presentation/publish_controller.h"
#include "features/editor/presentation/publish_progress.h"
#include "features/editor/presentation/space_feed_controller.h"
#include "features/editor/presentation/today_controller.h"
#include "features/home/page_flip_builder_state.h"
#include "features/partner/partner_pulse_controller.h"
#include "features/preferences/preferences_controller.h"
#include "features/team/team_api.h"
#include "features/team/virtual_controller.h"
#include "features/team/watch_controller.h"
#include "features/user/user_info_controller.h"

#include <QLoggingCategory>
#include <QPointer>

namespace quarn {

namespace {
Q_LOGGING_CATEGORY(lcHome, "home")
}  // namespace

HomeScreenState::HomeScreenState(RootScope& scope, QObject* parent) : QObject(parent) {
  _bind(scope);
}

void HomeScreenState::componentComplete() {
  if (RootScope* scope = RootScope::of(qmlEngine(this))) _bind(*scope);
  start();
}

void HomeScreenState::_bind(RootScope& scope) {
  // Binds once, so componentComplete() after the scope constructor does not add a second watch.
  if (_scope) return;
  _scope = &scope;
  preferencesProvider(scope).watch(
      this, [](const UserPreferences& p) { return p.isSwitchEffect; }, [this](bool) { _onSwitchEffect(); });
  // Bindings read the value before the scope was known (false): they read it again now.
  Q_EMIT switchEffectChanged();
}

void HomeScreenState::setFlipState(PageFlipBuilderState* flip) {
  if (_flip == flip) return;
  _flip = flip;
  Q_EMIT flipStateChanged();
  // mainPageOnFace depends on the flip as well but notifies through this signal, so it has to be
  // sent here too.
  Q_EMIT switchEffectChanged();
}

void HomeScreenState::_onSwitchEffect() {
  // Off while the comment face is up: the main page comes back to the front, on the screen.
  if (!switchEffect() && _flip) _flip->showFront();
  Q_EMIT switchEffectChanged();
}

bool HomeScreenState::switchEffect() const {
  return _scope && preferencesProvider(*_scope).state().isSwitchEffect;
}

void HomeScreenState::start() {
  // Without a scope _started stays false, so a later call can still run the loads.
  if (_started || !_scope) return;
  _started = true;
  startUp();
}

QCoro::Task<void> HomeScreenState::startUp() {
  // The object may be destroyed while a load is awaited; the guarded pointer is checked after the
  // await, before members are used again.
  QPointer<HomeScreenState> self(this);
  RootScope& scope = *_scope;
  // Not awaited: the user's data loads alongside the spaces.
  userInfoProvider(scope).fetch();
  // Awaited because _selectSpace() looks the space up in the joined list.
  co_await virtualProvider(scope).fetch();
  if (!self) co_return;
  todayProvider(scope).fetch();
  co_await _enterCurrentSpace();
}

QCoro::Task<void> HomeScreenState::_enterCurrentSpace() {
  QPointer<HomeScreenState> self(this);
  RootScope& scope = *_scope;
  TeamApi& api = teamApiProvider(scope);
  const QString saved = co_await api.currentTeamIdSnapshot();
  if (!self) co_return;
  // The saved space is entered first, without waiting for the service's answer.
  if (!saved.isEmpty()) _selectSpace(saved);
  // The watched state after step 3: a later change by the user wins over the service's answer.
  const WatchState chosen = watchProvider(scope).state();
  try {
    const QString answered = co_await api.getCurrentTeamId();
    if (!self) co_return;
    // An empty answer, or the space already tried, changes nothing.
    if (answered.isEmpty() || answered == saved) co_return;
    const WatchState now = watchProvider(scope).state();
    // If the view type or the watched space differs from the earlier copy, somebody has switched
    // during the request, and the answer is dropped.
    if (now.isTeamType != chosen.isTeamType || now.virtualInfoObject != chosen.virtualInfoObject) co_return;
    _selectSpace(answered);
  } catch (const std::exception& e) {
    qCWarning(lcHome).noquote() << QStringLiteral("[home] 进入当前空间失败,留在个人记录: ") +
                                       QString::fromUtf8(e.what());
  }
}

// An id that is not among the joined spaces leaves both the selection and the watched view as they
// were.
void HomeScreenState::_selectSpace(const QString& spaceId) {
  RootScope& scope = *_scope;
  const VirtualState& joined = virtualProvider(scope).state();
  for (const VirtualTeamInfoObject& entry : joined.virtualObjectList) {
    if (entry.id != spaceId) continue;
    // A copy, because entry refers into the state of the very holder that select() is called on.
    const VirtualTeamInfoObject chosen = entry;
    virtualProvider(scope).select(chosen.id);
    watchProvider(scope).changeTeam(chosen);
    return;
  }
}

}  // namespace quarn
