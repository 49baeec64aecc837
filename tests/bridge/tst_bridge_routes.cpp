// The bridge routes and the daily merge against the fake service, over the real
// authenticated client, and one publish end to end through the protocol.
#include "core/bridge/ai_footprint_daily.h"
#include "core/bridge/footprint_target.h"
#include "core/bridge/mcp_bridge.h"
#include "core/bridge/mcp_bridge_routes.h"
#include "core/http/http_providers.h"
#include "core/state/root_scope.h"
#include "core/storage/snapshot_store.h"
#include "core_test_util.h"
#include "fake_service.h"
#include "features/auth/auth_controller.h"
#include "features/editor/data/content_api.h"
#include "raw_http.h"
#include "test_platform.h"

#include <QtTest>

using namespace quarn;
using Json = nlohmann::ordered_json;

// Drives the routes as a bridge client would and checks both the answer that comes back and the
// HTTP requests that reach the fake service. Before a test row runs, init() builds a new service,
// platform and scope, and the service's handlers read the fixture's JSON members at request time,
// so a test sets those members first and then makes its call. Publishing resolves a target space,
// tries to merge into a footprint of today in that space, and creates a new one if there is none.
// The last test takes the same path through the bridge's own port and follows its start and stop
// with the login state.
Q_DECLARE_METATYPE(Json)

namespace {

constexpr auto kApi = "/api/v1";
QString api(const char* path) {
  return QString::fromLatin1(kApi) + QString::fromLatin1(path);
}

// blockData goes in as dumped text, because the service carries block_data as a JSON string inside
// the record and not as a nested object. An empty created leaves created_time out altogether,
// which gives the filter tests a record without a time.
Json footprintRecord(const std::string& id, const std::string& team, Json blockData,
                     const std::string& created = "") {
  Json r{
      {"id", id}, {"user_id", "u1"}, {"team_id", team}, {"block_type", 25}, {"block_data", blockData.dump()}};
  if (!created.empty()) r["created_time"] = created;
  return r;
}

// Starts are distinct and the seconds begin at 10 so that they stay two digits wide: sessions(2)
// gives s0 at 01:00:10Z and s1 at 01:00:11Z.
Json sessions(int n) {
  Json out = Json::array();
  for (int i = 0; i < n; ++i)
    out.push_back(Json{{"start", "2026-12-16T01:00:" + std::to_string(10 + i) + "Z"},
                       {"title", "s" + std::to_string(i)}});
  return out;
}

// Lets a test move the login state.
class TestAuth : public AuthController {
 public:
  using AuthController::AuthController;
  void setStatus(UserLoginStatus s) { setState(AuthState{s}); }
};

}  // namespace

// QtTest runs the private slots as tests, with init() before and cleanup() after each data row. A
// slot named with the suffix _data fills the rows for the slot of the same name without it.
class TstBridgeRoutes : public QObject {
  Q_OBJECT

  std::unique_ptr<test::FakeService> fake;
  std::unique_ptr<test::TestPlatform> tp;
  std::unique_ptr<RootScope> scope;
  // The handlers capture this and read teams, today and updateStatus when a request arrives, so a
  // test can change them after init() without registering a handler again.
  Json teams;
  Json today;
  int updateStatus = 200;

  McpBridgeRoutes& routes() { return mcpBridgeRoutesProvider(*scope); }
  // Waits for the route to finish. A route that fails throws out of here, while a refused body or
  // an unknown path comes back as an ordinary answer with an "error" key.
  Json call(const char* path, Json body = Json::object()) {
    return test::await(routes().call(QString::fromLatin1(path), std::move(body)));
  }
  // Searches from the newest entry back, so an earlier request to the same path doesn't hide the
  // one just made. The path is given without the /api/v1 prefix. The result points into the
  // service's log and is null if nothing matched, so read it before making more requests.
  const test::FakeRequest* last(const char* method, const char* path) const {
    const QList<test::FakeRequest>& log = fake->requests();
    for (qsizetype i = log.size() - 1; i >= 0; --i) {
      if (log[i].method == QLatin1String(method) && log[i].path == api(path)) return &log[i];
    }
    return nullptr;
  }

