#pragma once

#include "core/state/holder.h"
#include "space_list_model.h"
#include "virtual_state.h"

#include <QtQml/qqmlregistration.h>
#include <QAbstractItemModel>

#include <qcoro/qcorotask.h>

class QJSEngine;
class QQmlEngine;

namespace quarn {

class RootScope;
class TeamApi;
class UserInfoController;

// The spaces the user has joined, in display order with the current one first: the list saved
// at the last run at once, then the service's answer.
class VirtualController : public Holder<VirtualState> {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QAbstractItemModel* spaces READ spaces CONSTANT)
  Q_PROPERTY(bool hasCurrent READ hasCurrent NOTIFY stateChanged)
  Q_PROPERTY(QString currentId READ currentId NOTIFY stateChanged)
  Q_PROPERTY(QString currentName READ currentName NOTIFY stateChanged)
  Q_PROPERTY(QVariant currentAvatar READ currentAvatar NOTIFY stateChanged)
 public:
  VirtualController(TeamApi& api, UserInfoController& user, QObject* parent = nullptr);
  static VirtualController* create(QQmlEngine* engine, QJSEngine*);

  // The saved list first (until the server list has arrived once), then the server's. Waits for
  // the service unless a saved list is being shown for the first time.
  QCoro::Task<> fetch();
  // Makes the entry with that id current and first; an unknown id changes nothing.
  Q_INVOKABLE void select(const QString& teamId);
  // QML: starts a fetch without waiting.
  Q_INVOKABLE void refresh();

  bool loadedFromServer() const { return _loadedFromServer; }
  QAbstractItemModel* spaces() { return &_model; }
  bool hasCurrent() const { return state().currentVirtualObject.has_value(); }
  QString currentId() const { return hasCurrent() ? state().currentVirtualObject->id : QString(); }
  QString currentName() const { return hasCurrent() ? state().currentVirtualObject->name : QString(); }
  QVariant currentAvatar() const;

 private:
  QCoro::Task<> _refresh(quint64 generation);
  void _apply(const QList<Team>& teams);

  TeamApi& _api;
  bool _loadedFromServer = false;
  quint64 _generation = 0;  // raised when the signed-in user changes
  SpaceListModel _model;
};

VirtualController& virtualProvider(RootScope& scope);

}  // namespace quarn
