/*
 * Builds the error's printable text once, at construction, and turns a caught error into a
 * sentence for the user by looking up the "reason" of its stored answer.
 */
#include "core/http/api_exception.h"

#include "core/http/reason_texts.h"

namespace quarn {

ApiException::ApiException(int code, QString message, std::optional<int> status,
                           std::optional<QString> errKey)
    : code(code), message(std::move(message)), status(status), errKey(std::move(errKey)) {
  // Kept as a member because what() hands out a pointer into it; later changes to the public
  // fields don't reach it.
  _what = toString().toStdString();
}

QString ApiException::toString() const {
  const QString statusText = status ? QString::number(*status) : QStringLiteral("null");
  const QString keyText = errKey ? *errKey : QStringLiteral("null");
  // The last three values go in together, so a "%2" inside the message stays as it is.
  return QStringLiteral("ApiException(code=%1, status=%2, errKey=%3): %4")
      .arg(code)
      .arg(statusText, keyText, message);
}

const char* ApiException::what() const noexcept {
  return _what.c_str();
}

QString httpErrMsg(const std::exception& error, const QString& fallback) {
  const auto* api = dynamic_cast<const ApiException*>(&error);
  if (!api || !api->responseBody || !api->responseBody->is_object()) return fallback;
  const auto it = api->responseBody->find("reason");
  if (it == api->responseBody->end() || !it->is_string()) return fallback;
  return localizedReason(QString::fromStdString(it->get<std::string>())).value_or(fallback);
}

QString httpErrMsg(const std::exception_ptr& error, const QString& fallback) {
  if (!error) return fallback;
  try {
    // Rethrowing gives access to the held exception; catching by reference keeps its dynamic type
    // for the cast in the other overload.
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return httpErrMsg(e, fallback);
  } catch (...) {
    return fallback;
  }
}

}  // namespace quarn