 private Q_SLOTS:
  void init() {
    fake = std::make_unique<test::FakeService>();
    QVERIFY(fake->start());
    tp = std::make_unique<test::TestPlatform>();
    // The endpoint is known only once the service has started, and it has to be in the environment
    // before the scope is built from this platform.
    tp->env.insert(QStringLiteral("QUARN_SERVICE_URL"), fake->endpoint());
    scope = std::make_unique<RootScope>(tp->platform());
    // Stored before the first call so that requests go out with a bearer token, which
    // spacesAndUnknownPaths() checks on the wire.
    test::await(authStorageProvider(*scope).writeTokens(test::makeJwt(4102444800), QStringLiteral("refresh"),
                                                        QStringLiteral("u1")));
    teams = Json::array({Json{{"id", "t1"}, {"name", "Ops"}, {"ai_footprint_enabled", true}},
                         Json{{"id", "t2"}, {"name", "Web"}, {"ai_footprint_enabled", false}}});
    today = Json::array();
    updateStatus = 200;
    fake->on("GET", api("/team/list"),
             [this](const test::FakeRequest&) { return test::FakeResponse::ok(teams); });
    fake->on("GET", api("/content/today"), [this](const test::FakeRequest&) {
      return test::FakeResponse::ok(Json{{"contents", today}});
    });
    // Any updateStatus other than 200 turns the update into an error answer, which is how a
    // publish row makes its merge fail.
    fake->on("PUT", api("/content/memo"), [this](const test::FakeRequest&) {
      return updateStatus == 200 ? test::FakeResponse::ok(Json::object())
                                 : test::FakeResponse::error(updateStatus, 500, QStringLiteral("busy"));
    });
    fake->on("POST", api("/content"), [](const test::FakeRequest&) {
      return test::FakeResponse::ok(Json{{"id", "new"}});
    });
  }

  // Taken down in reverse order of construction: the scope was built from the platform, and its
  // clients talk to the service.
  void cleanup() {
    scope.reset();
    tp.reset();
    fake.reset();
  }

  void spacesAndUnknownPaths() {
    QCOMPARE(call("/spaces"),
             (Json{{"spaces",
                    Json::array({Json{{"id", "t1"}, {"name", "Ops"}, {"ai_footprint_enabled", true}},
                                 Json{{"id", "t2"}, {"name", "Web"}, {"ai_footprint_enabled", false}}})}}));
    QCOMPARE(last("GET", "/team/list")->queryValue(QStringLiteral("caps")), QStringLiteral("1"));
    // Only the scheme is compared, as the token itself is made up. A missing header becomes an
    // empty string and fails the comparison.
    QCOMPARE(last("GET", "/team/list")->header("authorization").value_or("").left(7), QByteArray("Bearer "));
    QCOMPARE(call("/nope"), (Json{{"error", "unknown_path"}, {"path", "/nope"}}));
  }

  void footprints_data() {
    QTest::addColumn<Json>("body");
    QTest::addColumn<QStringList>("ids");
    QTest::newRow("space required") << Json::object() << QStringList{"error"};
    QTest::newRow("all") << Json{{"space", "t1"}} << QStringList{"a", "b", "c", "d"};
    // 09:00 at +08:00 is 01:00:00Z, exactly the time of "a", so "a" drops out and "b", one second
    // later, stays. "c" has no created_time and can't be shown to be later, so it drops out too.
    QTest::newRow("strictly after since")
        << Json{{"space", "t1"}, {"since", "2026-12-16T09:00:00+08:00"}} << QStringList{"b", "d"};
    // With no usable limit even "c", which has no time, is kept.
    QTest::newRow("unreadable since filters nothing")
        << Json{{"space", "t1"}, {"since", "soon"}} << QStringList{"a", "b", "c", "d"};
    QTest::newRow("by user") << Json{{"space", "t1"}, {"user", "u2"}} << QStringList{"c"};
  }

