/*
 * Reads the tally of a vote record and casts a vote on it, both on the same path and keyed by the
 * record's content id.
 */
#include "vote_api.h"

#include "answer_reader.h"
#include "core/http/http_client.h"
#include "core/state/root_scope.h"

namespace quarn {

QCoro::Task<VoteTally> VoteApi::tally(QString contentId) {
  const QString path = QLatin1String("/vote");
  const Query query{{QLatin1String("content_id"), contentId}};
  Json answer = co_await _http.get(path, query);
  co_return readAnswer(path, [&] { return VoteTally::fromJson(answer); });
}

QCoro::Task<> VoteApi::cast(QString contentId, QString optionKey) {
  Json body = Json::object();
  body["content_id"] = toStd(contentId);
  body["option_key"] = toStd(optionKey);
  // The answer is dropped, so a caller that wants the new counts has to ask tally again
  // afterwards.
  co_await _http.post(QLatin1String("/vote"), std::move(body));
}

VoteApi& voteApiProvider(RootScope& scope) {
  return scope.provide<VoteApi>([&] { return new VoteApi(authHttpProvider(scope)); });
}

}  // namespace quarn
