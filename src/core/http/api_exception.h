#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <exception>
#include <optional>
#include <string>

namespace quarn {

// The one error of every service call. `message` is already localised.
class ApiException : public std::exception {
 public:
  ApiException(int code, QString message, std::optional<int> status = std::nullopt,
               std::optional<QString> errKey = std::nullopt);

  int code;                       // body "code", else the HTTP status; -1 without a usable answer
  QString message;                // localised
  std::optional<int> status;      // the HTTP status when there was an answer
  std::optional<QString> errKey;  // the body's raw "reason"
  // The answer's body when it was a JSON object (what httpErrMsg reads).
  std::optional<nlohmann::ordered_json> responseBody;

  // "ApiException(code=…, status=…, errKey=…): message" (absent values print as "null").
  QString toString() const;
  const char* what() const noexcept override;

 private:
  std::string _what;
};

// The localised reason of a failed request when `error` is a service failure whose answer was a
// JSON object with a known "reason"; otherwise `fallback`.
QString httpErrMsg(const std::exception& error, const QString& fallback);
QString httpErrMsg(const std::exception_ptr& error, const QString& fallback);

}  // namespace quarn
