#include "team_api.h"

#include "core/http/http_client.h"
#include "core/state/root_scope.h"

namespace quarn {

QCoro::Task<QList<Team>> TeamApi::listTeams(bool withCaps) {
  Query query;
  if (withCaps) query.append({QStringLiteral("caps"), QStringLiteral("1")});
  const Json answer = co_await _http.get(QStringLiteral("/team/list"), query);
  if (!answer.is_array()) throw JsonReadError(QStringLiteral("team list: expected a list"));
  QList<Team> teams;
  for (const Json& entry : answer) {
    if (!entry.is_object()) throw JsonReadError(QStringLiteral("team list: an entry is no object"));
    teams.append(Team::fromJson(entry));
  }
  co_return teams;
}

TeamApi& teamApiProvider(RootScope& scope) {
  return scope.provide<TeamApi>([&scope] { return new TeamApi(authHttpProvider(scope)); });
}

}  // namespace quarn