  void footprints() {
    QFETCH(Json, body);
    Json c = footprintRecord("c", "t1", Json::object());
    c["user_id"] = "u2";
    // "d" has another block_type and no block_data at all, yet it is still listed: the route
    // neither filters on the type nor fails on the missing data.
    Json d{{"id", "d"},
           {"user_id", "u1"},
           {"team_id", "t1"},
           {"block_type", 10},
           {"created_time", "2026-12-16T02:00:00Z"}};
    // The number 3 among the sessions of "a" is not an object and must be missing from the answer.
    const Json list =
        Json::array({footprintRecord("a", "t1", Json{{"sessions", Json::array({Json{{"title", "x"}}, 3})}},
                                     "2026-12-16T01:00:00Z"),
                     footprintRecord("b", "t1", Json::object(), "2026-12-16T01:00:01Z"), c, d});
    // The list is captured by value because the handler stays registered after this function's
    // locals are gone, until cleanup().
    fake->on("GET", api("/content/team"),
             [list](const test::FakeRequest&) { return test::FakeResponse::ok(list); });
    const Json answer = call("/footprints", body);
    QStringList ids;
    if (answer.contains("error")) ids << "error";
    for (const Json& f : answer.value("footprints", Json::array()))
      ids << QString::fromStdString(f["id"].get<std::string>());
    QTEST(ids, "ids");
    if (answer.contains("error")) {
      QCOMPARE(answer, (Json{{"error", "space_required"}}));
      // The missing space is caught before anything is sent.
      QCOMPARE(fake->requestsTo(api("/content/team")).size(), 0);
      return;
    }
    const test::FakeRequest* r = last("GET", "/content/team");
    QCOMPARE(r->queryValue(QStringLiteral("team_id")), QStringLiteral("t1"));
    QCOMPARE(r->queryValue(QStringLiteral("pocket")), QStringLiteral("only"));
    // Holds for the rows that filter nothing. Comparing the dumped text also pins the order of the
    // keys, the milliseconds added to the time and the empty user_name for a record that carries
    // none.
    if (ids.first() == QLatin1String("a")) {
      QCOMPARE(
          answer["footprints"][0].dump(),
          std::string(
              R"({"id":"a","user_id":"u1","user_name":"","created_time":"2026-12-16T01:00:00.000Z","sessions":[{"title":"x"}]})"));
    }
  }

  void scanWithoutLocalSessions() {
    // The extra key "x" must not show up in the answer, which keeps just start and title here.
    today = Json::array({footprintRecord(
        "r1", "", Json{{"sessions", Json::array({Json{{"start", "s"}, {"title", "t"}, {"x", 1}}})}})});
    QCOMPARE(call("/scan"),
             (Json{{"sessions", Json::array()},
                   {"published_today",
                    Json::array({Json{{"id", "r1"},
                                      {"space", ""},
                                      {"sessions", Json::array({Json{{"start", "s"}, {"title", "t"}}})}}})},
                   {"note", "no_local_ai_sessions"}}));
    QCOMPARE(last("GET", "/content/today")->queryValue(QStringLiteral("pocket")), QStringLiteral("only"));
    // The new handler takes over from the one set in init(). Since today still holds r1, the empty
    // list below can come only from the failed request, and it shows that the scan answers anyway.
    fake->on("GET", api("/content/today"),
             [](const test::FakeRequest&) { return test::FakeResponse::error(500, 500, "down"); });
    QCOMPARE(call("/scan")["published_today"], Json::array());
  }

  // An empty string is a real choice, meaning personal, and differs from having stored nothing. A
  // stored choice wins without being checked against the enabled spaces, as "t9" shows. With
  // nothing stored, a space is picked only if exactly one is enabled, since two would leave it
  // open which one was meant.
  void targetResolution_data() {
    QTest::addColumn<QString>("stored");  // "-" for none
    QTest::addColumn<QStringList>("enabled");
    QTest::addColumn<QString>("resolved");
    QTest::newRow("stored personal beats one enabled") << "" << QStringList{"t1"} << "";
    QTest::newRow("stored space") << "t9" << QStringList{"t1", "t2"} << "t9";
    QTest::newRow("none, one enabled") << "-" << QStringList{"t1"} << "t1";
    QTest::newRow("none, two enabled") << "-" << QStringList{"t1", "t2"} << "";
    QTest::newRow("none, none enabled") << "-" << QStringList{} << "";
  }

