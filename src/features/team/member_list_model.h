/*
 * Tells the keyed list model which field of a member is its key and which value answers each role;
 * QML reaches the values by the names from roleNames.
 */
#pragma once

#include "shared/models/keyed_list_model.h"
#include "watch_state.h"

namespace quarn {

// The watched space's members, keyed by user id.
class MemberListModel final : public KeyedListModel<UserDto> {
 public:
  enum Role { UserIdRole = Qt::UserRole + 1, DisplayNameRole, AvatarRole };
  using KeyedListModel::KeyedListModel;

  QHash<int, QByteArray> roleNames() const override {
    return {{UserIdRole, "userId"}, {DisplayNameRole, "displayName"}, {AvatarRole, "avatar"}};
  }

 protected:
  QString keyOf(const UserDto& item) const override { return item.id; }
  QVariant roleData(const UserDto& item, int role) const override {
    switch (role) {
      // The display role answers with the name too, so a view that knows no custom role still
      // shows it.
      case Qt::DisplayRole:
      case DisplayNameRole:
        return item.displayName;
      case UserIdRole:
        return item.id;
      case AvatarRole:
        return QVariant::fromValue(item.avatar);
      default:
        return {};
    }
  }
};

}  // namespace quarn
