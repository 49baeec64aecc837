/*
 * Keeps a view model in step with the draft, the watched space and that space's capabilities.
 * Binding to a scope subscribes to the shared providers once, and every notification then takes
 * one path: move the capability subscription to the current space, run the subclass's refresh,
 * emit changed. The getters read live provider state on each call, and before a scope is bound
 * they return empty values.
 */
#include "compose_view_model.h"

#include "core/state/root_scope.h"
#include "editor_controller.h"
#include "features/team/team_capability.h"
#include "features/team/watch_controller.h"
#include "features/user/user_info_controller.h"
#include "l10n/l10n_bridge.h"
#include "publish_controller.h"

#include <QQmlEngine>

namespace quarn {

ComposeViewModel::ComposeViewModel(QObject* parent) : QObject(parent) {}

ComposeViewModel::ComposeViewModel(RootScope& scope, QObject* parent) : QObject(parent) {
  // From a base constructor the virtual refresh resolves to the empty one in this class. A
  // subclass that needs its override in the first pass has to call bind from its own constructor.
  bind(scope);
}

void ComposeViewModel::componentComplete() {
  if (RootScope* scope = RootScope::of(qmlEngine(this))) bind(*scope);
}

void ComposeViewModel::bind(RootScope& scope) {
  // The first scope wins. A second bind, such as componentComplete after the scope constructor,
  // would otherwise double every subscription.
  if (_scope) return;
  _scope = &scope;
  auto notify = [this] { _notify(); };
  watchProvider(scope).watch(this, [notify](const WatchState&) { notify(); });
  publishProvider(scope).watch(this, [notify](const PublishState&) { notify(); });
  editorControllerProvider(scope).watch(this, [notify](const EditorState&) { notify(); });
  userInfoProvider(scope).watch(this, [notify](const UserInfoState&) { notify(); });
  connect(L10nBridge::instance(), &L10nBridge::changed, this, notify);
  _notify();
}

void ComposeViewModel::_notify() {
  // The capability subscription moves first, so refresh and the changed handlers already work with
  // the new space.
  _followSpace();
  refresh();
  Q_EMIT changed();
}

void ComposeViewModel::_followSpace() {
  const QString id = isTeam() ? spaceId() : QString();
  // Nothing to move while the id is the same and its connection is alive. Without a space there is
  // no connection to expect, so an empty id alone is enough.
  if (id == _capabilitySpace && (_capability || id.isEmpty())) {
    // A use outside any binding: fetches again a space marked stale by a space change.
    if (!id.isEmpty()) teamCapabilityProvider(*_scope).of(id);
    return;
  }
  _capabilitySpace = id;
  // Dropped before the new watch, or the space left behind would keep triggering refreshes.
  disconnect(_capability);
  _capability = {};
  if (!id.isEmpty()) {
    _capability = teamCapabilityProvider(*_scope).of(id).watch(this, [this](const auto&) {
      refresh();
      Q_EMIT changed();
    });
  }
}

bool ComposeViewModel::isTeam() const {
  return _scope && watchProvider(*_scope).state().isTeamType;
}

QString ComposeViewModel::spaceId() const {
  if (!_scope) return {};
  const WatchState& w = watchProvider(*_scope).state();
  return w.virtualInfoObject ? w.virtualInfoObject->id : QString();
}

const TeamCapabilityState* ComposeViewModel::capability() const {
  if (!isTeam()) return nullptr;
  const QString id = spaceId();
  if (id.isEmpty()) return nullptr;
  return &teamCapabilityProvider(*_scope).stateOf(id);
}

const Team* ComposeViewModel::loadedTeam() const {
  const TeamCapabilityState* cap = capability();
  // Points into the capability state, not at a copy, so callers should read it at once and not
  // keep it.
  return cap && cap->team ? &*cap->team : nullptr;
}

QString ComposeViewModel::signedInUserId() const {
  return _scope ? userInfoProvider(*_scope).userId() : QString();
}

}  // namespace quarn
