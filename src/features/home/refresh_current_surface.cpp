/*
 * Picks the one reload that fits the current view, reading login, composing and watch state in
 * that order and stopping at the first that rules a refresh out.
 */
#include "refresh_current_surface.h"

#include "core/state/root_scope.h"
#include "features/auth/auth_controller.h"
#include "features/editor/presentation/activity_pulse_controller.h"
#include "features/editor/presentation/composing_controller.h"
#include "features/editor/presentation/my_records_controller.h"
#include "features/editor/presentation/selected_group_controller.h"
#include "features/editor/presentation/space_feed_controller.h"
#include "features/editor/presentation/today_controller.h"
#include "features/team/virtual_controller.h"
#include "features/team/watch_controller.h"

namespace quarn {

void refreshCurrentSurface(RootScope& scope) {
  if (authControllerProvider(scope).state().userLoginStatus != UserLoginStatus::main) return;
  // A reload must not run under a draft being written.
  if (composingProvider(scope).state()) return;
  const WatchState& watch = watchProvider(scope).state();
  if (!watch.isTeamType) {
    myRecordsProvider(scope).refresh();
    return;
  }
  // A space view may have no space object yet; the id is then empty and nothing is loaded, rather
  // than asking for a feed without a space.
  const QString teamId = watch.virtualInfoObject ? watch.virtualInfoObject->id : QString();
  if (teamId.isEmpty()) return;
  spaceFeedProvider(scope).load(teamId, selectedGroupProvider(scope).state(), true);
}

}  // namespace quarn
