#pragma once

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

// QCoro::waitFor never returns when the task throws: catch inside the awaited coroutine.
template <typename T>
QCoro::Task<void> captureOutcome(QCoro::Task<T> task, std::optional<T>* value, std::exception_ptr* error) {
  try {
    *value = co_await std::move(task);
  } catch (...) {
    *error = std::current_exception();
  }
}

// Runs `task` to completion; rethrows what it threw.
template <typename T>
T await(QCoro::Task<T> task) {
  std::optional<T> value;
  std::exception_ptr error;
  QCoro::waitFor(captureOutcome(std::move(task), &value, &error));
  if (error) std::rethrow_exception(error);
  return std::move(*value);
}

inline QCoro::Task<void> captureVoid(QCoro::Task<void> task, std::exception_ptr* error) {
  try {
    co_await std::move(task);
  } catch (...) {
    *error = std::current_exception();
  }
}

inline void await(QCoro::Task<void> task) {
  std::exception_ptr error;
  QCoro::waitFor(captureVoid(std::move(task), &error));
  if (error) std::rethrow_exception(error);
}

inline CallOutcome runCall(QCoro::Task<nlohmann::ordered_json> task) {
  try {
    return {await(std::move(task)), std::nullopt};
  } catch (const ApiException& e) {
    return {std::nullopt, e};
  }
}

}  // namespace quarn::test
