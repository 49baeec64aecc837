#pragma once

#include "shared/models/keyed_list_model.h"

#include <QDateTime>
#include <QQmlEngine>
#include <QQmlParserStatus>

#include <memory>

namespace quarn {

class ClockTimer;
class RootScope;

struct MemberStripRow {
  QString key;
  QString authorId;
  QString authorName;
  QString avatarUrl;
  bool selected = false;
  bool glowing = false;
  bool today = false;
  bool operator==(const MemberStripRow&) const = default;
};

// The member strip: one avatar per feed record whose author is not the system author, in feed
// order, keyed by record id, with the selected ring, the activity glow and today's dot. A glow
// ends at its time: the map is read again at the earliest end on the scope's clock.
class MemberStripModel : public KeyedListModel<MemberStripRow>, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_PROPERTY(QString emptyText READ emptyText NOTIFY emptyTextChanged)
 public:
  enum Role {
    RecordIdRole = Qt::UserRole + 1,
    AuthorIdRole,
    AuthorNameRole,
    AuthorAvatarRole,
    SelectedRole,
    GlowingRole,
    TodayRole
  };

  explicit MemberStripModel(QObject* parent = nullptr);
  explicit MemberStripModel(RootScope& scope, QObject* parent = nullptr);
  ~MemberStripModel() override;

  void classBegin() override {}
  void componentComplete() override;

  QHash<int, QByteArray> roleNames() const override;

  // "" while there are avatars; else "Loading…" while the feed loads, or the empty text.
  QString emptyText() const;
  // A tap on an avatar: selects its author and loads the record read-only; nothing for the
  // member already selected.
  Q_INVOKABLE void tap(int row);

 Q_SIGNALS:
  void emptyTextChanged();

 protected:
  QString keyOf(const MemberStripRow& row) const override { return row.key; }
  QVariant roleData(const MemberStripRow& row, int role) const override;

 private:
  void _bind(RootScope& scope);
  void _rebuild();

  RootScope* _scope = nullptr;
  std::unique_ptr<ClockTimer> _glowEnd;
  QString _emptyText;
};

}  // namespace quarn
