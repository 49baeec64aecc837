#pragma once

#include "shared/models/file_info.h"
#include "shared/util/json_reader.h"

#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <optional>

namespace quarn {

// A space with its capability flags.
struct Team {
  QString id;
  QString name;
  FileInfo avatar;
  QString city;
  qint64 size = 0;
  int permissions = 0;
  int disabled = 0;
  int identifyStatus = 0;
  int teamType = 0;
  bool showRealName = false;
  std::optional<QDateTime> createdTime;
  // Capabilities.
  bool topicEnabled = false;        // shared matters
  bool goalEnabled = true;          // goals may be set
  QString cardsDisabled;            // the disabled card types as a JSON list in text form
  bool aiFootprintEnabled = false;  // the AI footprint card is offered
  bool postAdminOnly = false;       // only admins may post
  QStringList adminIds;
  int visibility = 0;  // 1 lets records in the space be visible to everyone

  // A present value of the wrong kind in a carried key throws JsonReadError.
  static Team fromJson(const Json& json);
  // The carried keys; the capability keys are not written.
  Json toJson() const;
  // True when `userId` may post here (always, unless posting is for admins only).
  bool canPost(const QString& userId) const { return !postAdminOnly || adminIds.contains(userId); }

  bool operator==(const Team&) const = default;
};

}  // namespace quarn

Q_DECLARE_METATYPE(quarn::Team)
