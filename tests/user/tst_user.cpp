// The user model, the signed-in user holder and the avatar change against the fake service.
#include "core/state/root_scope.h"
#include "fake_service.h"
#include "features/user/user_api.h"
#include "features/user/user_info_controller.h"
#include "media_fixtures.h"
#include "shared/models/user.h"
#include "test_platform.h"

#include <QImage>
#include <QtTest>

using namespace quarn;

// JSON text written with single quotes (easier to read in tables).
inline QByteArray q(const char* text) {
  // Every single quote is replaced, so a text passed here cannot contain an apostrophe.
  return QByteArray(text).replace('\'', '"');
}
using test::FakeRequest;
using test::FakeResponse;
using test::Json;

namespace {

Json meJson() {
  // The nickname is empty, so displayName() has to fall back to "Lin Qiao" in the tests that use
  // this profile.
  return Json{{"id", "1001"},   {"name", "Lin Qiao"},
              {"nickname", ""}, {"avatar", {{"domain", "http://127.0.0.1"}, {"base_path", "desktop/1.jpg"}}},
              {"age", 29},      {"created_time", "2024-03-01T08:00:00.000Z"}};
}

// Scripts "/oss/upload-url" with a PUT address back on the fake service ("/put").
void scriptUploadAddress(test::FakeService& fake) {
  // The key from the query is echoed back, so the client's own choice of key ends up in the stored
  // avatar. The handler keeps a reference to the fake, whose endpoint is read when the request
  // comes in.
  fake.on(QStringLiteral("GET"), QStringLiteral("/api/v1/oss/upload-url"), [&fake](const FakeRequest& r) {
    return FakeResponse::ok({{"domain", fake.endpoint().toStdString()},
                             {"key", r.queryValue(QStringLiteral("key")).toStdString()},
                             {"url", (fake.endpoint() + QStringLiteral("/put")).toStdString()}});
  });
}

}  // namespace

