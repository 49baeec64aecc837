#pragma once

// A client scope over the loopback fake with a signed-in user, for the list holders.
#include "../records/service_fixture.h"
#include "core/http/http_client.h"
#include "features/user/user_info_controller.h"

#include <QAbstractItemModelTester>

#include <memory>

namespace quarn::test {

inline const QString kApi = QStringLiteral("/api/v1");

struct ListsFixture : ServiceFixture {
  std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;

  explicit ListsFixture(const QString& userId = QStringLiteral("1001")) : ServiceFixture(userId) {
    fake.on("GET", kApi + "/probe", [](const FakeRequest&) { return FakeResponse::ok(Json::object()); });
    signIn(userId);
  }

  // One request through the client after the test released a held answer: that answer was
  // written first, so it has been handled by the time this one returns.
  void roundTrip() { await(authHttpProvider(*scope).get(QStringLiteral("/probe"))); }

  // The signed-in user becomes `userId` (as a fetch of "/user/me" after a sign-in makes it).
  void signIn(const QString& userId) {
    fake.on("GET", kApi + "/user/me", [userId](const FakeRequest&) {
      return FakeResponse::ok(Json{{"id", userId.toStdString()}, {"name", ("User " + userId).toStdString()}});
    });
    await(userInfoProvider(*scope).fetch());
  }
  void signOut() { userInfoProvider(*scope).reset(); }

  void check(QAbstractItemModel* model) {
    testers.push_back(std::make_unique<QAbstractItemModelTester>(
        model, QAbstractItemModelTester::FailureReportingMode::Fatal));
  }
};

// Runs `task` without waiting; `*done` turns true when it has finished (also by throwing).
inline std::shared_ptr<bool> start(QCoro::Task<> task) {
  auto done = std::make_shared<bool>(false);
  [](QCoro::Task<> t, std::shared_ptr<bool> flag) -> QCoro::Task<> {
    try {
      co_await std::move(t);
    } catch (...) {
    }
    *flag = true;
  }(std::move(task), done);
  return done;
}

// A record as the service sends it.
inline Json recordJson(const QString& id, const QString& userId,
                       const QString& created = "2026-12-16T08:00:00Z", int comments = 0) {
  return Json{{"id", id.toStdString()},
              {"user_id", userId.toStdString()},
              {"content", ("text of " + id).toStdString()},
              {"comment_count", comments},
              {"created_time", created.toStdString()}};
}

inline Json recordList(const QList<std::pair<QString, QString>>& idAndAuthor) {
  Json list = Json::array();
  for (const auto& [id, user] : idAndAuthor) list.push_back(recordJson(id, user));
  return Json{{"contents", list}};
}

// The values of one role down a model's rows.
inline QStringList column(const QAbstractItemModel* model, const QByteArray& role) {
  const int key = model->roleNames().key(role, -1);
  QStringList values;
  for (int row = 0; row < model->rowCount(); ++row) values << model->index(row, 0).data(key).toString();
  return values;
}

}  // namespace quarn::test
