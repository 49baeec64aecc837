#pragma once

#include "core/state/holder.h"

#include <QString>

#include <optional>

namespace quarn {

class RootScope;

// A record whose comments the main page should open once it shows the record's space.
class PendingCommentJumpController : public Holder<std::optional<QString>> {
  Q_OBJECT
 public:
  using Holder::Holder;
  void request(const QString& contentId) { setState(contentId); }
  void clear() { setState(std::nullopt); }
};

PendingCommentJumpController& pendingCommentJumpProvider(RootScope& scope);

}  // namespace quarn