// The first slots check User on its own, as JSON and as a display name. The later ones run the
// real controller from a RootScope against a FakeService: each test scripts the routes, points
// QUARN_SERVICE_URL at the fake, and then compares the controller's state with what the fake
// received.
class TestUser : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void fromJsonReadsLeniently_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("fails");
    QTest::newRow("empty object: all defaults") << QByteArray("{}") << false;
    // A null counts the same as a missing member, whereas a value of the wrong type in the rows
    // below makes the whole read throw.
    QTest::newRow("nulls: defaults") << (q("{'name':null,'age':null,'avatar':null,'email_verify':null}"))
                                     << false;
    QTest::newRow("gender as number") << (q("{'gender':1}")) << true;
    QTest::newRow("age as text") << (q("{'age':'29'}")) << true;
    QTest::newRow("age as fraction") << (q("{'age':29.5}")) << true;
    QTest::newRow("avatar as text") << (q("{'avatar':'http://x/y.jpg'}")) << true;
    // The strictness reaches into the nested avatar object: one wrongly typed member there fails
    // the whole user.
    QTest::newRow("avatar with a wrong member") << (q("{'avatar':{'file_size':'12'}}")) << true;
    QTest::newRow("email_verify as text") << (q("{'email_verify':'true'}")) << true;
    // Dates are the lenient exception: an empty text, an unreadable text and even a number each
    // give no date instead of an error.
    QTest::newRow("bad dates give none")
        << (q("{'birthday':'','created_time':'soon','updated_time':5}")) << false;
    QTest::newRow("not an object") << QByteArray("[]") << true;
  }
  void fromJsonReadsLeniently() {
    QFETCH(QByteArray, json);
    QFETCH(bool, fails);
    // Every row is well-formed JSON, so a failing row fails in User::fromJson and not in the
    // parser.
    const Json parsed = Json::parse(json.toStdString());
    if (fails) {
      QVERIFY_THROWS_EXCEPTION(JsonReadError, User::fromJson(parsed));
      return;
    }
    const User user = User::fromJson(parsed);
    // The rows that pass must leave no trace, so the result equals a default-constructed user.
    QCOMPARE(user, User{});
    QVERIFY(user.avatar.isEmpty());
    // Without a domain and a path the address is empty, not a lone "/".
    QCOMPARE(user.avatar.url(), QString());
  }

  void fromJsonKeepsValuesAndWritesThemBack() {
    const Json source =
        Json::parse(q("{'id':'7','name':'Amy','nickname':'A','age':30,'email_verify':true,"
                      "'work_start_time':'2020-01-02T03:04:05.000Z','okr_count':4,"
                      "'avatar':{'id':'f','domain':'https://cos.example.com','base_path':'desktop/1.jpg'}}")
                        .toStdString());
    const User user = User::fromJson(source);
    QCOMPARE(user.displayName(), QStringLiteral("A"));
    QCOMPARE(user.age, 30);
    QVERIFY(user.emailVerify);
    QCOMPARE(user.workStartTime,
             std::optional<QDateTime>(QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5), Qt::UTC)));
    // The address is the domain and the base path joined with one slash.
    QCOMPARE(user.avatar.url(), QStringLiteral("https://cos.example.com/desktop/1.jpg"));

    const Json written = user.toJson();
    // The source has 8 members but 24 are written, so unset fields are written out too.
    QCOMPARE(written.size(), std::size_t(24));
    // Members keep the order in which they are written. Sorted by name, "age" would come before
    // "id".
    QCOMPARE(written.begin().key(), std::string("id"));
    QCOMPARE((--written.end()).key(), std::string("name_change_time"));
    QCOMPARE(written["work_start_time"], Json("2020-01-02T03:04:05.000Z"));
    // An unset date is written as null, which fromJson() reads back as no date, so the round trip
    // below holds.
    QVERIFY(written["birthday"].is_null());
    QCOMPARE(User::fromJson(written), user);
  }

  void displayNamePrefersTheNickname() {
    User user;
    user.name = QStringLiteral("Lin Qiao");
    QCOMPARE(user.displayName(), QStringLiteral("Lin Qiao"));
    user.nickname = QStringLiteral("Qiao");
    QCOMPARE(user.displayName(), QStringLiteral("Qiao"));
  }

  void fetchReplacesTheUserAndKeepsItOnFailure() {
    test::FakeService fake;
    QVERIFY(fake.start());
    fake.on(QStringLiteral("GET"), QStringLiteral("/api/v1/user/me"),
            [](const FakeRequest&) { return FakeResponse::ok(meJson()); });
    test::TestPlatform tp;
    tp.env[QStringLiteral("QUARN_SERVICE_URL")] = fake.endpoint();
    RootScope scope(tp.platform());
    UserInfoController& info = userInfoProvider(scope);
    QVERIFY(!info.state().user);

    // waitFor() runs an event loop until the coroutine is done, so the state can be checked on the
    // next line.
    QCoro::waitFor(info.fetch());
    QVERIFY(info.state().user);
    QCOMPARE(info.displayName(), QStringLiteral("Lin Qiao"));

    // A wrongly typed answer and a server error both leave the user as it was.
    fake.on(QStringLiteral("GET"), QStringLiteral("/api/v1/user/me"), [](const FakeRequest&) {
      // The id is a number where User expects text, so the read fails although the HTTP request
      // succeeded.
      return FakeResponse::ok({{"id", 1001}});
    });
    QCoro::waitFor(info.fetch());
    QCOMPARE(info.userId(), QStringLiteral("1001"));
    fake.on(QStringLiteral("GET"), QStringLiteral("/api/v1/user/me"),
            [](const FakeRequest&) { return FakeResponse::error(500, 500, QStringLiteral("internal")); });
    QCoro::waitFor(info.fetch());
    QCOMPARE(info.userId(), QStringLiteral("1001"));

    info.reset();
    QVERIFY(!info.hasUser());

    // An answer that arrives after a sign-out is the signed-out user's: it is dropped.
    fake.on(QStringLiteral("GET"), QStringLiteral("/api/v1/user/me"),
            [](const FakeRequest&) { return FakeResponse::ok(meJson()); });
    // A fetch started after reset() fills the holder again, so the drop tested below concerns only
    // a fetch that was already running.
    QCoro::waitFor(info.fetch());
    QVERIFY(info.hasUser());
    fake.on(QStringLiteral("GET"), QStringLiteral("/api/v1/user/me"), [](const FakeRequest&) {
      // The answer is kept back under the name "me" until release() is called, which lets the test
      // place the sign-out between request and answer.
      return FakeResponse::held(QStringLiteral("me"), FakeResponse::ok(meJson()));
    });
    auto late = info.fetch();
    // Waiting until the fake holds the request makes sure that reset() comes while the fetch is
    // under way, not before it was sent.
    QTRY_COMPARE(fake.heldCount(QStringLiteral("me")), 1);
    info.reset();
    QVERIFY(fake.release(QStringLiteral("me")));
    // The late fetch has to run to its end before the check, otherwise the user would be missing
    // merely because no answer had been handled yet.
    QCoro::waitFor(std::move(late));
    QVERIFY(!info.hasUser());
  }

  // A 2400 × 1600 photo stored sideways (EXIF orientation 6): the avatar is the centred square
  // of the picture as it is seen, compressed to 512 × 512, uploaded, stored and fetched again.
  void avatarChangeCropsUploadsAndFetches() {
    test::FakeService fake;
    QVERIFY(fake.start());
    // This is the fake's stored profile: the PUT handler changes its avatar and the GET handler
    // returns it, so the fetch after the change sees the new picture. The handlers capture it by
    // reference.
    Json me = meJson();
    QByteArray uploaded;
    QByteArray uploadedType;
    fake.on(QStringLiteral("GET"), QStringLiteral("/api/v1/user/me"),
            [&](const FakeRequest&) { return FakeResponse::ok(me); });
    scriptUploadAddress(fake);
    fake.on(QStringLiteral("PUT"), QStringLiteral("/put"), [&](const FakeRequest& r) {
      uploaded = r.body;
      uploadedType = r.header("content-type").value_or(QByteArray());
      return FakeResponse::raw(200, {}, "text/plain");
    });
    fake.on(QStringLiteral("PUT"), QStringLiteral("/api/v1/user/me"), [&](const FakeRequest& r) {
      // Only the avatar is taken from the request, and the other members stay as they were.
      me["avatar"] = r.json()["avatar"];
      return FakeResponse::ok(me);
    });
    test::TestPlatform tp;
    tp.env[QStringLiteral("QUARN_SERVICE_URL")] = fake.endpoint();
    RootScope scope(tp.platform());

    const QString photo = tp.folders->root() + QStringLiteral("/photo.jpg");
    // Orientation 6 turns the stored 2400 × 1600 pixels into a picture seen as 1600 × 2400. The
    // centred square is 1600 × 1600 and covers rows 400 to 2000 of the upright picture.
    QVERIFY(fixtures::writeFile(photo, fixtures::bandedJpegWithOrientation(2400, 1600, 6)));
    UserInfoController& info = userInfoProvider(scope);
    QVERIFY(QCoro::waitFor(info.updateAvatar(photo)));

    QCOMPARE(uploadedType, QByteArray("image/jpeg"));
    const QImage avatar = QImage::fromData(uploaded);
    QCOMPARE(avatar.size(), QSize(512, 512));
    QCOMPARE(fixtures::jpegQuality(uploaded), 85);
    // Seen upright the bands run top to bottom: red, green, blue; the square shows all three
    // as rows (a crop of the sideways pixels would show them as columns).
    QVERIFY(fixtures::isNear(avatar.pixelColor(256, 20), Qt::red));
    // This pixel is near the left edge on purpose of the check: with the bands as columns it would
    // not be green, while the exact centre would be green either way.
    QVERIFY(fixtures::isNear(avatar.pixelColor(20, 256), Qt::green));
    QVERIFY(fixtures::isNear(avatar.pixelColor(256, 490), Qt::blue));

    // The path is read from the fake's profile, so it is the value the client sent in its profile
    // update.
    const QString storedKey = QString::fromStdString(me["avatar"]["base_path"].get<std::string>());
    QVERIFY(storedKey.startsWith(QLatin1String("desktop/")) && storedKey.endsWith(QLatin1String(".jpg")));
    // The single GET is the fetch that follows the update, since the test itself never calls
    // fetch().
    QCOMPARE(fake.countOf(QStringLiteral("GET"), QStringLiteral("/api/v1/user/me")), 1);
    // The holder shows the same path as the service once updateAvatar() has finished.
    QCOMPARE(info.state().user->avatar.basePath, storedKey);
  }

  // A file that cannot be decoded skips the crop and the compression: it is uploaded as read,
  // labelled as a JPEG.
  void undecodableAvatarIsUploadedAsRead() {
    test::FakeService fake;
    QVERIFY(fake.start());
    QByteArray uploaded;
    scriptUploadAddress(fake);
    fake.on(QStringLiteral("PUT"), QStringLiteral("/put"), [&](const FakeRequest& r) {
      uploaded = r.body;
      return FakeResponse::raw(200, {}, "text/plain");
    });
    fake.on(QStringLiteral("PUT"), QStringLiteral("/api/v1/user/me"),
            [](const FakeRequest&) { return FakeResponse::ok(meJson()); });
    fake.on(QStringLiteral("GET"), QStringLiteral("/api/v1/user/me"),
            [](const FakeRequest&) { return FakeResponse::ok(meJson()); });
    test::TestPlatform tp;
    tp.env[QStringLiteral("QUARN_SERVICE_URL")] = fake.endpoint();
    RootScope scope(tp.platform());
    const QString file = tp.folders->root() + QStringLiteral("/avatar.heic");
    // These bytes are no image in any format, so decoding fails and they must arrive unchanged.
    const QByteArray bytes(100000, 'h');
    QVERIFY(fixtures::writeFile(file, bytes));
    QVERIFY(QCoro::waitFor(userInfoProvider(scope).updateAvatar(file)));
    QCOMPARE(uploaded, bytes);
    const auto asks = fake.requestsTo(QStringLiteral("/api/v1/oss/upload-url"));
    QCOMPARE(asks.size(), 1);
    // The type and the key's ending do not follow the file's ".heic" name.
    QCOMPARE(asks[0].queryValue(QStringLiteral("content_type")), QStringLiteral("image/jpeg"));
    QVERIFY(asks[0].queryValue(QStringLiteral("key")).endsWith(QLatin1String(".jpg")));
  }

  void avatarChangeReportsFailure_data() {
    QTest::addColumn<QString>("failingStep");
    // The rows follow the order of the steps: read the file, ask for an address, store the bytes,
    // update the profile.
    QTest::newRow("missing file") << "file";
    QTest::newRow("upload address refused") << "address";
    QTest::newRow("storage refuses the bytes") << "put";
    QTest::newRow("profile update refused") << "profile";
  }
  void avatarChangeReportsFailure() {
    QFETCH(QString, failingStep);
    test::FakeService fake;
    QVERIFY(fake.start());
    fake.on(QStringLiteral("GET"), QStringLiteral("/api/v1/oss/upload-url"), [&](const FakeRequest& r) {
      // The refusal applies to this row only; the others get a working address and go on to the
      // next step.
      if (failingStep == QLatin1String("address"))
        return FakeResponse::error(403, 403, QStringLiteral("forbidden"));
      return FakeResponse::ok({{"domain", fake.endpoint().toStdString()},
                               {"key", r.queryValue(QStringLiteral("key")).toStdString()},
                               {"url", (fake.endpoint() + QStringLiteral("/put")).toStdString()}});
    });
    fake.on(QStringLiteral("PUT"), QStringLiteral("/put"), [&](const FakeRequest&) {
      return failingStep == QLatin1String("put") ? FakeResponse::raw(403, "denied", "text/plain")
                                                 : FakeResponse::raw(200, {}, "text/plain");
    });
    // The profile update is refused in each row, so the "profile" row needs no branch of its own.
    fake.on(QStringLiteral("PUT"), QStringLiteral("/api/v1/user/me"),
            [](const FakeRequest&) { return FakeResponse::error(400, 400, QStringLiteral("invalid")); });
    test::TestPlatform tp;
    tp.env[QStringLiteral("QUARN_SERVICE_URL")] = fake.endpoint();
    RootScope scope(tp.platform());
    const QString photo = tp.folders->root() + QStringLiteral("/photo.png");
    // In the "file" row the photo is never written, so the path leads nowhere.
    if (failingStep != QLatin1String("file"))
      QVERIFY(fixtures::writeFile(photo, fixtures::noisePng(300, 200, false)));
    QVERIFY(!QCoro::waitFor(userInfoProvider(scope).updateAvatar(photo)));
    // The user is fetched again only after a successful change, so a failed one sends no GET.
    QCOMPARE(fake.countOf(QStringLiteral("GET"), QStringLiteral("/api/v1/user/me")), 0);
  }
};

// The generated moc include below must stay, because the Q_OBJECT class is defined in this source
// file.
QTEST_MAIN(TestUser)
#include "tst_user.moc"
