// The space requests, their snapshots and the capability holder against the loopback fake service.
#include "../records/service_fixture.h"
#include "core/http/api_exception.h"
#include "core/storage/snapshot_store.h"
#include "features/team/team_api.h"
#include "features/team/team_capability.h"

#include <QSignalSpy>
#include <QtTest>

using namespace quarn;
using namespace quarn::test;

namespace {
const QString kApi = QStringLiteral("/api/v1");

QStringList idsOf(const QList<Team>& teams) {
  QStringList ids;
  for (const Team& t : teams) ids << t.id;
  return ids;
}
}  // namespace

// Each test builds its own ServiceFixture, scripts answers by method and path on `fake`, and
// reaches the code under test through the providers of the fixture's scope. Registering a path a
// second time replaces its earlier answer.
class TestTeamApi : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  // The flagged call comes first, while the store is still empty, so a snapshot wrongly written by
  // it would show up. Only the plain call, which sends no query, may fill the store.
  void listTeamsAndItsSnapshot() {
    ServiceFixture s;
    const Json answer =
        js("[{'id':'t1','name':'Crew','topic_enabled':true},{'id':'t2','cards_disabled':[12]}]");
    s.fake.on("GET", kApi + "/team/list", [answer](const FakeRequest&) { return FakeResponse::ok(answer); });
    TeamApi& api = teamApiProvider(*s.scope);
    QVERIFY(!await(api.listTeamsSnapshot()));

    QCOMPARE(idsOf(await(api.listTeams(true))), (QStringList{"t1", "t2"}));
    QCOMPARE(s.fake.requestsTo(kApi + "/team/list")[0].rawQuery, QStringLiteral("caps=1"));
    QVERIFY(!await(api.listTeamsSnapshot()));  // the flagged list is not kept

    const QList<Team> teams = await(api.listTeams());
    QCOMPARE(s.fake.requestsTo(kApi + "/team/list")[1].rawQuery, QString());
    QVERIFY(teams[0].topicEnabled);
    // The service sent a JSON list of numbers; the model holds it as JSON text.
    QCOMPARE(teams[1].cardsDisabled, QStringLiteral("[12]"));
    // What is stored is the service's answer itself, not the parsed teams, so fields the model
    // does not know survive too. Reading it back must give equal teams.
    QCOMPARE(await(snapshotStoreProvider(*s.scope).read("teams")), std::optional<Json>(answer));
    const std::optional<QList<Team>> kept = await(api.listTeamsSnapshot());
    QVERIFY(kept);
    QCOMPARE(*kept, teams);
  }

  // One bad entry rejects the whole snapshot instead of shortening the list, and an empty list
  // counts as having no snapshot.
  void teamsSnapshotReadsAllOrNothing_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("reads");
    QTest::newRow("good") << "[{'id':'t1'}]" << true;
    QTest::newRow("one unreadable entry") << "[{'id':'t1'},{'id':5}]" << false;
    QTest::newRow("empty") << "[]" << false;
    QTest::newRow("not a list") << "{'id':'t1'}" << false;
  }
  void teamsSnapshotReadsAllOrNothing() {
    QFETCH(QString, stored);
    QFETCH(bool, reads);
    ServiceFixture s;
    // Written straight into the store under the key that listTeams() uses, so no request is
    // needed.
    await(snapshotStoreProvider(*s.scope).write("teams", js(stored.toUtf8().constData())));
    QCOMPARE(await(teamApiProvider(*s.scope).listTeamsSnapshot()).has_value(), reads);
  }

  // The team list must be an array of objects, the detail an object and the groups an array. An
  // answer of another shape has to surface as ApiException, not as an empty result.
  void wrongShapesFail() {
    ServiceFixture s;
    TeamApi& api = teamApiProvider(*s.scope);
    s.fake.on("GET", kApi + "/team/list",
              [](const FakeRequest&) { return FakeResponse::ok(js("{'teams':[]}")); });
    QVERIFY_THROWS_EXCEPTION(ApiException, await(api.listTeams()));
    QVERIFY(!await(api.listTeamsSnapshot()));  // an unreadable answer is not kept
    // The first entry is readable, yet the 3 beside it fails the whole call.
    s.fake.on("GET", kApi + "/team/list",
              [](const FakeRequest&) { return FakeResponse::ok(js("[{'id':'t'},3]")); });
    QVERIFY_THROWS_EXCEPTION(ApiException, await(api.listTeams()));
    s.fake.on("GET", kApi + "/team/detail",
              [](const FakeRequest&) { return FakeResponse::ok(js("[{'id':'t'}]")); });
    QVERIFY_THROWS_EXCEPTION(ApiException, await(api.getTeamDetail("t")));
    s.fake.on("GET", kApi + "/user/groups",
              [](const FakeRequest&) { return FakeResponse::ok(js("{'id':'g'}")); });
    QVERIFY_THROWS_EXCEPTION(ApiException, await(api.listUserGroups("t")));
  }

  // A numeric id becomes text, so 42 gives "42". An answer without a usable id gives "" and is not
  // an error.
  void currentTeam_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("id");
    QTest::newRow("text") << "{'team_id':'t7'}"
                          << "t7";
    QTest::newRow("number") << "{'team_id':42}"
                            << "42";
    QTest::newRow("empty object") << "{}"
                                  << "";
    QTest::newRow("list") << "['t7']"
                          << "";
  }
  void currentTeam() {
    QFETCH(QString, answer);
    QFETCH(QString, id);
    ServiceFixture s;
    const Json body = js(answer.toUtf8().constData());
    s.fake.on("GET", kApi + "/team/current", [body](const FakeRequest&) { return FakeResponse::ok(body); });
    TeamApi& api = teamApiProvider(*s.scope);
    QCOMPARE(await(api.getCurrentTeamId()), id);
    const std::optional<Json> kept = await(snapshotStoreProvider(*s.scope).read("current_team"));
    // An empty id must leave no snapshot behind.
    QCOMPARE(kept.has_value(), !id.isEmpty());
    // Comparing the dumped text pins the stored form: for the answer 42 it is {"team_id":"42"},
    // with the id already turned into a string and no other key.
    if (kept) QCOMPARE(QString::fromStdString(kept->dump()), QStringLiteral("{\"team_id\":\"%1\"}").arg(id));
    QCOMPARE(await(api.currentTeamIdSnapshot()), id);
  }

  // Snapshots are read as leniently as answers: a list gives no id, and a number that was stored
  // directly still comes back as text.
  void currentTeamSnapshotShapes() {
    ServiceFixture s;
    TeamApi& api = teamApiProvider(*s.scope);
    await(snapshotStoreProvider(*s.scope).write("current_team", js("['t1']")));
    QCOMPARE(await(api.currentTeamIdSnapshot()), QString());
    await(snapshotStoreProvider(*s.scope).write("current_team", js("{'team_id':9}")));
    QCOMPARE(await(api.currentTeamIdSnapshot()), QStringLiteral("9"));
  }

  // The ids contain "+" and "/", which have a meaning of their own in a URL, so the test fails if
  // the client does not encode them in the query.
  void groupsAndMembers() {
    ServiceFixture s;
    TeamApi& api = teamApiProvider(*s.scope);
    s.fake.on("GET", kApi + "/user/groups", [](const FakeRequest&) {
      return FakeResponse::ok(js("[{'id':1,'name':'Design','color':'#fff'}]"));
    });
    s.fake.on("GET", kApi + "/user/groups/members", [](const FakeRequest&) {
      // Of these four entries two survive: 7 becomes "7" and "8" stays, while the empty and the
      // missing user_id are dropped.
      return FakeResponse::ok(js("[{'user_id':7},{'user_id':''},{},{'user_id':'8'}]"));
    });
    const QList<UserGroup> groups = await(api.listUserGroups("t+1"));
    // The group's colour is in the answer but has no place in the model.
    QCOMPARE(groups, (QList<UserGroup>{{"1", "Design"}}));
    QCOMPARE(s.only(kApi + "/user/groups").queryValue("team_id"), QStringLiteral("t+1"));
    QCOMPARE(await(api.listUserGroupMemberIds("g/1")), (QStringList{"7", "8"}));
    QCOMPARE(s.only(kApi + "/user/groups/members").queryValue("group_id"), QStringLiteral("g/1"));

    // A null answer means no groups or members here, whereas an object in place of the list is an
    // error, as wrongShapesFail() checks.
    s.fake.on("GET", kApi + "/user/groups", [](const FakeRequest&) { return FakeResponse::ok(Json()); });
    s.fake.on("GET", kApi + "/user/groups/members",
              [](const FakeRequest&) { return FakeResponse::ok(Json()); });
    QVERIFY(await(api.listUserGroups("t1")).isEmpty());
    QVERIFY(await(api.listUserGroupMemberIds("g1")).isEmpty());
  }

  void touch() {
    ServiceFixture s;
    s.fake.on("POST", kApi + "/team/touch", [](const FakeRequest&) { return FakeResponse::ok(Json()); });
    await(teamApiProvider(*s.scope).touchTeam("t/1"));
    // The id travels in the JSON body, so its slash arrives as it is.
    QCOMPARE(s.only(kApi + "/team/touch").json(), js("{'team_id':'t/1'}"));
  }

  // of() returns at once with a loading state and starts the request behind it; the result then
  // stays until invalidate() marks it stale. The reload happens in the same object, so references
  // that callers hold remain usable.
  void capabilitiesFetchOnceAndRefetchAfterInvalidation() {
    ServiceFixture s;
    bool topic = true;
    // Captured by reference, so changing `topic` later changes the next answer.
    s.fake.on("GET", kApi + "/team/detail", [&topic](const FakeRequest& r) {
      Json team{{"id", r.queryValue("team_id").toStdString()}, {"topic_enabled", topic}};
      // The admins come from `admin_info` beside the team, and the numeric text "1001" ends up in
      // the team's adminIds.
      return FakeResponse::ok(Json{{"team", team}, {"admin_info", js("[{'user_id':'1001'}]")}});
    });
    TeamCapabilities& caps = teamCapabilityProvider(*s.scope);
    TeamCapability& t1 = caps.of("t1");
    QVERIFY(t1.state().loading);
    QVERIFY(!t1.state().team);
    // Spins the event loop until the answer has been handled; checking `team` before that would
    // read an empty optional.
    QTRY_VERIFY(!t1.state().loading);
    QVERIFY(t1.state().team->topicEnabled);
    QCOMPARE(t1.state().team->adminIds, QStringList{"1001"});

    QCOMPARE(&caps.of("t1"), &t1);  // kept: no second request
    QCOMPARE(s.fake.countOf("GET", kApi + "/team/detail"), 1);

    topic = false;
    caps.invalidate("t1");
    QCOMPARE(s.fake.countOf("GET", kApi + "/team/detail"), 1);  // only on the next use
    TeamCapability& again = caps.of("t1");
    QCOMPARE(&again, &t1);
    QVERIFY(again.state().loading);
    QVERIFY(again.state().team->topicEnabled);  // the earlier value stays while it loads
    QTRY_VERIFY(!again.state().loading);
    QVERIFY(!again.state().team->topicEnabled);
    QCOMPARE(s.fake.countOf("GET", kApi + "/team/detail"), 2);
  }

  // After a failure loading ends, `team` stays empty and `error` is set. Asking again returns that
  // kept state without another request, so a missing team is not fetched on each use.
  void capabilityErrorIsKept() {
    ServiceFixture s;
    s.fake.on("GET", kApi + "/team/detail",
              [](const FakeRequest&) { return FakeResponse::error(404, 40401, "space_not_found"); });
    TeamCapability& cap = teamCapabilityProvider(*s.scope).of("gone");
    QTRY_VERIFY(!cap.state().loading);
    QVERIFY(!cap.state().team);
    QVERIFY(cap.state().error);
    teamCapabilityProvider(*s.scope).of("gone");
    QCOMPARE(s.fake.countOf("GET", kApi + "/team/detail"), 1);
  }
};

QTEST_MAIN(TestTeamApi)
#include "tst_team_api.moc"
