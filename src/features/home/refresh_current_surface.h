#pragma once

namespace quarn {

class RootScope;

// Reloads what the main page shows: the own wall in the personal view, else the watched space's
// feed with the selected group (forced). Only while signed in and not composing; nothing is
// awaited.
void refreshCurrentSurface(RootScope& scope);

}  // namespace quarn
