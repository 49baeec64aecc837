#pragma once

#include "core/state/holder.h"
#include "features/editor/domain/content_info.h"

#include <QHash>
#include <QMap>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace quarn {

class ContentApi;
class RecordListEvents;
class RootScope;
class ToastUtil;
class UserInfoController;

// What the views changed of one record while they wait for the service, and what waits.
struct RecordLocal {
  std::optional<bool> liked;
  std::optional<int> count;
  bool busy = false;    // a like, an unlike or a deletion is under way
  bool saving = false;  // a check-item save is under way
  bool operator==(const RecordLocal&) const = default;
};

struct RecordActionsState {
  QMap<QString, RecordLocal> records;  // by record id
  bool operator==(const RecordActionsState&) const = default;
};

// The record actions shared by every page that shows a record: like and unlike, deletion,
// ticking a check item. The local values and busy flags live here per record id, so a page
// rebuilt for the same record keeps them and cannot send a second request. The liked flag and
// count live while a page shows the record: when the last one turns to another record or goes
// away (and no request of the record runs) they are dropped, and the record's own values show
// again; a confirmed like is written into the listed record. Everything is dropped (and late
// answers ignored) when the signed-in user changes. `view` is the page that acted: only its
// toasts depend on it still being shown; the state is always put right.
class RecordActionsController : public Holder<RecordActionsState> {
  Q_OBJECT
 public:
  RecordActionsController(ContentApi& api, ToastUtil& toasts, UserInfoController& user,
                          RecordListEvents& lists, QObject* parent = nullptr);

  bool liked(const ContentInfo& record) const;
  int count(const ContentInfo& record) const;
  bool busy(const QString& recordId) const;
  bool saving(const QString& recordId) const;
  // The signed-in user's id; "" while none is loaded.
  QString userId() const;
  // A page started or stopped showing `recordId`.
  void showing(const QString& recordId);
  void leaving(const QString& recordId);

  QCoro::Task<void> toggleLike(ContentInfo record, QPointer<QObject> view);
  // Deletes after the user confirmed. Its toasts show while `view` or any page shows the record.
  QCoro::Task<void> deleteRecord(ContentInfo record, QPointer<QObject> view);
  // Sets "done" of item `index` of the checklist under `key`; only the author's own lists. A tick
  // made while a save of the same record runs shows at once and is saved after its answer.
  QCoro::Task<void> toggleCheckItem(ContentInfo record, QString key, int index, bool done,
                                    QPointer<QObject> view);

  static QString somethingWrongText();

 private:
  RecordLocal _local(const QString& id) const { return state().records.value(id); }
  void _setLocal(const QString& id, const RecordLocal& local);
  // Drops the liked flag and count of a record no page shows and no request waits for.
  void _dropIfUnseen(const QString& id);

  // One tick of a check item: the list under `key`, its item `index`, the value it had before.
  struct CheckTick {
    std::string key;
    size_t index = 0;
    bool done = false;
    bool was = false;
    QPointer<QObject> view;
  };
  // Ticks `tick` into `data` when its item is a map; false when it is not.
  static bool _applyTick(Json& data, CheckTick& tick);
  QCoro::Task<void> _saveChecks(QString recordId, QString teamId, quint64 epoch);

  ContentApi& _api;
  ToastUtil& _toasts;
  UserInfoController& _user;
  RecordListEvents& _lists;
  QHash<QString, int> _views;  // pages showing each record
  // While a check-item save runs: the card data as shown (the ticks sent and those waiting),
  // the ticks of the save under way and those made meanwhile, sent together after its answer.
  QHash<QString, Json> _checkData;
  QHash<QString, QList<CheckTick>> _checkSending;
  QHash<QString, QList<CheckTick>> _checkQueued;
  quint64 _epoch = 0;  // raised when the signed-in user changes
  QString _userId;
};

RecordActionsController& recordActionsProvider(RootScope& scope);

}  // namespace quarn
