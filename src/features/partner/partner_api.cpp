/*
 * Fetches partners' latest updates and turns the JSON answer into typed rows. updates awaits the
 * HTTP call and hands the answer to parseUpdates, which is strict about the outer shape but
 * lenient about single rows.
 */
#include "features/partner/partner_api.h"

#include "core/http/http_client.h"
#include "core/state/root_scope.h"
#include "features/editor/data/answer_reader.h"
#include "features/editor/domain/model_json.h"

namespace quarn {

QList<PartnerUpdate> PartnerApi::parseUpdates(const Json& answer) {
  QList<PartnerUpdate> rows;
  // An answer of another shape fails the call: read as "no updates" it would empty the baseline,
  // and the next good answer would announce every partner's latest record as new.
  if (!answer.is_object()) throw JsonReadError(QStringLiteral("updates answer is not an object"));
  const Json* list = jsonread::find(answer, "updates");
  if (!list || !list->is_array()) throw JsonReadError(QStringLiteral("\"updates\" is not a list"));
  // Stands in for a creation time that cannot be read. It is in local time like the parsed ones,
  // and such rows count as very old rather than new.
  const QDateTime epoch = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC).toLocalTime();
  for (const Json& row : *list) {
    if (!row.is_object()) continue;
    PartnerUpdate u;
    u.userId = jsonread::textForm(row, "user_id");
    u.name = jsonread::textForm(row, "name");
    u.contentId = jsonread::textForm(row, "content_id");
    u.teamId = jsonread::textForm(row, "team_id");
    u.snippet = jsonread::textForm(row, "snippet");
    u.commentCount = modeljson::clampToInt(jsonread::numberStrict(row, "comment_count"));
    const std::optional<QDateTime> created = jsonread::date(row, "created_time");
    u.createdTime = created ? created->toLocalTime() : epoch;
    // A row needs both ids to be kept; one without either is dropped and the remaining rows still
    // come through.
    if (u.userId.isEmpty() || u.contentId.isEmpty()) continue;
    rows << u;
  }
  return rows;
}

QCoro::Task<QList<PartnerUpdate>> PartnerApi::updates() {
  const QString path = QStringLiteral("/partner/updates");
  const Json answer = co_await _http.get(path);
  // Parsing runs inside readAnswer, so a shape error is raised where the request path is known. A
  // failed request throws at the await above and never gets here.
  co_return readAnswer(path, [&] { return parseUpdates(answer); });
}

PartnerApi& partnerApiProvider(RootScope& scope) {
  return scope.provide<PartnerApi>([&] { return new PartnerApi(authHttpProvider(scope)); });
}

}  // namespace quarn
