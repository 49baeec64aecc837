/*
 * Watches the window-visible flag and reloads the current surface when the window returns, spaced
 * by the platform clock.
 */
#include "focus_refresh_listener.h"

#include "core/state/root_scope.h"
#include "core/window/window_visible_controller.h"
#include "refresh_current_surface.h"

namespace quarn {

FocusRefreshListenerState::FocusRefreshListenerState(RootScope& scope, QObject* parent) : QObject(parent) {
  _start(scope);
}

void FocusRefreshListenerState::componentComplete() {
  if (RootScope* scope = RootScope::of(qmlEngine(this))) _start(*scope);
}

void FocusRefreshListenerState::_start(RootScope& scope) {
  // The first scope stays, so a second start cannot add another listener.
  if (_scope) return;
  _scope = &scope;
  windowVisibleProvider(scope).listen(this, [this](bool was, bool now) { _onVisible(was, now); });
}

void FocusRefreshListenerState::_onVisible(bool was, bool now) {
  if (was || !now) return;
  const qint64 at = _scope->platform().clock->elapsedMs();
  // A skipped return leaves the time alone: after a refresh at 3000 ms, 12999 is skipped and 13000
  // refreshes.
  if (_lastRefresh && at - *_lastRefresh < kSpacingMs) return;
  _lastRefresh = at;
  refreshCurrentSurface(*_scope);
}

}  // namespace quarn
