/*
 * Maps a joined space to its key and to the roles a QML delegate binds.
 */
#pragma once

#include "shared/models/keyed_list_model.h"
#include "virtual_state.h"

namespace quarn {

// The joined spaces, keyed by space id.
class SpaceListModel final : public KeyedListModel<VirtualTeamInfoObject> {
 public:
  // Numbering starts above Qt::UserRole, so these roles cannot clash with Qt's own.
  enum Role { IdRole = Qt::UserRole + 1, NameRole, AvatarRole };
  using KeyedListModel::KeyedListModel;

  QHash<int, QByteArray> roleNames() const override {
    return {{IdRole, "spaceId"}, {NameRole, "name"}, {AvatarRole, "avatar"}};
  }

 protected:
  QString keyOf(const VirtualTeamInfoObject& item) const override { return item.id; }
  QVariant roleData(const VirtualTeamInfoObject& item, int role) const override {
    switch (role) {
      case Qt::DisplayRole:
      case NameRole:
        return item.name;
      case IdRole:
        return item.id;
      case AvatarRole:
        return QVariant::fromValue(item.avatar);
      // An unknown role gives an invalid QVariant, which Qt views take as no data.
      default:
        return {};
    }
  }
};

}  // namespace quarn
