#pragma once

#include <QString>

#include <functional>
#include <vector>

namespace quarn {

class RootScope;

// Called once for each comment the service accepted from the comment screen, with the record's
// id: the draft holder and the space feed raise their comment counts through it. The root wires
// PublishController.bumpCommentCount and SpaceFeedController.patchCommentCount here.
class CommentPostedHook {
 public:
  void add(std::function<void(const QString&)> fn) { _fns.push_back(std::move(fn)); }
  void notify(const QString& contentId) const {
    for (const auto& fn : _fns) fn(contentId);
  }

 private:
  std::vector<std::function<void(const QString&)>> _fns;
};

CommentPostedHook& commentPostedHookProvider(RootScope& scope);

}  // namespace quarn
