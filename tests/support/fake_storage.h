#pragma once

#include "fake_service.h"

#include <QList>

namespace quarn::test {

// Object storage on the fake service: "/oss/upload-url" answers with a PUT address on the same
// server, and every PUT there is kept. `putAnswer` scripts the PUT answers (held, failing, ...).
struct FakeStorage {
  explicit FakeStorage(FakeService& service) : fake(service) {
    fake.on(QStringLiteral("GET"), QStringLiteral("/api/v1/oss/upload-url"), [this](const FakeRequest& r) {
      const std::string key = r.queryValue(QStringLiteral("key")).toStdString();
      return FakeResponse::ok({{"domain", fake.endpoint().toStdString()},
                               {"key", key},
                               {"url", (fake.endpoint() + QStringLiteral("/bucket/")).toStdString() + key}});
    });
    fake.onPrefix(QStringLiteral("PUT"), QStringLiteral("/bucket/"), [this](const FakeRequest& r) {
      puts.append(r);
      return putAnswer ? putAnswer(r) : FakeResponse::raw(200, {}, "text/plain");
    });
  }
  FakeService& fake;
  QList<FakeRequest> puts;
  FakeHandler putAnswer;
};

}  // namespace quarn::test
