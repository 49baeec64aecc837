#pragma once

#include "features/partner/partner_pulse_controller.h"

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QQmlParserStatus>

namespace quarn {

class RootScope;

// The partner notices for the bell and its sheet, keyed by notice key and changed in place.
class PartnerNoticesModel : public QAbstractListModel, public QQmlParserStatus {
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

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  int count() const { return int(_rows.size()); }
  int unread() const;

  // The text after the name: " replied to you", " posted a new record", "'s record has n new comments".
  static QString suffixOf(const PartnerNotice& n, bool chinese);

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

 private:
  RootScope* _scope = nullptr;
  QList<PartnerNotice> _rows;
};

}  // namespace quarn
