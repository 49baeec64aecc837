#pragma once

#include <QtQml/qqmlregistration.h>
#include <QAbstractItemModel>
#include <QObject>
#include <QVariant>

namespace quarn {

// The pager rules of the walls over any list of records with a "record" role (the space feed's
// and the own wall's models): which member a page selects, where a member's page is.
class RecordPaging : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
 public:
  using QObject::QObject;

  // The record (a ContentInfo) at `index`; invalid outside the list.
  Q_INVOKABLE static QVariant recordAt(QAbstractItemModel* model, int index);
  Q_INVOKABLE static QString authorAt(QAbstractItemModel* model, int index);
  Q_INVOKABLE static int indexOfAuthor(QAbstractItemModel* model, const QString& userId);
  // The author page `index` selects: "" outside the list, or when its author is already
  // `selectedUserId`.
  Q_INVOKABLE static QString selectionFor(QAbstractItemModel* model, int index,
                                          const QString& selectedUserId);
};

}  // namespace quarn
