#pragma once

#include "features/editor/domain/vote_tally.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace quarn {

class HttpClient;
class RootScope;

// The vote of a vote record. Stateless; every failure is an ApiException.
class VoteApi {
 public:
  explicit VoteApi(HttpClient& http) : _http(http) {}

  QCoro::Task<VoteTally> tally(QString contentId);
  QCoro::Task<> cast(QString contentId, QString optionKey);

 private:
  HttpClient& _http;
};

VoteApi& voteApiProvider(RootScope& scope);

}  // namespace quarn