  void targetResolution() {
    QFETCH(QString, stored);
    QFETCH(QStringList, enabled);
    SnapshotStore& store = snapshotStoreProvider(*scope);
    if (stored != QLatin1String("-")) test::await(FootprintTarget::set(store, stored));
    QTEST(test::await(FootprintTarget::resolve(store, enabled)), "resolved");
    // has_value() must be true for a stored "" as well, or a personal choice would be taken for no
    // choice and a single enabled space would win over it.
    QCOMPARE(test::await(FootprintTarget::explicitChoice(store)).has_value(), stored != QLatin1String("-"));
  }

  void publish_data() {
    QTest::addColumn<QString>("stored");  // "-" for none
    QTest::addColumn<Json>("teamList");
    QTest::addColumn<Json>("todayList");
    QTest::addColumn<Json>("body");
    QTest::addColumn<Json>("answer");
    QTest::addColumn<QString>("sentTo");  // "create", "update" or "fail"
    // Names just the fields to check in the request body; other fields may be present. Rows that
    // expect no successful write leave it null.
    QTest::addColumn<Json>("sent");

    const Json one = Json::array({Json{{"id", "t1"}, {"ai_footprint_enabled", true}}});
    const Json two = Json::array({Json{{"id", "t1"}, {"ai_footprint_enabled", true}},
                                  Json{{"id", "t2"}, {"ai_footprint_enabled", true}}});
    const Json none = Json::array();
    const Json s1 = sessions(1);
    // The two bodies differ in permissions: 1 goes with a space and 2 with a personal footprint.
    const Json create1{{"title", ""}, {"content", ""}, {"permissions", 1}, {"block_type", 25}};
    const Json createMe{{"title", ""}, {"content", ""}, {"permissions", 2}, {"block_type", 25}};

    // The array isn't empty, but neither 1 nor "x" is an object, so no session is left and nothing
    // is sent.
    QTest::newRow("no sessions") << "-" << one << none << Json{{"sessions", Json::array({1, "x"})}}
                                 << Json{{"error", "sessions_required"}} << "" << Json();
    QTest::newRow("stored personal beats the one enabled space")
        << "" << one << none << Json{{"sessions", s1}} << Json{{"ok", true}, {"merged", false}, {"space", ""}}
        << "create" << createMe;
    QTest::newRow("no stored target, one enabled space")
        << "-" << one << none << Json{{"sessions", s1}}
        << Json{{"ok", true}, {"merged", false}, {"space", "t1"}} << "create" << create1;
    QTest::newRow("two enabled spaces go to me alone")
        << "-" << two << none << Json{{"sessions", s1}}
        << Json{{"ok", true}, {"merged", false}, {"space", ""}} << "create" << createMe;
    // "t2" is neither the stored choice nor in the team list of this row, and the request's own
    // space is still used.
    QTest::newRow("a named space wins")
        << "" << one << none << Json{{"sessions", s1}, {"space", "t2"}, {"content", "done"}}
        << Json{{"ok", true}, {"merged", false}, {"space", "t2"}} << "create"
        << Json{{"title", ""}, {"content", "done"}, {"permissions", 1}, {"block_type", 25}};
    // 55 - 50 = 5 sessions are dropped, and the answer reports that number so the caller knows.
    QTest::newRow("55 sessions are trimmed to 50")
        << "-" << one << none << Json{{"sessions", sessions(55)}}
        << Json{{"ok", true}, {"merged", false}, {"space", "t1"}, {"trimmed", {{"sessions", 5}}}} << "create"
        << create1;
    const Json stored{{"source", "claude_code"},
                      {"sessions", Json::array({Json{{"start", "2026-12-16T00:00:00Z"}, {"title", "old"}}})},
                      {"totals", {{"sessions", 1}}}};
    // The target resolves to t1, so the personal record "other" is passed over although it comes
    // first, and the update goes to r1.
    QTest::newRow("today's footprint of the space takes the sessions")
        << "-" << one
        << Json::array({footprintRecord("other", "", stored), footprintRecord("r1", "t1", stored)})
        << Json{{"sessions", s1}, {"content", "today"}}
        << Json{{"ok", true}, {"merged", true}, {"replaced", false}, {"space", "t1"}} << "update"
        << Json{{"id", "r1"}, {"team_id", "t1"}, {"content", "today"}};
    QTest::newRow("replace with no record today creates one")
        << "-" << one << Json::array({footprintRecord("other", "t2", stored)})
        << Json{{"sessions", s1}, {"replace", true}} << Json{{"ok", true}, {"merged", false}, {"space", "t1"}}
        << "create" << create1;
    // Creating a footprint after a failed update could leave two for the same day, so the failure
    // is passed on instead.
    QTest::newRow("a failed merge fails the route and creates nothing")
        << "-" << one << Json::array({footprintRecord("r1", "t1", stored)}) << Json{{"sessions", s1}}
        << Json("footprint_merge_failed") << "fail" << Json();
  }

