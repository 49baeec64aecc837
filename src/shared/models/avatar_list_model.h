#pragma once

#include "file_info.h"
#include "keyed_list_model.h"

namespace quarn {

// A keyed list of entries shown with a name and an avatar (spaces, members), keyed by `Id`.
// The role names are the view's: "spaceId"/"name" for spaces, "userId"/"displayName" for members.
template <typename T, QString T::*Id, QString T::*Name, FileInfo T::*Avatar>
class AvatarListModel : public KeyedListModel<T> {
 public:
  enum Role { IdRole = Qt::UserRole + 1, NameRole, AvatarRole };

  AvatarListModel(QByteArray idRole, QByteArray nameRole, QObject* parent)
      : KeyedListModel<T>(parent), _idRole(std::move(idRole)), _nameRole(std::move(nameRole)) {}

  QHash<int, QByteArray> roleNames() const override {
    return {{IdRole, _idRole}, {NameRole, _nameRole}, {AvatarRole, "avatar"}};
  }

 protected:
  QString keyOf(const T& item) const override { return item.*Id; }
  QVariant roleData(const T& item, int role) const override {
    switch (role) {
      case Qt::DisplayRole:
      case NameRole:
        return item.*Name;
      case IdRole:
        return item.*Id;
      case AvatarRole:
        return QVariant::fromValue(item.*Avatar);
      default:
        return {};
    }
  }

 private:
  QByteArray _idRole;
  QByteArray _nameRole;
};

}  // namespace quarn
