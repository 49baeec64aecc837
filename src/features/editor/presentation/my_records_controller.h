#pragma once

#include "core/state/holder.h"
#include "features/editor/domain/content_info.h"
#include "record_list_model.h"

#include <QtQml/qqmlregistration.h>
#include <QAbstractItemModel>
#include <QList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class QJSEngine;
class QQmlEngine;

namespace quarn {

class Clock;
class ContentApi;
class RootScope;
class UserInfoController;

// The parts of a MyRecordsState that copyWith may replace; an absent member keeps the value.
struct MyRecordsChanges {
  std::optional<QList<ContentInfo>> records;
  std::optional<bool> loading;
  std::optional<bool> loaded;
  std::optional<bool> pocketOnly;
};

// The signed-in user's own wall.
struct MyRecordsState {
  QList<ContentInfo> records;  // in the service's order
  bool loading = false;
  bool loaded = false;      // a load finished (with or without success) since the last reset
  bool pocketOnly = false;  // only AI-footprint records are asked for

  MyRecordsState copyWith(MyRecordsChanges c) const {
    MyRecordsState next = *this;
    if (c.records) next.records = std::move(*c.records);
    if (c.loading) next.loading = *c.loading;
    if (c.loaded) next.loaded = *c.loaded;
    if (c.pocketOnly) next.pocketOnly = *c.pocketOnly;
    return next;
  }
  bool operator==(const MyRecordsState&) const = default;
};

// The own wall, optionally only the AI-footprint records. A load in flight blocks every other
// load; a filter change or a change of user supersedes it and its answer is dropped.
class MyRecordsController : public Holder<MyRecordsState> {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QAbstractItemModel* records READ records CONSTANT)
  Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
  Q_PROPERTY(bool loaded READ loaded NOTIFY stateChanged)
  Q_PROPERTY(bool pocketOnly READ pocketOnly NOTIFY stateChanged)
  Q_PROPERTY(int count READ count NOTIFY stateChanged)
 public:
  MyRecordsController(ContentApi& api, UserInfoController& user, std::shared_ptr<Clock> clock,
                      QObject* parent = nullptr);
  static MyRecordsController* create(QQmlEngine* engine, QJSEngine*);

  QCoro::Task<> load(bool force = false);
  QCoro::Task<> refresh() { return load(true); }
  // Replaces the record's card data (a ticked check item); an unknown id changes nothing.
  void patchBlockData(const QString& contentId, const Json& blockData);
  // Changes the listed record in place; an unknown id changes nothing.
  void patchRecord(const QString& contentId, const std::function<void(ContentInfo&)>& change);
  QCoro::Task<> setPocketOnly(bool value);

  // QML: the same, started without waiting.
  Q_INVOKABLE void loadWall() { load(); }
  Q_INVOKABLE void refreshWall() { load(true); }
  Q_INVOKABLE void choosePocketOnly(bool value) { setPocketOnly(value); }

  QAbstractItemModel* records() { return &_model; }
  bool loading() const { return state().loading; }
  bool loaded() const { return state().loaded; }
  bool pocketOnly() const { return state().pocketOnly; }
  int count() const { return int(state().records.size()); }

 private:
  ContentApi& _api;
  UserInfoController& _user;
  quint64 _generation = 0;  // raised by a filter change and a change of user
  RecordListModel _model;
};

MyRecordsController& myRecordsProvider(RootScope& scope);

}  // namespace quarn