  void publish() {
    QFETCH(QString, stored);
    QFETCH(Json, teamList);
    QFETCH(Json, todayList);
    QFETCH(Json, body);
    QFETCH(QString, sentTo);
    teams = teamList;
    today = todayList;
    if (sentTo == QLatin1String("fail")) updateStatus = 503;
    if (stored != QLatin1String("-"))
      test::await(FootprintTarget::set(snapshotStoreProvider(*scope), stored));

    Json answer;
    // The exception's text becomes a JSON string, so one answer column can hold both normal
    // answers and failures.
    try {
      answer = call("/publish", body);
    } catch (const std::exception& e) {
      answer = e.what();
    }
    QTEST(answer, "answer");
    QCOMPARE(fake->countOf("POST", api("/content")), sentTo == QLatin1String("create") ? 1 : 0);
    // "update" and "fail" both expect exactly one PUT, so a 503 must not lead to a second attempt.
    QCOMPARE(fake->countOf("PUT", api("/content/memo")),
             sentTo == QLatin1String("create") || sentTo.isEmpty() ? 0 : 1);
    QFETCH(Json, sent);
    if (sentTo == QLatin1String("create")) {
      const Json posted = last("POST", "/content")->json();
      // Runs the body through the same session picking and clamping as production code, so the row
      // with 55 sessions expects the trimmed list here.
      const Json expectedSessions =
          AiFootprintDaily::clampSessionsReporting(AiFootprintDaily::_sessionsOf(body)).sessions;
      // A personal footprint is posted without a team_id, not with an empty one; the missing key
      // reads as null here.
      QCOMPARE(posted.value("team_id", Json()), answer["space"] == "" ? Json() : answer["space"]);
      for (auto& [k, v] : sent.items()) QCOMPARE(posted[k], v);
      QCOMPARE(Json::parse(posted["block_data"].get<std::string>()),
               (Json{{"source", "mcp"}, {"sessions", expectedSessions}}));
    }
    if (sentTo == QLatin1String("update")) {
      const Json put = last("PUT", "/content/memo")->json();
      for (auto& [k, v] : sent.items()) QCOMPARE(put[k], v);
      const Json data = Json::parse(put["block_data"].get<std::string>());
      // The stored source was claude_code and the publishing side's replaces it. The stored totals
      // stay at 1 even though the merged list now has two sessions, the old one first.
      QCOMPARE(data["source"], Json("mcp"));
      QCOMPARE(data["totals"], (Json{{"sessions", 1}}));
      QCOMPARE(data["sessions"].size(), size_t(2));
      QCOMPARE(data["sessions"][0]["title"], Json("old"));
    }
  }

