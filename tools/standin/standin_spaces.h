#pragma once

// The stand-in's spaces and their members, shared by the space and record routes.
#include "fake_service.h"

#include <QMap>
#include <QString>
#include <QStringList>

namespace quarn::standin {

struct StandinMember {
  const char* id;
  const char* name;
  const char* nickname;
};

struct StandinSpace {
  quarn::test::Json team;  // the space object with its capability flags
  QStringList members;
  quarn::test::Json groups;  // [{"id", "name", ...}]
  QMap<QString, QStringList> groupMembers;
  QStringList admins;
};

const QList<StandinMember>& standinMembers();
QMap<QString, StandinSpace>& standinSpaces();
// The name and nickname of a member; empty texts for an unknown id.
StandinMember standinMember(const QString& userId);

// The time `hours` before now, as the service writes it.
QString standinHoursAgo(double hours);
// A record by `user` in `team` ("" for the personal wall), made `hours` ago, without files.
quarn::test::Json standinRecord(const char* id, const char* user, const char* team, const QString& content,
                                double hours, int blockType = 0,
                                const quarn::test::Json& blockData = quarn::test::Json::object());

}  // namespace quarn::standin
