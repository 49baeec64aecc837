#pragma once

#include "core/state/holder.h"
#include "features/editor/domain/content_info.h"

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

class QJSEngine;
class QQmlEngine;

namespace quarn {

class ContentApi;
class RootScope;
class UserInfoController;

// One of today's records.
struct MemoInformationHolder {
  ContentInfo content;
  bool operator==(const MemoInformationHolder&) const = default;
};

// The user's records of today; after the first fetch at least one holder (a blank record on a
// day without records).
struct TodayState {
  QList<MemoInformationHolder> todayList;
  QString selectedId;  // the first record's id, "" for the blank holder

  TodayState copyWith(QList<MemoInformationHolder> list, QString selected) const {
    return TodayState{std::move(list), std::move(selected)};
  }
  bool operator==(const TodayState&) const = default;
};

class TodayController : public Holder<TodayState> {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString selectedId READ selectedId NOTIFY stateChanged)
  Q_PROPERTY(int count READ count NOTIFY stateChanged)
 public:
  TodayController(ContentApi& api, UserInfoController& user, QObject* parent = nullptr);
  static TodayController* create(QQmlEngine* engine, QJSEngine*);

  // Reloads today's records; a failure is logged and the state stays.
  QCoro::Task<> fetch();
  Q_INVOKABLE void refresh() { fetch(); }

  QString selectedId() const { return state().selectedId; }
  int count() const { return int(state().todayList.size()); }

 private:
  ContentApi& _api;
  quint64 _generation = 0;  // raised by a change of user
};

TodayController& todayProvider(RootScope& scope);

}  // namespace quarn
