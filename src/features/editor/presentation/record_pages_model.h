#pragma once

#include "features/editor/domain/content_info.h"
#include "shared/models/keyed_list_model.h"

#include <QDateTime>
#include <QQmlEngine>

namespace quarn {

// The pages of a record pager (the space feed by member, the own wall), keyed by record id.
class RecordPagesModel : public KeyedListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the editor body")
 public:
  enum Role {
    RecordIdRole = Qt::UserRole + 1,
    AuthorIdRole,
    AuthorNameRole,
    AuthorAvatarRole,
    TimeTextRole,
    TextRole
  };

  using KeyedListModel::KeyedListModel;

  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : int(_rows.size());
  }
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  void setRecords(const QList<ContentInfo>& records, const QDateTime& now);
  const ContentInfo* recordAt(int row) const;

 private:
  struct Row {
    QString key;
    ContentInfo record;
    QString timeText;
    bool operator==(const Row&) const = default;
  };
  QList<Row> _rows;
};

}  // namespace quarn
