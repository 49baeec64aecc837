#pragma once

#include "core/state/holder.h"
#include "record_list_model.h"
#include "space_feed_state.h"

#include <QtQml/qqmlregistration.h>
#include <QAbstractItemModel>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class QJSEngine;
class QQmlEngine;

namespace quarn {

class Clock;
class ContentApi;
class RootScope;
class UserInfoController;

// The space feed: the latest record of each member, shown from the saved snapshot until the
// service answers. Only the newest load's answer lands, and never one asked for by another user.
class SpaceFeedController : public Holder<SpaceFeedState> {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QAbstractItemModel* items READ items CONSTANT)
  Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
  Q_PROPERTY(QString teamId READ teamId NOTIFY stateChanged)
  Q_PROPERTY(int count READ count NOTIFY stateChanged)
 public:
  SpaceFeedController(ContentApi& api, UserInfoController& user, std::shared_ptr<Clock> clock,
                      QObject* parent = nullptr);
  static SpaceFeedController* create(QQmlEngine* engine, QJSEngine*);

  // Loads the feed of the space (and group) unless it is already shown and `force` is false.
  // Completes when the service has answered or failed; a failure keeps what is shown.
  QCoro::Task<> load(QString teamId, std::optional<QString> groupId = std::nullopt, bool force = false);
  // Raises the record's comment count by one (at most 2^30); an unknown id changes nothing.
  Q_INVOKABLE void patchCommentCount(const QString& contentId);
  // Replaces the record's card data (a ticked check item); an unknown id changes nothing.
  void patchBlockData(const QString& contentId, const Json& blockData);
  // Changes the listed record in place; an unknown id changes nothing.
  void patchRecord(const QString& contentId, const std::function<void(ContentInfo&)>& change);
  // QML: starts a load without waiting; an empty group id means the whole space.
  Q_INVOKABLE void reload(const QString& teamId, const QString& groupId, bool force);

  // One record per author: the first of each non-empty author in order.
  static QList<ContentInfo> _dedupeLatestPerUser(const QList<ContentInfo>& list);
  bool isToday(const ContentInfo& record) const { return SpaceFeedState::isToday(record, *_clock); }

  QAbstractItemModel* items() { return &_model; }
  bool loading() const { return state().loading; }
  QString teamId() const { return state().teamId; }
  int count() const { return int(state().items.size()); }

 private:
  QCoro::Task<> _hydrateFromSnapshot(QString teamId, quint64 generation);

  ContentApi& _api;
  std::shared_ptr<Clock> _clock;
  quint64 _generation = 0;  // raised by every load that runs and by a change of user
  RecordListModel _model;
};

SpaceFeedController& spaceFeedProvider(RootScope& scope);

}  // namespace quarn
