#pragma once

#include "features/partner/partner_pulse_controller.h"
#include "shared/models/keyed_list_model.h"

#include <QtQml/qqmlregistration.h>
#include <QQmlParserStatus>

namespace quarn {

class RootScope;

// The partner notices for the bell and its sheet, keyed by notice key and changed in place.
class PartnerNoticesModel : public KeyedListModel<PartnerNotice>, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_PROPERTY(int count READ count NOTIFY countsChanged)
  Q_PROPERTY(int unread READ unread NOTIFY countsChanged)
 public:
  enum Role {
    KeyRole = Qt::UserRole + 1,
    UserIdRole,
    NameRole,
    SuffixRole,  // the text after the name, in the language in force
    BoldRole,    // an unread reply to the user
    ReadRole,
    SnippetRole,
  };

  explicit PartnerNoticesModel(QObject* parent = nullptr);

  QHash<int, QByteArray> roleNames() const override;

  int count() const { return int(items().size()); }
  int unread() const;

  // The text after the name: " replied to you", " posted a new record", "'s record has n new comments".
  static QString suffixOf(const PartnerNotice& n, bool chinese);
  // The notice's name; for one without a name the member's name in the watched space, else
  // "User" / "用户".
  QString nameOf(const PartnerNotice& n) const;

  // A tap on a row: false (and an error toast) when the record's space is not joined; otherwise
  // the notice is read, the space and member are shown and, for comments, the record is queued.
  Q_INVOKABLE bool jump(const QString& key);

  void attach(RootScope& scope);
  void sync(const QList<PartnerNotice>& next);

 Q_SIGNALS:
  void countsChanged();

 protected:
  void classBegin() override {}
  void componentComplete() override;
  QString keyOf(const PartnerNotice& n) const override { return n.key(); }
  QVariant roleData(const PartnerNotice& n, int role) const override;

 private:
  RootScope* _scope = nullptr;
};

}  // namespace quarn
