#pragma once

// A signed-in scope over the loopback fake service with a small data set for the home screen:
// two spaces (A with three members and a group, B with one), records in each, today's records.
#include "../records/service_fixture.h"
#include "features/auth/auth_controller.h"

#include <QDir>
#include <QFile>
#include <QtTest>

namespace quarn::test {

inline const QString kApi = QStringLiteral("/api/v1");

struct HomeFixture : ServiceFixture {
  Json teams = Json::array({{{"id", "A"}, {"name", "Crew"}}, {{"id", "B"}, {"name", "Band"}}});
  Json current = Json{{"team_id", "A"}};
  QHash<QString, Json> feeds;

  HomeFixture() : ServiceFixture(QStringLiteral("me")) {
    tp.secureStore->values[QStringLiteral("refresh_token")] = QStringLiteral("refresh-1");
    feeds["A"] = Json::array({record("a1", "u1"), record("a2", "u2"), record("a3", "me")});
    feeds["B"] = Json::array({record("b1", "u9")});
    fake.on("GET", kApi + "/team/list", [this](const FakeRequest&) { return FakeResponse::ok(teams); });
    fake.on("GET", kApi + "/team/current", [this](const FakeRequest&) { return FakeResponse::ok(current); });
    fake.on("POST", kApi + "/team/touch",
            [](const FakeRequest&) { return FakeResponse::ok(Json::object()); });
    fake.on("GET", kApi + "/team/members", [](const FakeRequest& r) {
      Json list = Json::array();
      for (const char* id : {"u1", "u2", "me"})
        list.push_back({{"id", id}, {"name", std::string("N-") + id}});
      return FakeResponse::ok(r.queryValue("team_id") == QLatin1String("A") ? list : Json::array());
    });
    fake.on("GET", kApi + "/user/groups", [](const FakeRequest& r) {
      return FakeResponse::ok(
          r.queryValue("team_id") == QLatin1String("A")
              ? Json::array({{{"id", "g1"}, {"name", "Design"}}, {{"id", "g2"}, {"name", ""}}})
              : Json::array());
    });
    fake.on("GET", kApi + "/user/groups/members", [](const FakeRequest&) {
      return FakeResponse::ok(Json::array({{{"user_id", "u1"}}}));
    });
    fake.on("GET", kApi + "/content/team", [this](const FakeRequest& r) {
      return FakeResponse::ok(feeds.value(r.queryValue("team_id"), Json::array()));
    });
    fake.on("GET", kApi + "/content/today", [](const FakeRequest&) {
      return FakeResponse::ok(Json::array({record("t1", "me", "today's note")}));
    });
    fake.on("GET", kApi + "/content/memos", [](const FakeRequest&) {
      return FakeResponse::ok(Json::array({record("m1", "me"), record("m2", "me")}));
    });
    fake.on("GET", kApi + "/user/me", [](const FakeRequest&) {
      return FakeResponse::ok(Json{{"id", "me"}, {"name", "Me"}});
    });
    fake.on("GET", kApi + "/user/preferences", [](const FakeRequest&) {
      return FakeResponse::ok(Json{{"is_switch_effect", true}, {"is_close_in_hide", true}});
    });
    fake.on("PUT", kApi + "/user/preferences",
            [](const FakeRequest&) { return FakeResponse::ok(Json::object()); });
    fake.on("POST", kApi + "/content", [](const FakeRequest&) {
      return FakeResponse::ok(Json{{"id", "new"}});
    });
  }

  static Json record(const char* id, const char* user, const char* text = "hello") {
    return Json{{"id", id},
                {"user_id", user},
                {"content", text},
                {"created_time", "2026-12-16T08:00:00Z"},
                {"user_nickname", std::string("Nick ") + user}};
  }

  // The client reaches the WebSocket at the endpoint's port + 1; when that port was taken the
  // fake listens elsewhere and the socket tests cannot run.
  bool pairedWebSocket() const { return fake.webSocketPort() == fake.port() + 1; }

  void signIn() { await(authControllerProvider(*scope).loadToken()); }

  // What a last run left for "me": the joined spaces, the current space A and A's feed, as the
  // snapshot files the client reads at start-up.
  bool saveWarmSnapshots() const {
    const QString folder = scope->platform().folders->appSupport() + QStringLiteral("/snapshots/me");
    const auto save = [&folder](const QString& key, const Json& data) {
      QFile file(folder + u'/' + key + QStringLiteral(".json"));
      return file.open(QIODevice::WriteOnly) &&
             file.write(QByteArray::fromStdString(Json{{"v", 1}, {"data", data}}.dump())) > 0;
    };
    return QDir().mkpath(folder) && save(QStringLiteral("teams"), teams) &&
           save(QStringLiteral("current_team"), Json{{"team_id", "A"}}) &&
           save(QStringLiteral("feed_A"), feeds.value("A"));
  }

  // The requests, as "METHOD /path" without the base, in order.
  QStringList log() const {
    QStringList out;
    for (const FakeRequest& r : fake.requests()) out << r.method + u' ' + r.path.mid(kApi.size());
    return out;
  }
  int count(const QString& method, const QString& path) const { return fake.countOf(method, kApi + path); }

  // Lets queued work and loopback answers run.
  static void settle(int ms = 150) { QTest::qWait(ms); }
};

}  // namespace quarn::test
