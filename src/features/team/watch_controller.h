#pragma once

#include "core/state/holder.h"
#include "member_list_model.h"
#include "watch_state.h"

#include <QtQml/qqmlregistration.h>
#include <QAbstractItemModel>
#include <QStringList>
#include <QVariantList>

#include <qcoro/qcorotask.h>

class QJSEngine;
class QQmlEngine;

namespace quarn {

class RootScope;
class TeamApi;
class TeamCapabilities;
class UserInfoController;

// What the main screen watches: the personal view or one space with its members, the chosen
// member and the space's member groups.
class WatchController : public Holder<WatchState> {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(bool isTeamType READ isTeamType NOTIFY stateChanged)
  Q_PROPERTY(QString teamId READ teamId NOTIFY stateChanged)
  Q_PROPERTY(QString teamName READ teamName NOTIFY stateChanged)
  Q_PROPERTY(QString selectedUserId READ selectedUserId NOTIFY stateChanged)
  Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
  Q_PROPERTY(QAbstractItemModel* members READ members CONSTANT)
  // [{"id", "name"}] in the service's order.
  Q_PROPERTY(QVariantList groups READ groups NOTIFY stateChanged)
 public:
  WatchController(TeamApi& api, TeamCapabilities& capabilities, UserInfoController& user,
                  QObject* parent = nullptr);
  static WatchController* create(QQmlEngine* engine, QJSEngine*);

  // Watches the space; completes when its members are in, the groups follow.
  QCoro::Task<> changeTeam(VirtualTeamInfoObject entry);
  Q_INVOKABLE void selectUser(const QString& userId);
  Q_INVOKABLE void selectPersonal();
  Q_INVOKABLE QStringList groupMemberIds(const QString& groupId) const;

  bool isTeamType() const { return state().isTeamType; }
  QString teamId() const { return state().virtualInfoObject ? state().virtualInfoObject->id : QString(); }
  QString teamName() const { return state().virtualInfoObject ? state().virtualInfoObject->name : QString(); }
  QString selectedUserId() const { return state().selectedUserId; }
  bool loading() const { return state().loadingStatus == WatchStatus::loading; }
  // True while the main screen shows a space other than `spaceId`: a late forced reload of
  // `spaceId`'s feed would then replace the feed of the space on screen.
  bool showsAnotherSpace(const QString& spaceId) const { return isTeamType() && teamId() != spaceId; }
  QAbstractItemModel* members() { return &_model; }
  QVariantList groups() const;

 private:
  QCoro::Task<> _loadGroups(QString teamId, quint64 generation);

  TeamApi& _api;
  TeamCapabilities& _capabilities;
  quint64 _generation = 0;  // raised by every change of space or view
  MemberListModel _model;
};

WatchController& watchProvider(RootScope& scope);

}  // namespace quarn
