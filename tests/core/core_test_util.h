#pragma once

#include "await_task.h"

#include "core/http/api_exception.h"

#include <QByteArray>
#include <QDateTime>

#include <qcoro/qcorotask.h>
#include <nlohmann/json.hpp>

#include <optional>

namespace quarn::test {

// A three-part token whose payload holds `exp` (seconds since the epoch), unpadded Base64Url.
inline QString makeJwt(qint64 exp, const QByteArray& marker = "t") {
  const auto part = [](const QByteArray& raw) {
    return raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
  };
  const QByteArray payload =
      QByteArray::fromStdString(nlohmann::ordered_json{{"exp", exp}, {"m", marker.toStdString()}}.dump());
  return QString::fromLatin1(part("{\"alg\":\"HS256\"}") + '.' + part(payload) + '.' + part("sig-" + marker));
}

// The outcome of one service call run to completion.
struct CallOutcome {
  std::optional<nlohmann::ordered_json> json;
  std::optional<ApiException> error;
};

inline CallOutcome runCall(QCoro::Task<nlohmann::ordered_json> task) {
  try {
    return {await(std::move(task)), std::nullopt};
  } catch (const ApiException& e) {
    return {std::nullopt, e};
  }
}

}  // namespace quarn::test