  void mergeOutcomes() {
    ContentApi& content = contentApiProvider(*scope);
    const Json data{{"sessions", sessions(1)}};
    // Nothing to merge: no request at all.
    QCOMPARE(test::await(AiFootprintDaily::mergeIntoToday(content, Json{{"sessions", Json::array({1})}},
                                                          std::nullopt)),
             AiFootprintMergeResult::noTarget);
    QCOMPARE(fake->requests().size(), 0);
    // A personal draft compares against records whose space is "".
    today = Json::array({footprintRecord("r1", "t1", Json::object())});
    QCOMPARE(test::await(AiFootprintDaily::mergeIntoToday(content, data, std::nullopt)),
             AiFootprintMergeResult::noTarget);
    today = Json::array({footprintRecord("r2", "", Json::object())});
    QCOMPARE(test::await(AiFootprintDaily::mergeIntoToday(content, data, std::nullopt)),
             AiFootprintMergeResult::merged);
    const Json put = last("PUT", "/content/memo")->json();
    // Both keys must be absent for a personal merge without content, not sent as empty values.
    QVERIFY(!put.contains("team_id"));
    QVERIFY(!put.contains("content"));
    // A list that can't be read must give failed and not noTarget, because noTarget means that no
    // record matches and a new one may be created.
    fake->on("GET", api("/content/today"),
             [](const test::FakeRequest&) { return test::FakeResponse::error(500, 500, "down"); });
    QCOMPARE(test::await(AiFootprintDaily::mergeIntoToday(content, data, std::nullopt)),
             AiFootprintMergeResult::failed);
  }

  void publishThroughTheBridgeEndToEnd() {
    // The provider starts the bridge on sign-in and stops it on sign-out.
    auto* auth = new TestAuth(*scope);
    // The scope takes ownership, and the raw pointer stays usable until cleanup() resets the
    // scope. The override comes before the bridge provider is first read, so that the bridge
    // follows this controller.
    scope->override<AuthController>(std::unique_ptr<AuthController>(auth));
    McpBridge& bridge = mcpBridgeProvider(*scope);
    QCOMPARE(bridge.port(), 0);
    auth->setStatus(UserLoginStatus::main);
    // Starting takes a turn of the event loop, so the check is retried while events are processed.
    // Port 0 means the bridge isn't listening.
    QTRY_VERIFY(bridge.port() > 0);
    // Kept because bridge.port() goes back to 0 on sign-out, and the old port is tried again after
    // that.
    const quint16 port = quint16(bridge.port());

    const Json rpc{{"jsonrpc", "2.0"},
                   {"id", 9},
                   {"method", "tools/call"},
                   {"params",
                    {{"name", "quarn_publish_footprint"},
                     {"arguments", {{"sessions", sessions(2)}, {"space", "t1"}, {"content", "shipped"}}}}}};
    const auto a = test::rawRequest(port, "POST", "/mcp", {{"x-quarn-nonce", bridge.nonce().toLatin1()}},
                                    QByteArray::fromStdString(rpc.dump()));
    QCOMPARE(a.status, 200);
    const Json answer = Json::parse(a.body.toStdString());
    QVERIFY(!answer["result"].contains("isError"));
    // The tool's answer is JSON text inside the JSON-RPC result, hence the second parse. It says
    // merged false because today is still empty from init().
    QCOMPARE(Json::parse(answer["result"]["content"][0]["text"].get<std::string>()),
             (Json{{"ok", true}, {"merged", false}, {"space", "t1"}}));
    const Json posted = last("POST", "/content")->json();
    QCOMPARE(posted["team_id"], Json("t1"));
    QCOMPARE(posted["block_type"], Json(25));
    QCOMPARE(posted["content"], Json("shipped"));
    // Comparing text and not parsed values shows that the sessions pass through the protocol
    // unchanged and in order.
    QCOMPARE(posted["block_data"].get<std::string>(),
             (Json{{"source", "mcp"}, {"sessions", sessions(2)}}).dump());

    auth->setStatus(UserLoginStatus::inputPhone);
    QTRY_COMPARE(bridge.port(), 0);
    QCOMPARE(test::rawRequest(port, "POST", "/mcp", {}).status, 0);  // refused
    // Signing in again must bring the bridge back after a stop. The new port isn't compared with
    // the old one, as it may differ.
    auth->setStatus(UserLoginStatus::main);
    QTRY_VERIFY(bridge.port() > 0);
    QCOMPARE(bridge.nonce().size(), 64);
  }
};

// Supplies a main() with a core application, whose event loop the waits above need, and no GUI.
// The moc include after it is needed because the Q_OBJECT class is defined in a source file and
// not in a header.
QTEST_GUILESS_MAIN(TstBridgeRoutes)
#include "tst_bridge_routes.moc"
