// The record, feed, appreciation and comment requests against the loopback fake service.
#include "core/http/api_exception.h"
#include "core/storage/snapshot_store.h"
#include "features/editor/data/content_api.h"
#include "service_fixture.h"

#include <QtTest>

#include <ctime>

using namespace quarn;
using namespace quarn::test;

// Both argument and body types travel through QTest's QVariant columns, which needs them
// registered at global scope before the class uses them.
Q_DECLARE_METATYPE(Json)
Q_DECLARE_METATYPE(CreateContentArgs)

namespace {

// The fake matches full paths, so routes and lookups put this prefix in front of the path.
const QString kApi = QStringLiteral("/api/v1");

// Chinese standard time has no daylight saving: local times below convert to UTC 8 hours earlier.
QDateTime shanghai(int y, int mo, int d, int h, int mi, int s = 0) {
  // Qt::LocalTime takes the process time zone, so the result is right only after initTestCase has
  // set TZ. With it, 23:59:59 on 31 March becomes 15:59:59Z on the same day.
  return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::LocalTime);
}

}  // namespace

// A typical test starts its own ServiceFixture, registers an answer, runs one API call through
// await, and then checks both the result and the request that the fake recorded. A fresh fixture
// per row keeps request counts and snapshots apart. Registering the same method and path again
// replaces the earlier answer, which several tests use to change the service's behaviour midway.
class TestContentApi : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  // QTest calls this before the data functions, which already build local times. tzset makes the C
  // library read the new TZ. The body times ending in 15:59:59Z and the offset of 480 minutes
  // depend on it.
  void initTestCase() {
    qputenv("TZ", "Asia/Shanghai");
    tzset();
  }

  void createContentBody_data() {
    QTest::addColumn<CreateContentArgs>("args");
    QTest::addColumn<Json>("body");

    // The smallest body: an empty title and permissions 0 are still sent, while unset optional
    // members are left out. Later cases copy this one and change a few members.
    CreateContentArgs minimal;
    minimal.title = "";
    minimal.content = "hello";
    QTest::newRow("minimal") << minimal << js("{'title':'','content':'hello','permissions':0}");

    CreateContentArgs full;
    full.teamId = "t1";
    full.title = "Goal";
    full.content = " keep spaces ";
    full.permissions = 1;
    full.blockType = 14;
    full.blockData = "{\"value\":5}";
    FileInfo f;
    f.fileName = "a.jpg";
    f.fileSize = 12;
    full.files = QList<FileInfo>{f};
    full.fileType = 2;
    full.recordType = 2;
    // The colour travels as decimal text: 0xFF5856D6 is 4283979478.
    full.color = ContentApi::colorText(0xFF5856D6);
    // This time carries its own offset of 8 hours, while okrTo below uses the process zone. Both
    // must come out in UTC: 08:00 becomes 00:00Z and 23:59:59 becomes 15:59:59Z.
    full.okrFrom = QDateTime(QDate(2026, 3, 1), QTime(8, 0), QTimeZone(8 * 3600));
    full.okrTo = shanghai(2026, 3, 31, 23, 59, 59);
    full.joinable = true;
    full.matterKind = 2;
    full.matterDeadline = shanghai(2026, 3, 4, 23, 59, 59);
    full.matterId = "r9";
    // block_data has to stay a string inside the body. The doubled backslash leaves an escaped
    // single quote in the text, which js() turns into an escaped double quote, so the parser reads
    // the string {"value":5} and not an object.
    QTest::newRow("everything")
        << full
        << js("{'team_id':'t1','title':'Goal','content':' keep spaces "
              "','files':[{'id':'','storage_file_name':'',"
              "'file_name':'a.jpg','domain':'','base_path':'','suffix':'','file_size':12,'content_type':''}],"
              "'file_type':2,'record_type':2,'permissions':1,'color':'4283979478',"
              "'okr_from':'2026-03-01T00:00:00.000Z','okr_to':'2026-03-31T15:59:59.000Z','block_type':14,"
              "'block_data':'{\\'value\\':5}','joinable':true,'matter_kind':2,"
              "'matter_deadline':'2026-03-04T15:59:59.000Z','matter_id':'r9'}");

    // Kind and deadline are set but joinable is not, so neither may be sent. File type 0 and the
    // empty texts are left out as well, whereas an empty file list is still sent as [].
    CreateContentArgs notJoinable = minimal;
    notJoinable.matterKind = 1;
    notJoinable.matterDeadline = shanghai(2026, 3, 4, 23, 59, 59);
    notJoinable.matterId = "";
    notJoinable.fileType = 0;
    notJoinable.color = "";
    notJoinable.blockData = "";
    notJoinable.files = QList<FileInfo>{};
    QTest::newRow("matter settings need joinable; empty values left out")
        << notJoinable << js("{'title':'','content':'hello','files':[],'permissions':0}");

    // The reverse case: joinable alone is enough to be sent, and no kind or deadline is made up
    // for it.
    CreateContentArgs joinableBare = minimal;
    joinableBare.joinable = true;
    joinableBare.recordType = 1;
    QTest::newRow("joinable without kind or deadline")
        << joinableBare
        << js("{'title':'','content':'hello','record_type':1,'permissions':0,'joinable':true}");

    // An empty team id counts as given here and is sent, unlike the empty colour or matter id
    // above. block_type doesn't need block_data beside it.
    CreateContentArgs footprint = minimal;
    footprint.blockType = 25;
    footprint.teamId = "";
    QTest::newRow("card type without data; empty space id still sent")
        << footprint << js("{'team_id':'','title':'','content':'hello','permissions':0,'block_type':25}");
  }
  void createContentBody() {
    QFETCH(CreateContentArgs, args);
    QFETCH(Json, body);
    ServiceFixture s;
    s.fake.on("POST", kApi + "/content",
              [](const FakeRequest&) { return FakeResponse::ok(js("{'id':'r1'}")); });
    const Json answer = await(contentApiProvider(*s.scope).createContent(args));
    QCOMPARE(answer, js("{'id':'r1'}"));
    const Json sent = s.only(kApi + "/content").json();
    // Comparing dumped text checks the order of the members as well as their values, and a failure
    // prints both bodies in full.
    QCOMPARE(QString::fromStdString(sent.dump()), QString::fromStdString(body.dump()));
  }

  // A successful status isn't enough: an answer that is a list instead of an object must raise
  // ApiException.
  void createContentNeedsAnObject() {
    ServiceFixture s;
    s.fake.on("POST", kApi + "/content", [](const FakeRequest&) { return FakeResponse::ok(js("[1]")); });
    QVERIFY_THROWS_EXCEPTION(ApiException, await(contentApiProvider(*s.scope).createContent({})));
  }

  // With the alpha byte set, the value exceeds a signed 32-bit int; 0xFFFFFFFF would print as -1
  // there. Small values get no padding.
  void colourIsUnsigned() {
    QCOMPARE(ContentApi::colorText(0xFFFFFFFF), QStringLiteral("4294967295"));
    QCOMPARE(ContentApi::colorText(0x00000001), QStringLiteral("1"));
  }

  // The call column is a small code that the test reads word by word: the first word picks the
  // method, "group" adds a group id and a final "pocket" sets the flag. Keys are listed in the
  // order sent. Only the plain feed is expected to leave a snapshot.
  void listQueries_data() {
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<bool>("snapshot");
    QTest::newRow("feed") << "feed"
                          << "/content/team" << QStringList{"team_id"} << true;
    QTest::newRow("feed of a group") << "feed group"
                                     << "/content/team" << QStringList{"team_id", "group_id"} << false;
    QTest::newRow("feed pocket") << "feed pocket"
                                 << "/content/team" << QStringList{"team_id", "pocket"} << false;
    QTest::newRow("feed group pocket")
        << "feed group pocket"
        << "/content/team" << QStringList{"team_id", "group_id", "pocket"} << false;
    QTest::newRow("today") << "today"
                           << "/content/today" << QStringList{"tz_offset_min"} << false;
    QTest::newRow("today pocket") << "today pocket"
                                  << "/content/today" << QStringList{"pocket", "tz_offset_min"} << false;
    QTest::newRow("memos") << "memos"
                           << "/content/memos" << QStringList{"user_id", "team_id"} << false;
    QTest::newRow("memos pocket") << "memos pocket"
                                  << "/content/memos" << QStringList{"user_id", "team_id", "pocket"} << false;
  }
  void listQueries() {
    QFETCH(QString, call);
    QFETCH(QString, path);
    QFETCH(QStringList, keys);
    QFETCH(bool, snapshot);
    ServiceFixture s;
    // The prefix route answers whichever list path is asked for, so the exact path is proved later
    // by the lookup of the single request.
    s.fake.onPrefix("GET", kApi + "/content/", [](const FakeRequest&) {
      return FakeResponse::ok(js("{'contents':[{'id':'r1','block_type':25}]}"));
    });
    ContentApi& api = contentApiProvider(*s.scope);
    const bool pocket = call.endsWith("pocket");
    // The group id holds a plus and a slash, characters that change meaning if they travel
    // unencoded.
    const std::optional<QString> group =
        call.contains("group") ? std::optional<QString>("g+1/2") : std::optional<QString>();
    QList<ContentInfo> list;
    if (call.startsWith("feed")) list = await(api.listContentsWithTeam("t1", group, pocket));
    if (call.startsWith("today")) list = await(api.getTodayContent(pocket));
    // The team id is empty on purpose. The key must still be sent: the check of the keys proves
    // that it is present, the one of its value that it is empty.
    if (call.startsWith("memos")) list = await(api.getMemosWithUser("", "u+1", pocket));
    QCOMPARE(list.size(), 1);

    const FakeRequest r = s.only(kApi + path);
    // Keys are compared as a list, so both a missing parameter and a changed order fail.
    QCOMPARE(queryKeys(r), keys);
    if (keys.contains("pocket")) QCOMPARE(r.queryValue("pocket"), QStringLiteral("only"));
    if (keys.contains("group_id")) QCOMPARE(r.queryValue("group_id"), QStringLiteral("g+1/2"));
    if (call.startsWith("feed")) QCOMPARE(r.queryValue("team_id"), QStringLiteral("t1"));
    if (call.contains("group"))
      QVERIFY(r.rawQuery.contains("g%2B1%2F2"));  // "+" travels encoded, not as a blank
    if (call.startsWith("memos")) {
      QCOMPARE(r.queryValue("user_id"), QStringLiteral("u+1"));
      QCOMPARE(r.queryValue("team_id"), QString());
    }
    // Shanghai is 8 hours ahead of UTC, and 8 times 60 gives 480.
    if (call.startsWith("today")) QCOMPARE(r.queryValue("tz_offset_min"), QStringLiteral("480"));
    // The store is read directly, not through feedSnapshot, so a snapshot is seen even if it can't
    // be turned into records. The key depends on the team alone; a group or pocket list saved
    // under it would replace the full feed.
    const std::optional<Json> kept = await(snapshotStoreProvider(*s.scope).read(feedSnapshotKey("t1")));
    QCOMPARE(kept.has_value(), snapshot);
  }

  // Follows one snapshot through an unreadable answer, a good one and an empty one, with the same
  // scope and key throughout.
  void feedSnapshotKeepsTheRawAnswer() {
    ServiceFixture s;
    // "record_type" 2.0 makes the answer unreadable; it is kept as received all the same.
    const Json body = js("{'contents':[{'id':'r1','record_type':2.0}]}");
    s.fake.on("GET", kApi + "/content/team", [body](const FakeRequest&) { return FakeResponse::ok(body); });
    ContentApi& api = contentApiProvider(*s.scope);
    // The call fails while reading the records, yet the next line finds the answer in the store:
    // saving doesn't depend on whether the records can be read.
    QVERIFY_THROWS_EXCEPTION(ApiException, await(api.listContentsWithTeam("t1")));
    QCOMPARE(await(snapshotStoreProvider(*s.scope).read(feedSnapshotKey("t1"))), std::optional<Json>(body));
    QVERIFY(!await(api.feedSnapshot("t1")));  // unreadable snapshot: none

    // The same route now gives a readable answer under the other list name. It replaces the bad
    // snapshot, and feedSnapshot reads it back through the same list rules.
    s.fake.on("GET", kApi + "/content/team", [](const FakeRequest&) {
      return FakeResponse::ok(js("{'content_infos':[{'id':'r2','content':'hi'}]}"));
    });
    QCOMPARE(await(api.listContentsWithTeam("t1")).first().id, QStringLiteral("r2"));
    const std::optional<QList<ContentInfo>> shown = await(api.feedSnapshot("t1"));
    QVERIFY(shown);
    QCOMPARE(shown->first().content, QStringLiteral("hi"));

    // An empty feed is a valid result for the request, but feedSnapshot reports it as none, so
    // callers can't tell an empty feed from one that was never loaded by asking the snapshot.
    s.fake.on("GET", kApi + "/content/team", [](const FakeRequest&) { return FakeResponse::ok(js("[]")); });
    QVERIFY(await(api.listContentsWithTeam("t1")).isEmpty());
    QVERIFY(!await(api.feedSnapshot("t1")));  // an empty feed is no snapshot
    QVERIFY(!await(api.feedSnapshot("never-seen")));
  }

  void tooDeepFeedLeavesNoSnapshot() {
    ServiceFixture s;
    // The body is built as bytes and sent raw, as it can't be expressed as a Json value for the
    // fake to write out.
    const QByteArray deep = "{\"contents\":[{\"id\":\"r1\",\"block_data\":" + QByteArray(50000, '{') + "}]}";
    s.fake.on("GET", kApi + "/content/team",
              [&deep](const FakeRequest&) { return FakeResponse::raw(200, deep, "application/json"); });
    ContentApi& api = contentApiProvider(*s.scope);
    try {
      await(api.listContentsWithTeam("t1"));
      QFAIL("a feed nested 50,000 deep was read");
    } catch (const ApiException& e) {
      // The failure must arrive as ApiException with code -1, not as a parser error or a crash.
      // Unlike the mistyped answer in the test above, this one leaves nothing in the store.
      QCOMPARE(e.code, -1);
    }
    QVERIFY(!await(snapshotStoreProvider(*s.scope).read(feedSnapshotKey("t1"))));

    // A snapshot file nested too deep on disk reads as none, and a good answer replaces it.
    const QString folder = s.tp.folders->appSupport() + "/snapshots/1001";
    // Snapshots lie in a folder per user; 1001 is the fixture's default user id. No snapshot has
    // been saved in this scope so far, so the folder is made here.
    QVERIFY(QDir().mkpath(folder));
    QFile file(folder + "/" + feedSnapshotKey("t1") + ".json");
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The opening and closing brackets match, so the file is well-formed JSON inside the store's
    // usual wrapper of v and data. Only its depth can make it unreadable.
    file.write("{\"v\":1,\"data\":{\"contents\":" + QByteArray(100000, '[') + QByteArray(100000, ']') + "}}");
    // Closing flushes the bytes to disk before the store opens the same file.
    file.close();
    QVERIFY(!await(snapshotStoreProvider(*s.scope).read(feedSnapshotKey("t1"))));
    QVERIFY(!await(api.feedSnapshot("t1")));
    // The bad file must not block later writes: the next good answer overwrites it and reads back
    // as r2.
    s.fake.on("GET", kApi + "/content/team",
              [](const FakeRequest&) { return FakeResponse::ok(js("{'contents':[{'id':'r2'}]}")); });
    QCOMPARE(await(api.listContentsWithTeam("t1")).size(), 1);
    QCOMPARE(await(api.feedSnapshot("t1"))->first().id, QStringLiteral("r2"));
  }

  // Runs two readers over the same answers. The feed reader accepts a bare list, contents or
  // content_infos; the strict one used for today doesn't know content_infos and finds 0 records
  // there. The counts differ just in the rows where that name matters.
  void listReaders_data() {
    QTest::addColumn<Json>("answer");
    QTest::addColumn<int>("feed");   // -1: error
    QTest::addColumn<int>("today");  // -1: error
    QTest::newRow("bare list") << js("[{'id':'a'},{'id':'b'}]") << 2 << 2;
    QTest::newRow("contents") << js("{'contents':[{'id':'a'}]}") << 1 << 1;
    QTest::newRow("content_infos") << js("{'content_infos':[{'id':'a'}]}") << 1 << 0;
    // A contents list takes precedence even when it is empty; the reader doesn't go on to
    // content_infos in search of records.
    QTest::newRow("contents wins") << js("{'contents':[],'content_infos':[{'id':'a'}]}") << 0 << 0;
    QTest::newRow("contents null") << js("{'contents':null}") << 0 << 0;
    // Null counts as absent, so the feed reader moves on to content_infos. A value of a wrong
    // type, as in the next row, is an error instead.
    QTest::newRow("contents null, infos") << js("{'contents':null,'content_infos':[{'id':'a'}]}") << 1 << 0;
    QTest::newRow("contents a number") << js("{'contents':3}") << -1 << -1;
    QTest::newRow("infos a map") << js("{'content_infos':{}}") << -1 << 0;
    QTest::newRow("element not an object") << js("[{'id':'a'},5]") << -1 << -1;
    // One mistyped member fails the whole list; the good record before it isn't returned on its
    // own.
    QTest::newRow("element mistyped") << js("{'contents':[{'id':'a'},{'comment_count':'2'}]}") << -1 << -1;
    // A text answer that happens to equal the member name must not be taken for an object that has
    // this member.
    QTest::newRow("text answer") << Json("contents") << 0 << 0;
    QTest::newRow("null answer") << Json() << 0 << 0;
  }
  void listReaders() {
    QFETCH(Json, answer);
    QFETCH(int, feed);
    QFETCH(int, today);
    // Takes the reader as a callable so that both share one try block. Only JsonReadError becomes
    // -1; another exception type would escape and fail the test. The readers throw this type
    // themselves, whereas the API methods report ApiException.
    auto count = [](auto read) {
      try {
        return int(read().size());
      } catch (const JsonReadError&) {
        return -1;
      }
    };
    QCOMPARE(count([&] { return ContentApi::parseContentList(answer); }), feed);
    QCOMPARE(count([&] { return ContentApi::parseContentListStrict(answer); }), today);
  }

  // Reserved characters in an id must be percent-encoded. In "../user/me" the slashes become %2F,
  // which leaves one odd segment instead of a path that climbs to another resource.
  void idsStayOneSegment_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("rawPath");
    QTest::newRow("slash and dots") << "../user/me"
                                    << "/api/v1/content/..%2Fuser%2Fme";
    QTest::newRow("plus and query") << "a+b?c=1#x"
                                    << "/api/v1/content/a%2Bb%3Fc%3D1%23x";
    QTest::newRow("plain") << "r42"
                           << "/api/v1/content/r42";
  }
  void idsStayOneSegment() {
    QFETCH(QString, id);
    QFETCH(QString, rawPath);
    ServiceFixture s;
    // The star route accepts any method, so one handler serves both the read and the delete.
    s.fake.onPrefix("*", kApi + "/", [](const FakeRequest&) { return FakeResponse::ok(js("{'id':'x'}")); });
    ContentApi& api = contentApiProvider(*s.scope);
    await(api.getContent(id, "t/1"));
    await(api.deleteContent(id, "t/1"));
    QCOMPARE(s.fake.requests().size(), 2);
    for (const FakeRequest& r : s.fake.requests()) {
      // The raw path is compared, since a decoded one would look the same whether or not the slash
      // had been encoded. The team id goes into the query, where its slash must survive too.
      QCOMPARE(r.rawPath, rawPath);
      QCOMPARE(r.queryValue("team_id"), QStringLiteral("t/1"));
    }
    // Requests are recorded in the order they arrive, so index 1 is the delete.
    QCOMPARE(s.fake.requests()[1].method, QStringLiteral("DELETE"));
  }

  // Encoding can't help with these ids: they contain nothing to encode, and a dot segment is
  // resolved away when the address is normalised. They would address the collection or its parent
  // instead of one record.
  void idsThatWalkThePathAreRefused_data() {
    QTest::addColumn<QString>("id");
    QTest::newRow("empty") << "";
    QTest::newRow("dot") << ".";
    QTest::newRow("dots") << "..";
  }
  void idsThatWalkThePathAreRefused() {
    QFETCH(QString, id);
    ServiceFixture s;
    s.fake.onPrefix("*", kApi + "/", [](const FakeRequest&) { return FakeResponse::ok(js("{'id':'x'}")); });
    ContentApi& api = contentApiProvider(*s.scope);
    QVERIFY_THROWS_EXCEPTION(ApiException, await(api.getContent(id, "t1")));
    QVERIFY_THROWS_EXCEPTION(ApiException, await(api.deleteContent(id, "t1")));
    // Zero requests shows that the refusal happens before anything is sent, which matters most for
    // the delete.
    QCOMPARE(s.fake.requests().size(), 0);
  }

  void getContentReadsTheRecord() {
    ServiceFixture s;
    // The service sends block_data as text, and the reader has to parse it: afterwards
    // blockData["place"] works as on an object.
    s.fake.on("GET", kApi + "/content/r1", [](const FakeRequest&) {
      return FakeResponse::ok(js("{'id':'r1','block_data':'{\\'place\\':\\'Park\\'}','block_type':16}"));
    });
    const ContentInfo c = await(contentApiProvider(*s.scope).getContent("r1", "t1"));
    QCOMPARE(c.blockData["place"], Json("Park"));
    s.fake.on("GET", kApi + "/content/r1", [](const FakeRequest&) { return FakeResponse::ok(js("[]")); });
    QVERIFY_THROWS_EXCEPTION(ApiException, await(contentApiProvider(*s.scope).getContent("r1", "t1")));
    // An HTTP error must keep its status in the exception, so that callers can tell a missing
    // record from other failures.
    s.fake.on("GET", kApi + "/content/r1",
              [](const FakeRequest&) { return FakeResponse::error(404, 40410, "content_not_found"); });
    try {
      await(contentApiProvider(*s.scope).getContent("r1", "t1"));
      QFAIL("no error");
    } catch (const ApiException& e) {
      QCOMPARE(e.status, std::optional<int>(404));
    }
  }

  void updateBodies_data() {
    QTest::addColumn<QString>("teamId");
    QTest::addColumn<QString>("content");  // "<none>": not given
    QTest::addColumn<Json>("body");
    QTest::newRow("all") << "t1"
                         << "new text"
                         << js("{'id':'r1','team_id':'t1','block_data':'{}','content':'new text'}");
    QTest::newRow("personal") << ""
                              << "<none>" << js("{'id':'r1','block_data':'{}'}");
    QTest::newRow("empty content") << "t1"
                                   << "" << js("{'id':'r1','team_id':'t1','block_data':'{}'}");
  }
  void updateBodies() {
    QFETCH(QString, teamId);
    QFETCH(QString, content);
    QFETCH(Json, body);
    ServiceFixture s;
    // The answer is JSON null, so the call must succeed without an object to read.
    s.fake.on("PUT", kApi + "/content/memo", [](const FakeRequest&) { return FakeResponse::ok(Json()); });
    await(contentApiProvider(*s.scope).updateBlockData(
        "{}", "r1", teamId, content == "<none>" ? std::nullopt : std::optional<QString>(content)));
    QCOMPARE(s.only(kApi + "/content/memo").json(), body);
  }

  void permissionAndAppreciation() {
    ServiceFixture s;
    s.fake.onPrefix("*", kApi + "/", [](const FakeRequest&) { return FakeResponse::ok(Json::object()); });
    ContentApi& api = contentApiProvider(*s.scope);
    // Both values name the same instant, 09:30 in UTC and 17:30 in Shanghai. The expected texts
    // differ: the UTC one ends in Z, the local one keeps its own digits and has no suffix.
    const QDateTime created(QDate(2026, 5, 1), QTime(9, 30), Qt::UTC);
    const QDateTime local = shanghai(2026, 5, 1, 17, 30);
    // The third argument, u9, is expected in the body as team_id.
    await(api.updateContentPermission("r1", 2, "u9", created));
    await(api.createAppreciate("r1", local, "t1"));
    await(api.deleteAppreciate("r1+x", created, "t1"));

    QCOMPARE(
        QString::fromStdString(s.only(kApi + "/content/permission").json().dump()),
        QString::fromStdString(
            js("{'id':'r1','team_id':'u9','time_stamp':'2026-05-01T09:30:00.000Z','permissions':2}").dump()));
    // Times travel as the caller holds them, without zone conversion.
    QCOMPARE(
        QString::fromStdString(s.fake.requestsTo(kApi + "/appreciate")[0].json().dump()),
        QString::fromStdString(
            js("{'content_id':'r1','team_id':'t1','content_time_stamp':'2026-05-01T17:30:00.000'}").dump()));
    // The create and the delete share a path, so the second request is picked by index. The delete
    // carries its arguments in the query and not in a body.
    const FakeRequest del = s.fake.requestsTo(kApi + "/appreciate")[1];
    QCOMPARE(del.method, QStringLiteral("DELETE"));
    QCOMPARE(queryKeys(del), (QStringList{"content_id", "team_id", "content_time_stamp"}));
    QCOMPARE(del.queryValue("content_id"), QStringLiteral("r1+x"));
    QCOMPARE(del.queryValue("content_time_stamp"), QStringLiteral("2026-05-01T09:30:00.000Z"));
  }

  void activity() {
    ServiceFixture s;
    ContentApi& api = contentApiProvider(*s.scope);
    // With no ids there is nothing to ask: the result is empty and no request goes out.
    QVERIFY(await(api.activity({})).isEmpty());
    QCOMPARE(s.fake.requests().size(), 0);

    // The times are milliseconds too large for a 32-bit int, and a fraction is cut off:
    // 1700000000123.9 gives 1700000000123.
    s.fake.on("GET", kApi + "/content/activity", [](const FakeRequest&) {
      return FakeResponse::ok(js("{'activity':{'r1':1700000000123.9,'r2':5}}"));
    });
    const QMap<QString, qint64> times = await(api.activity({"r1", "r/2"}));
    QCOMPARE(times.value("r1"), Q_INT64_C(1700000000123));
    QCOMPARE(times.value("r2"), 5);
    // The ids travel in one parameter, joined by commas in the caller's order.
    QCOMPARE(s.only(kApi + "/content/activity").queryValue("ids"), QStringLiteral("r1,r/2"));

    // An answer of the wrong overall form counts as no activity, but a wrong value inside the
    // activity object, as in the next step, is an error.
    s.fake.on("GET", kApi + "/content/activity",
              [](const FakeRequest&) { return FakeResponse::ok(js("[1]")); });
    QVERIFY(await(api.activity({"r1"})).isEmpty());
    s.fake.on("GET", kApi + "/content/activity",
              [](const FakeRequest&) { return FakeResponse::ok(js("{'activity':{'r1':'soon'}}")); });
    QVERIFY_THROWS_EXCEPTION(ApiException, await(api.activity({"r1"})));
  }

  void commentPages() {
    ServiceFixture s;
    ContentApi& api = contentApiProvider(*s.scope);
    // The 7 among the comments is skipped, leaving two. Content lists are stricter: there an
    // element that isn't an object fails the whole read.
    s.fake.on("GET", kApi + "/comment/top", [](const FakeRequest&) {
      return FakeResponse::ok(
          js("{'comments':[{'id':'c1'},7,{'id':'c2','comment':'x'}],'next_page_state':'p+/2=='}"));
    });
    // Here comments is an object where a list is expected, which reads as an empty page without a
    // cursor.
    s.fake.on("GET", kApi + "/comment/replies",
              [](const FakeRequest&) { return FakeResponse::ok(js("{'comments':{'id':'c1'}}")); });

    const CommentPage first = await(api.topComments("r1"));
    QCOMPARE(first.comments.size(), 2);
    QCOMPARE(first.comments[1].comment, QStringLiteral("x"));
    QCOMPARE(first.nextPageState, std::optional<QString>("p+/2=="));
    // Three calls are made in a fixed order: no cursor, a real one and an empty one. The indexes
    // into tops below follow that order.
    await(api.topComments("r1", QString("p+/2==")));
    await(api.topComments("r1", QString("")));
    const QList<FakeRequest> tops = s.fake.requestsTo(kApi + "/comment/top");
    QCOMPARE(queryKeys(tops[0]), QStringList{"content_id"});
    QCOMPARE(queryKeys(tops[1]), (QStringList{"content_id", "page_state"}));
    QCOMPARE(tops[1].queryValue("page_state"), QStringLiteral("p+/2=="));  // the cursor comes back unchanged
    QVERIFY(tops[1].rawQuery.contains("p%2B%2F2%3D%3D"));
    QCOMPARE(queryKeys(tops[2]), QStringList{"content_id"});  // an empty cursor is not sent

    const CommentPage replies = await(api.commentReplies("c+1"));
    QVERIFY(replies.comments.isEmpty());
    QVERIFY(!replies.nextPageState);
    QCOMPARE(s.only(kApi + "/comment/replies").queryValue("root_id"), QStringLiteral("c+1"));

    // A numeric cursor is taken as text, since it is only sent back and not calculated with.
    QCOMPARE(ContentApi::parseCommentPage(js("{'next_page_state':12}")).nextPageState,
             std::optional<QString>("12"));
    // A bare list isn't accepted as a page of comments, although the content readers accept one.
    QCOMPARE(ContentApi::parseCommentPage(js("[{'id':'c'}]")), CommentPage{});
    QVERIFY_THROWS_EXCEPTION(JsonReadError,
                             ContentApi::parseCommentPage(js("{'comments':[{'reply_count':'1'}]}")));
  }

  // The expected body is kept as dumped text because the member order counts. A reply adds its
  // three ids behind the two members that a top-level comment sends.
  void commentWrites_data() {
    QTest::addColumn<bool>("reply");
    QTest::addColumn<QString>("body");
    QTest::newRow("top-level") << false
                               << QString::fromStdString(js("{'content_id':'r1','comment':'hi'}").dump());
    QTest::newRow("reply") << true
                           << QString::fromStdString(
                                  js("{'content_id':'r1','comment':'hi','reply_user_id':'u2',"
                                     "'reply_comment_id':'c2','root_comment_id':'c1'}")
                                      .dump());
  }
  void commentWrites() {
    QFETCH(bool, reply);
    QFETCH(QString, body);
    ServiceFixture s;
    s.fake.on("POST", kApi + "/comment",
              [](const FakeRequest&) { return FakeResponse::ok(js("{'id':'c9'}")); });
    // One flag decides all three optional ids, so the test covers none or all of them, not a
    // mixture.
    const auto some = [reply](const char* v) { return reply ? std::optional<QString>(v) : std::nullopt; };
    // The arguments name the answered comment before its author, while the body has reply_user_id
    // first. Distinct values c2, u2 and c1 reveal a swap.
    const Json answer =
        await(contentApiProvider(*s.scope).createComment("hi", "r1", some("c2"), some("u2"), some("c1")));
    QCOMPARE(answer, js("{'id':'c9'}"));
    QCOMPARE(QString::fromStdString(s.only(kApi + "/comment").json().dump()), body);
  }

  // Leaving out the optional values must not disturb the order of the others: to_comment_id goes
  // between id and team_id, and the two times come last.
  void deleteCommentQuery_data() {
    QTest::addColumn<bool>("optionals");
    QTest::addColumn<QStringList>("keys");
    QTest::newRow("bare") << false << QStringList{"content_id", "id", "team_id"};
    QTest::newRow("everything") << true << QStringList{"content_id",           "id",
                                                       "to_comment_id",        "team_id",
                                                       "content_created_time", "comment_created_time"};
  }
  void deleteCommentQuery() {
    QFETCH(bool, optionals);
    QFETCH(QStringList, keys);
    ServiceFixture s;
    s.fake.on("DELETE", kApi + "/comment", [](const FakeRequest&) { return FakeResponse::ok(Json()); });
    const auto some = [optionals](const char* v) {
      return optionals ? std::optional<QString>(v) : std::nullopt;
    };
    // The comment's time is the first argument and the record's the second, the reverse of their
    // order in the query. They differ by one second, so the check on comment_created_time notices
    // if they are exchanged.
    await(contentApiProvider(*s.scope).deleteComment(
        some("2026-01-01T00:00:01.000Z"), some("2026-01-01T00:00:00.000Z"), "r1", "c+1", "t1", some("c0")));
    const FakeRequest r = s.only(kApi + "/comment");
    QCOMPARE(queryKeys(r), keys);
    QCOMPARE(r.queryValue("id"), QStringLiteral("c+1"));
    if (optionals) QCOMPARE(r.queryValue("comment_created_time"), QStringLiteral("2026-01-01T00:00:01.000Z"));
  }
};

// The main macro creates the application object, which the event loop and the network calls behind
// await need.
QTEST_MAIN(TestContentApi)
#include "tst_content_api.moc"
