/*
 * Declares a list model whose rows pair a record with a unique key and a time text fixed when
 * setRecords runs.
 */
#pragma once

#include "features/editor/domain/content_info.h"
#include "shared/models/keyed_list_model.h"

#include <QDateTime>
#include <QQmlEngine>

namespace quarn {

struct RecordPageRow {
  // The record's id, or a variant with "#" added when the id is empty or already taken.
  QString key;
  ContentInfo record;
  // Computed from the `now` given to setRecords, so it ages until the next call.
  QString timeText;
  bool operator==(const RecordPageRow&) const = default;
};

// The pages of a record pager (the space feed by member, the own wall), keyed by record id.
class RecordPagesModel : public KeyedListModel<RecordPageRow> {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the editor body")
  Q_PROPERTY(int count READ count NOTIFY countChanged)
 public:
  enum Role {
    // Starts above Qt::UserRole to stay clear of Qt's built-in roles.
    RecordIdRole = Qt::UserRole + 1,
    AuthorIdRole,
    AuthorNameRole,
    AuthorAvatarRole,
    TimeTextRole,
    TextRole,
    RecordRole
  };

  explicit RecordPagesModel(QObject* parent = nullptr);

  QHash<int, QByteArray> roleNames() const override;

  void setRecords(const QList<ContentInfo>& records, const QDateTime& now);
  const ContentInfo* recordAt(int row) const;
  int count() const { return rowCount(); }

 Q_SIGNALS:
  void countChanged();

 protected:
  QString keyOf(const RecordPageRow& row) const override { return row.key; }
  QVariant roleData(const RecordPageRow& row, int role) const override;

 private:
};

}  // namespace quarn
