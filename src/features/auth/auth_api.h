#pragma once

#include "features/auth/qr_poll_result.h"
#include "features/auth/qr_session_result.h"

#include <qcoro/qcorotask.h>

namespace quarn {

class HttpClient;
class RootScope;

// The sign-in service client. Every failure, an unreadable answer included, is an ApiException.
class AuthApi {
 public:
  explicit AuthApi(HttpClient& http) : _http(http) {}

  // POST "/auth/qr/create" {"device_id", "device_model"}.
  QCoro::Task<QrSessionResult> createQrSession(QString deviceId, QString deviceName);
  // GET "/auth/qr/poll" ?qr_login_id=…
  QCoro::Task<QrPollResult> pollQrSession(QString qrLoginId);
  // POST "/auth/sign-out" without a body; the answer is not read.
  QCoro::Task<void> signOut();

 private:
  HttpClient& _http;
};

AuthApi& authApiProvider(RootScope& scope);

}  // namespace quarn
