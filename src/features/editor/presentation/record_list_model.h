#pragma once

#include "core/platform/clock.h"
#include "features/editor/domain/content_info.h"
#include "shared/models/keyed_list_model.h"

#include <memory>

namespace quarn {

// Records keyed by record id, with display-ready roles (the space feed and the own wall).
class RecordListModel final : public KeyedListModel<ContentInfo> {
 public:
  enum Role {
    IdRole = Qt::UserRole + 1,
    UserIdRole,
    AuthorNameRole,
    AuthorAvatarRole,
    TitleRole,
    ContentRole,
    BlockTypeRole,
    FileTypeRole,
    FileCountRole,
    CommentCountRole,
    AppreciateCountRole,
    ViewerLikedRole,
    CreatedTimeRole,
    IsTodayRole,
    RecordRole,
  };

  explicit RecordListModel(std::shared_ptr<Clock> clock, QObject* parent = nullptr)
      : KeyedListModel(parent), _clock(std::move(clock)) {}

  QHash<int, QByteArray> roleNames() const override;
  // Re-reads the date-dependent roles (after midnight).
  void refreshDates() { refreshAll(); }

 protected:
  QString keyOf(const ContentInfo& item) const override { return item.id; }
  QVariant roleData(const ContentInfo& item, int role) const override;

 private:
  std::shared_ptr<Clock> _clock;
};

}  // namespace quarn
