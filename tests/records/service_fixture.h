#pragma once

// A client scope over the loopback fake service, and a blocking wait for one task.
#include "core/state/root_scope.h"
#include "fake_service.h"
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

namespace detail {
template <typename T>
QCoro::Task<> settle(QCoro::Task<T> task, std::optional<T>& value, std::exception_ptr& error,
                     QEventLoop& loop, bool& done) {
  try {
    value = co_await std::move(task);
  } catch (...) {
    error = std::current_exception();
  }
  done = true;
  loop.quit();
}
inline QCoro::Task<> settleVoid(QCoro::Task<> task, std::exception_ptr& error, QEventLoop& loop, bool& done) {
  try {
    co_await std::move(task);
  } catch (...) {
    error = std::current_exception();
  }
  done = true;
  loop.quit();
}
inline void spin(QEventLoop& loop, const bool& done) {
  if (done) return;
  QTimer::singleShot(20000, &loop, [&loop] { loop.exit(1); });
  if (loop.exec() != 0) qFatal("task did not finish within 20 s");
}
}  // namespace detail

// Runs the task to its end in a nested event loop; rethrows its error.
template <typename T>
T await(QCoro::Task<T> task) {
  QEventLoop loop;
  std::optional<T> value;
  std::exception_ptr error;
  bool done = false;
  detail::settle(std::move(task), value, error, loop, done);
  detail::spin(loop, done);
  if (error) std::rethrow_exception(error);
  return std::move(*value);
}

inline void await(QCoro::Task<> task) {
  QEventLoop loop;
  std::exception_ptr error;
  bool done = false;
  detail::settleVoid(std::move(task), error, loop, done);
  detail::spin(loop, done);
  if (error) std::rethrow_exception(error);
}

// JSON written with single quotes (moc cannot read raw string literals).
inline Json js(const char* text) {
  return Json::parse(QByteArray(text).replace('\'', '"').toStdString());
}

// The keys of a request's query, in the order sent.
inline QStringList queryKeys(const FakeRequest& r) {
  QStringList keys;
  for (const QString& pair : r.rawQuery.split(u'&', Qt::SkipEmptyParts)) keys << pair.section(u'=', 0, 0);
  return keys;
}

}  // namespace quarn::test
