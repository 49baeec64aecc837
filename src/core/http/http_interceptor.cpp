/*
 * Stores request headers under case-insensitive names and supplies pass-through stages, so an
 * interceptor overrides just the stages it needs.
 */
#include "core/http/http_interceptor.h"

namespace quarn {

void HttpRequest::setHeader(const QByteArray& name, const QByteArray& value) {
  for (auto& [k, v] : headers) {
    if (k.compare(name, Qt::CaseInsensitive) == 0) {
      // Overwriting in place matters for replays: the renewed bearer token replaces the old one
      // instead of being sent beside it.
      v = value;
      return;
    }
  }
  headers.append({name, value});
}

std::optional<QByteArray> HttpRequest::header(const QByteArray& name) const {
  for (const auto& [k, v] : headers) {
    if (k.compare(name, Qt::CaseInsensitive) == 0) return v;
  }
  return std::nullopt;
}

QCoro::Task<void> HttpInterceptor::onRequest(HttpRequestPtr) {
  co_return;
}

QCoro::Task<HttpResponse> HttpInterceptor::onResponse(HttpRequestPtr, HttpResponse response) {
  co_return response;
}

QCoro::Task<HttpFailure> HttpInterceptor::onError(HttpFailure failure) {
  co_return failure;
}

}  // namespace quarn
