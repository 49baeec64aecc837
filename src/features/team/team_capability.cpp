/*
 * Fetches the detail of a space and keeps one holder per space id. A holder starts its first fetch
 * on construction; invalidate only marks an id, and the next call of of() for it starts the new
 * fetch. An epoch counter decides which answer may reach the state.
 */
#include "team_capability.h"

#include "core/state/root_scope.h"
#include "team_api.h"

#include <QPointer>

namespace quarn {

TeamCapability::TeamCapability(TeamApi& api, QString teamId, QObject* parent)
    : Holder(TeamCapabilityState{}, parent), _api(api), _teamId(std::move(teamId)) {
  refresh();
}

void TeamCapability::refresh() {
  TeamCapabilityState next = state();
  next.loading = true;
  setState(next);
  // A fetch started earlier now carries an older number: if 1 is still waiting when 2 starts, the
  // answer to 1 is dropped in _fetch.
  _fetch(++_epoch);
}

QCoro::Task<> TeamCapability::_fetch(quint64 epoch) {
  QPointer<TeamCapability> self(this);
  TeamCapabilityState next;
  next.loading = false;
  try {
    next.team = co_await _api.getTeamDetail(_teamId);
  } catch (const std::exception& e) {
    if (!self) co_return;
    // A failed fetch keeps the last known space beside the error.
    next.team = state().team;
    next.error = QString::fromUtf8(e.what());
  }
  // A later refresh supersedes this answer.
  if (!self || epoch != _epoch) co_return;
  setState(std::move(next));
}

TeamCapabilities::TeamCapabilities(TeamApi& api, QObject* parent) : QObject(parent), _api(api) {}

TeamCapability& TeamCapabilities::of(const QString& teamId) {
  if (TeamCapability* existing = _items.value(teamId)) {
    // remove() is true only for a marked id, so one invalidation causes one refresh.
    if (_stale.remove(teamId)) existing->refresh();
    return *existing;
  }
  auto* made = new TeamCapability(_api, teamId, this);
  _items.insert(teamId, made);
  return *made;
}

const TeamCapabilityState& TeamCapabilities::stateOf(const QString& teamId) {
  if (const TeamCapability* existing = _items.value(teamId)) return existing->state();
  return of(teamId).state();  // a new holder has no watchers to notify yet
}

void TeamCapabilities::invalidate(const QString& teamId) {
  if (_items.contains(teamId)) _stale.insert(teamId);
}

TeamCapabilities& teamCapabilityProvider(RootScope& scope) {
  return scope.provide<TeamCapabilities>([&] { return new TeamCapabilities(teamApiProvider(scope)); });
}

}  // namespace quarn
