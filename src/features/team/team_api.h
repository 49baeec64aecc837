#pragma once

#include <QMap>
#include <QSet>

#include "shared/models/user.h"
#include "team.h"
#include "user_group.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

namespace quarn {

class HttpClient;
class RootScope;
class SnapshotStore;

// The space requests and the "teams" / "current_team" snapshots. Every request failure, and an
// answer of the wrong shape, is an ApiException; the snapshot readers never fail.
class TeamApi {
 public:
  TeamApi(HttpClient& http, SnapshotStore& snapshots);

  // The space with its flags; "admin_info" of the answer supplies "admin_ids".
  QCoro::Task<Team> getTeamDetail(QString teamId);
  // The joined spaces. Without `withCaps` the answer is also kept as the "teams" snapshot.
  QCoro::Task<QList<Team>> listTeams(bool withCaps = false);
  // The space the service last saw the user in; "" when none. A non-empty id is kept as the
  // "current_team" snapshot.
  QCoro::Task<QString> getCurrentTeamId();
  QCoro::Task<QString> currentTeamIdSnapshot();
  // None when the snapshot is missing, empty, not a list, or any entry fails to read.
  QCoro::Task<std::optional<QList<Team>>> listTeamsSnapshot();
  QCoro::Task<QList<UserGroup>> listUserGroups(QString teamId);
  // The member groups of a space with each group's member ids, as the last run loaded them
  // (snapshot "groups_" + space id); none when missing or unreadable.
  struct SavedGroups {
    QList<UserGroup> groups;
    QMap<QString, QSet<QString>> memberIds;
  };
  QCoro::Task<std::optional<SavedGroups>> groupsSnapshot(QString teamId);
  void saveGroupsSnapshot(const QString& teamId, const QList<UserGroup>& groups,
                          const QMap<QString, QSet<QString>>& memberIds);
  QCoro::Task<QStringList> listUserGroupMemberIds(QString groupId);
  QCoro::Task<QList<User>> getMembers(QString teamId);
  // Tells the service which space the user entered.
  QCoro::Task<> touchTeam(QString teamId);

  static Team parseTeamDetail(const Json& answer);
  static QList<Team> parseTeams(const Json& answer);
  static QList<UserGroup> parseUserGroups(const Json& answer);
  static QStringList parseGroupMemberIds(const Json& answer);
  static QList<User> parseMembers(const Json& answer);

 private:
  HttpClient& _http;
  SnapshotStore& _snapshots;
};

TeamApi& teamApiProvider(RootScope& scope);

}  // namespace quarn
