#pragma once

#include "await_task.h"

// A client scope over the loopback fake service, and a blocking wait for one task.
#include "core/state/root_scope.h"
#include "fake_service.h"
#include "json_text.h"
#include "test_platform.h"

#include <QEventLoop>
#include <QTimer>
#include <QtTest>

#include <qcoro/qcorotask.h>

#include <exception>
#include <memory>
#include <optional>

namespace quarn::test {

// The service endpoint points at a started fake; a user is signed in so that snapshots are kept.
struct ServiceFixture {
  FakeService fake;
  TestPlatform tp;
  std::unique_ptr<RootScope> scope;

  explicit ServiceFixture(const QString& userId = QStringLiteral("1001")) {
    if (!fake.start()) qFatal("fake service did not start");
    tp.env[QStringLiteral("QUARN_SERVICE_URL")] = fake.endpoint();
    tp.secureStore->values[QStringLiteral("user_id")] = userId;
    tp.secureStore->values[QStringLiteral("access_token")] = QStringLiteral("token-1");
    scope = std::make_unique<RootScope>(tp.platform());
  }

  // The one request made to `path` (full path); fails the test when there is not exactly one.
  FakeRequest only(const QString& path) const {
    const QList<FakeRequest> seen = fake.requestsTo(path);
    if (seen.size() != 1) qFatal("expected one request to %s, saw %d", qPrintable(path), int(seen.size()));
    return seen.first();
  }
};

// The keys of a request's query, in the order sent.
inline QStringList queryKeys(const FakeRequest& r) {
  QStringList keys;
  for (const QString& pair : r.rawQuery.split(u'&', Qt::SkipEmptyParts)) keys << pair.section(u'=', 0, 0);
  return keys;
}

}  // namespace quarn::test
