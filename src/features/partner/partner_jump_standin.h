#pragma once

// Stand-in for the member-group filter (`selectedGroupProvider`) until the member strip lands:
// the notices sheet's jump clears the filter through this call, which the root wires to
// selectedGroupProvider. Unwired, it does nothing.
#include <functional>

namespace quarn {

class RootScope;

struct SelectedGroupStandin {
  std::function<void()> clearGroup = [] {};
};

SelectedGroupStandin& selectedGroupStandinProvider(RootScope& scope);

}  // namespace quarn
