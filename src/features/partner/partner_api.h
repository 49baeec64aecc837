#pragma once

#include "shared/util/json_reader.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

namespace quarn {

class HttpClient;
class RootScope;

// One row of "/partner/updates": the latest record of one partner.
struct PartnerUpdate {
  QString userId;
  QString name;
  QString contentId;
  QString teamId;
  QString snippet;
  int commentCount = 0;
  QDateTime createdTime;  // local; the epoch when missing or unreadable

  bool operator==(const PartnerUpdate&) const = default;
};

// The partner-updates request.
class PartnerApi {
 public:
  explicit PartnerApi(HttpClient& http) : _http(http) {}

  // Any answer but an object with an "updates" list fails the call (ApiException), as does a
  // "comment_count" that is not a number; rows that are not objects and rows without a user or
  // record are skipped.
  QCoro::Task<QList<PartnerUpdate>> updates();
  static QList<PartnerUpdate> parseUpdates(const Json& answer);

 private:
  HttpClient& _http;
};

PartnerApi& partnerApiProvider(RootScope& scope);

}  // namespace quarn
