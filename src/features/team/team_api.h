#pragma once

// Stand-in until the records branch lands the full space client: only the space listing.
#include "features/team/team.h"

#include <QList>

#include <qcoro/qcorotask.h>

namespace quarn {

class HttpClient;
class RootScope;

class TeamApi {
 public:
  explicit TeamApi(HttpClient& http) : _http(http) {}
  // GET "/team/list"; with `withCaps` the query "caps" = "1".
  QCoro::Task<QList<Team>> listTeams(bool withCaps = false);

 private:
  HttpClient& _http;
};

TeamApi& teamApiProvider(RootScope& scope);

}  // namespace quarn
