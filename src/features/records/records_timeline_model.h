#pragma once

#include "features/editor/domain/content_info.h"

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QQmlParserStatus>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

#include <functional>

namespace quarn {

class RootScope;

// The records of one timeline sheet, loaded once when the sheet is first built: the state
// ("loading", "failed", "empty", "ready"), the count and the rows (date, name, preview), keyed
// by record id. The loader is named (`opener`, with `args`), so each sheet adds its own;
// "myPosts" lists the signed-in user's records in the space `args.teamId`.
class RecordsTimelineModel : public QAbstractListModel, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_PROPERTY(QString opener READ opener WRITE setOpener NOTIFY openerChanged)
  Q_PROPERTY(QVariantMap args READ args WRITE setArgs NOTIFY openerChanged)
  Q_PROPERTY(QString status READ status NOTIFY statusChanged)
  Q_PROPERTY(QString countText READ countText NOTIFY statusChanged)
  Q_PROPERTY(QString errorText READ errorText NOTIFY statusChanged)
 public:
  using Loader = std::function<QCoro::Task<QList<ContentInfo>>(RootScope&, QVariantMap)>;
  enum Role { IdRole = Qt::UserRole + 1, DateRole, NameRole, ShowNameRole, PreviewRole };

  explicit RecordsTimelineModel(QObject* parent = nullptr);

  // A named loader for `opener`. The loader must not be a capturing lambda coroutine.
  static void registerOpener(const QString& name, Loader loader);

  QString opener() const { return _opener; }
  void setOpener(const QString& name);
  QVariantMap args() const { return _args; }
  void setArgs(const QVariantMap& args);
  QString status() const { return _status; }
  QString countText() const;
  QString errorText() const;

  // Starts the one load (outside QML: after setting opener and args).
  void start(RootScope& scope);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  void classBegin() override {}
  void componentComplete() override;

 Q_SIGNALS:
  void openerChanged();
  void statusChanged();

 private:
  QCoro::Task<void> _load(RootScope& scope, Loader loader);

  QString _opener;
  QVariantMap _args;
  QString _status = QStringLiteral("loading");
  QString _error;  // the error's localised message; "" for a failure without one
  bool _started = false;
  QList<ContentInfo> _records;
};

}  // namespace quarn
