// The compose operations and the publish pipeline with the real uploader, compressor and video
// frames, against the loopback fake service.
#include "core/http/api_exception.h"
#include "core/http/http_providers.h"
#include "core/media/video_thumb.h"
#include "fake_storage.h"
#include "features/editor/presentation/publish_controller.h"
#include "features/editor/presentation/publish_progress.h"
#include "l10n/app_localizations.h"
#include "media_fixtures.h"
#include "service_fixture.h"
#include "shared/util/ip_city.h"
#include "shared/util/toast_util.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace quarn;
using test::FakeRequest;
using test::FakeResponse;

namespace {

const QString kContent = QStringLiteral("/api/v1/content");
const QString kUploadUrl = QStringLiteral("/api/v1/oss/upload-url");
const QString kCity = QStringLiteral("/api/v1/weather/city");

// The scope over the fake service with storage, a content route and the city route.
struct Bench : test::ServiceFixture {
  // Answers the upload address and the upload itself, and keeps the uploads in puts. It is built
  // from the base's fake service, which exists before the members do.
  test::FakeStorage storage{fake};
  // Both references point to objects the scope owns, so they are valid as long as this bench is.
  PublishController& draft;
  PublishProgress& progress;
  QStringList progressSeen;  // every progress value, "-" for none

  Bench() : draft(publishProvider(*scope)), progress(publishProgressProvider(*scope)) {
    // The city lookup is given this scope's client, so its requests reach the fake service as
    // well.
    ipCityProvider(*scope).setClient(&authHttpProvider(*scope));
    fake.on(QStringLiteral("POST"), kContent, [](const FakeRequest&) {
      return FakeResponse::ok({{"id", "new"}});
    });
    fake.on(QStringLiteral("GET"), kCity, [](const FakeRequest&) {
      return FakeResponse::ok({{"has_data", true}, {"city", "Hangzhou"}});
    });
    // Collects the values in order, so that a test can check the whole sequence and not just the
    // last text. The callback holds this, so a bench must stay where it was made.
    progress.watch(&progress, [this](const std::optional<QString>& p) { progressSeen << p.value_or("-"); });
  }

  Json posted() const { return only(kContent).json(); }
  // Names of the requests made, in order, without the API prefix (the city lookup aside).
  QStringList trail() const {
    QStringList out;
    for (const FakeRequest& r : fake.requests()) {
      // The lookup is started by the draft and not by publishing, so its place among the other
      // requests says nothing about the pipeline.
      if (r.path == kCity) continue;
      QString path = r.path;
      // Stored files have paths of their own; cutting them to one name keeps the expected lists
      // fixed.
      if (path.startsWith(QLatin1String("/bucket/"))) path = QStringLiteral("/bucket");
      out << r.method + u' ' + path.remove(QStringLiteral("/api/v1"));
    }
    return out;
  }
};

}  // namespace

// Each test fills the draft through the controller, awaits publish and then looks at three places:
// the requests the fake service got, the progress texts and the draft that is left. The later
// tests work on the draft alone, without publishing.
class TestPublish : public QObject {
  Q_OBJECT

  QTemporaryDir _dir;
  // Made once in initTestCase and only read afterwards, so the tests can share them.
  QString _photo1, _photo2, _video;

  QString path(const QString& name) const { return _dir.filePath(name); }

 private Q_SLOTS:
  void initTestCase() {
    // Expected bodies and deadlines below are worked out for UTC+8.
    qputenv("TZ", "Asia/Shanghai");
    QVERIFY(_dir.isValid());
    _photo1 = path(QStringLiteral("one.jpg"));
    _photo2 = path(QStringLiteral("two.jpg"));
    _video = path(QStringLiteral("clip.mp4"));
    QVERIFY(fixtures::writeFile(_photo1, fixtures::jpeg(fixtures::photo(2000, 1500, 3), 92)));
    QVERIFY(fixtures::writeFile(_photo2, fixtures::jpeg(fixtures::photo(800, 600, 5), 90)));
    // Needs ffmpeg on the machine; without it the set-up fails and none of the tests run.
    QVERIFY2(fixtures::makeVideo(_video, 320, 240), "ffmpeg could not make the video");
  }
  // Qt Test calls this before every test and data row, so a row that switched to Chinese doesn't
  // affect the next one.
  void init() { setGlobalL10n(lookupAppLocalizations(QStringLiteral("en"))); }

  // Three pictures, the second already stored: each number shows, two files go up one after
  // the other, then one POST "/content".
  void picturesUploadInOrder_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("steps");
    // The count covers all three pictures, including the stored one: "Uploading 2/3" shows
    // although nothing is sent for it. The final "-" is the progress being cleared.
    QTest::newRow("en") << "en" << QStringList{"Posting",       "Uploading 1/3", "Uploading 2/3",
                                               "Uploading 3/3", "Posting",       "-"};
    // The Chinese text names pictures.
    QTest::newRow("zh") << "zh" << QStringList{"发布中",       "上传图片 1/3", "上传图片 2/3",
                                               "上传图片 3/3", "发布中",       "-"};
  }
  void picturesUploadInOrder() {
    QFETCH(QString, language);
    QFETCH(QStringList, steps);
    setGlobalL10n(lookupAppLocalizations(language));
    Bench b;
    // True means composing in a space, which gives the permissions value 1 checked below; false
    // would give 2.
    b.draft.startCompose(true);
    b.draft.setContent(QStringLiteral("  shipped the thing \n"));
    // The middle entry is already a web address, so it is counted but not uploaded.
    b.draft.setAssetsList(FileType::PICTURE, {_photo1, QStringLiteral("https://cdn.example/x.jpg"), _photo2});
    // Drops the requests and progress from filling the draft, so both lists start at publish.
    b.fake.clearLog();
    b.progressSeen.clear();

    QVERIFY(test::await(b.draft.publish(QStringLiteral("s1"))));
    QCOMPARE(b.progressSeen, steps);
    // An upload address is fetched right before its own upload, and the second file starts only
    // after the first is stored.
    QCOMPARE(b.trail(), (QStringList{"GET /oss/upload-url", "PUT /bucket", "GET /oss/upload-url",
                                     "PUT /bucket", "POST /content"}));
    // The big photo was recompressed to JPEG, the small one too; both as pictures.
    QCOMPARE(b.storage.puts.size(), 2);
    // FF D8 FF are the bytes a JPEG file starts with.
    for (const FakeRequest& put : b.storage.puts) QVERIFY(put.body.startsWith("\xff\xd8\xff"));
    const Json body = b.posted();
    QCOMPARE(body["team_id"], Json("s1"));
    // No title was typed, so publish puts in a default one in the current language.
    QCOMPARE(body["title"], Json(language == QLatin1String("zh") ? "记录" : "Note"));
    QCOMPARE(body["content"], Json("shipped the thing"));
    // Just the two files uploaded now are listed; the picture that was already stored is not among
    // them.
    QCOMPARE(body["files"].size(), 2u);
    QCOMPARE(body["files"][0]["file_name"], Json("one.jpg"));
    QCOMPARE(body["files"][1]["file_name"], Json("two.jpg"));
    QCOMPARE(body["file_type"], Json(2));
    QCOMPARE(body["record_type"], Json(1));
    QCOMPARE(body["permissions"], Json(1));
    // Settings that are not in use are left out altogether, not sent as null.
    QVERIFY(!body.contains("color"));
    QVERIFY(!body.contains("block_type"));
    // Posting leaves the draft as it was.
    QCOMPARE(b.draft.state().aVSetting.uploadedList.size(), 3);
  }

  // What POST "/content" carries for drafts of each shape.
  void createBody_data() {
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QString>("space");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QByteArray>("expected");  // the body as JSON text
    // No team_id, and permissions 2: this is what an empty space id leads to. block_data is JSON
    // dumped to text inside the JSON body, so it is escaped twice.
    const Json card{{"title", "Note"},  {"content", ""},
                    {"record_type", 1}, {"permissions", 2},
                    {"block_type", 11}, {"block_data", Json{{"mood", "calm"}, {"level", 4}}.dump()}};
    Json chinese = card;
    chinese["title"] = "记录";
    // The base for the rows below, each of which adds just the keys its own setting brings.
    const Json space{
        {"team_id", "s1"}, {"title", "Note"}, {"content", "run"}, {"record_type", 1}, {"permissions", 1}};
    Json goal = space;
    goal["record_type"] = 2;
    // The colour travels as decimal text, not as a number.
    goal["color"] = "4291330586";
    // Midnight on 16 December in UTC+8 is 16:00 UTC on the 15th. The end, 23:59:59 on the 20th,
    // becomes 15:59:59 UTC on the same day.
    goal["okr_from"] = "2026-12-15T16:00:00.000Z";
    goal["okr_to"] = "2026-12-20T15:59:59.000Z";
    Json matter0 = space;
    matter0["joinable"] = true;
    matter0["matter_kind"] = 0;
    // Kind 0 gets a deadline seven days ahead at 23:59:59 local time. The test sets no clock, so
    // this date relies on the fixture's clock standing at 16 December 2026 local time; moving that
    // start breaks this row.
    matter0["matter_deadline"] = "2026-12-23T15:59:59.000Z";
    Json matter3 = space;
    matter3["joinable"] = true;
    matter3["matter_kind"] = 3;
    // Linking to an existing matter sends its id alone: neither the title "Read" nor the joinable
    // keys go along.
    Json linked = space;
    linked["matter_id"] = "m9";
    auto text = [](const Json& j) { return QByteArray::fromStdString(j.dump()); };
    QTest::newRow("a card only, personal") << "mood"
                                           << ""
                                           << "en" << text(card);
    QTest::newRow("a card only, Chinese") << "mood"
                                          << ""
                                          << "zh" << text(chinese);
    QTest::newRow("a goal with the default colour") << "goal"
                                                    << "s1"
                                                    << "en" << text(goal);
    QTest::newRow("a progress matter with its deadline") << "matter0"
                                                         << "s1"
                                                         << "en" << text(matter0);
    QTest::newRow("a focus matter has no deadline") << "matter3"
                                                    << "s1"
                                                    << "en" << text(matter3);
    QTest::newRow("a deadline left over while not joinable is not sent") << "matterOff"
                                                                         << "s1"
                                                                         << "en" << text(linked);
  }
  void createBody() {
    QFETCH(QString, shape);
    QFETCH(QString, space);
    QFETCH(QString, language);
    QFETCH(QByteArray, expected);
    setGlobalL10n(lookupAppLocalizations(language));
    Bench b;
    // The space id decides both how the draft starts and where it is posted, so a personal draft
    // is never sent to a space here.
    b.draft.startCompose(!space.isEmpty());
    if (shape == QLatin1String("mood")) {
      b.draft.setBlockType(11);
      b.draft.setBlockValue(QStringLiteral("mood"), QStringLiteral("calm"));
      b.draft.setBlockValue(QStringLiteral("level"), 4.0);  // QML hands numbers over as double
    } else {
      b.draft.setContent(QStringLiteral("run"));
    }
    if (shape == QLatin1String("goal")) {
      // No colour is passed, which is how the default one gets into the body.
      b.draft.setGoal(true, QDateTime(QDate(2026, 12, 16), QTime(0, 0), Qt::LocalTime),
                      QDateTime(QDate(2026, 12, 20), QTime(23, 59, 59), Qt::LocalTime));
    } else if (shape == QLatin1String("matter0")) {
      b.draft.setJoinable(true, 0);
    } else if (shape == QLatin1String("matter3")) {
      b.draft.setJoinable(true, 3);
    } else if (shape == QLatin1String("matterOff")) {
      // Turning joinable on first gives the draft a default deadline; the id in setMatter then
      // turns joinable off but leaves that deadline behind, the leftover this row is about.
      b.draft.setJoinable(true, 1);
      b.draft.setMatter(QStringLiteral("m9"), QStringLiteral("Read"));
    }
    QVERIFY(test::await(b.draft.publish(space)));
    // Compared as text, so a level sent as 4.0 where 4 is expected would fail, though the two are
    // equal as JSON numbers.
    QCOMPARE(QString::fromStdString(b.posted().dump()), QString::fromUtf8(expected));
  }

  void nothingToPost() {
    Bench b;
    b.draft.startCompose(true);
    b.draft.setContent(QStringLiteral(" \n\t "));
    b.progressSeen.clear();
    // Spaces, tabs and line breaks alone count as no content. The result is false without an
    // exception, so a caller has to look at it.
    QVERIFY(!test::await(b.draft.publish(QStringLiteral("s1"))));
    QCOMPARE(b.progressSeen, (QStringList{"Posting", "-"}));  // cleared on this way out too
    QVERIFY(!b.progress.busy());
    QCOMPARE(b.fake.countOf(QStringLiteral("POST"), kContent), 0);
  }

  // A second publish while one waits on its upload is refused; edits made meanwhile are not
  // part of the record being posted.
  void heldUploadRefusesASecondPublish() {
    Bench b;
    // The upload is answered only when the test releases "put", which keeps the first publish
    // waiting at a known point.
    b.storage.putAnswer = [](const FakeRequest&) {
      return FakeResponse::held(QStringLiteral("put"), FakeResponse::raw(200, {}, "text/plain"));
    };
    b.draft.startCompose(true);
    b.draft.setContent(QStringLiteral("before"));
    b.draft.setAssetsList(FileType::PICTURE, {_photo2});
    // A QCoro task runs as soon as it is called, up to its first wait, so the publish is under way
    // without being awaited.
    QCoro::Task<PublishController::Result> first = b.draft.publish(QStringLiteral("s1"));
    // Lets the event loop run until the upload has reached the service; editing before that would
    // not test a publish in progress.
    QTRY_COMPARE(b.fake.heldCount(QStringLiteral("put")), 1);
    QCOMPARE(b.progress.text(), QStringLiteral("Uploading 1/1"));
    b.draft.setContent(QStringLiteral("after"));
    // Removes the one picture being uploaded. The record still carries it, as checked below,
    // because publish works on the draft as it was at the call.
    b.draft.deleteAudioVideo({b.draft.state().aVSetting.uploadedList.first().id});
    QVERIFY(!test::await(b.draft.publish(QStringLiteral("s1"))));
    QCOMPARE(b.progress.text(), QStringLiteral("Uploading 1/1"));  // the second call left it alone
    QVERIFY(b.fake.release(QStringLiteral("put")));
    // A task can only be moved, not copied, so it is handed over to await.
    QCOMPARE(test::await(std::move(first)), PublishController::Created);
    QCOMPARE(b.fake.countOf(QStringLiteral("POST"), kContent), 1);
    QCOMPARE(b.posted()["content"], Json("before"));
    QCOMPARE(b.posted()["files"].size(), 1u);
    // Finishing does not put back the posted text: the edit made during the upload stays.
    QCOMPARE(b.draft.content(), QStringLiteral("after"));
    QVERIFY(!b.progress.busy());
  }

  void video_data() {
    QTest::addColumn<bool>("decodable");
    QTest::addColumn<QStringList>("names");
    // The names are in upload order: the still frame goes first, the video after it.
    QTest::newRow("with a frame") << true << QStringList{"videoFrame", "video"};
    QTest::newRow("no frame can be made") << false << QStringList{"video"};
  }
  void video() {
    QFETCH(bool, decodable);
    QFETCH(QStringList, names);
    Bench b;
    QString clip = _video;
    if (!decodable) {
      clip = path(QStringLiteral("broken.mp4"));
      // 4096 equal bytes are no video, so no frame can be taken from them. The file exists,
      // though, and is sent as it is.
      QVERIFY(fixtures::writeFile(clip, QByteArray(4096, 'v')));
    }
    b.draft.startCompose(true);
    b.draft.setAssetsList(FileType::VIDEO, {clip});
    QVERIFY(test::await(b.draft.publish(QStringLiteral("s1"))));
    const Json body = b.posted();
    QStringList sent;
    for (const Json& f : body["files"]) sent << QString::fromStdString(f["file_name"].get<std::string>());
    QCOMPARE(sent, names);
    // Type 3 even when a JPEG frame is among the files: the type follows the draft's media mode,
    // not the single file.
    QCOMPARE(body["file_type"], Json(3));
    // The frame went up as a JPEG; the video as it is, last.
    QCOMPARE(b.storage.puts.size(), names.size());
    if (decodable) QVERIFY(b.storage.puts.first().body.startsWith("\xff\xd8\xff"));
    QCOMPARE(b.storage.puts.last().header("content-type").value_or(""), QByteArray("video/mp4"));
    // The temporary frame is gone.
    QVERIFY(!QFileInfo::exists(videoThumbProvider(*b.scope).targetFor(clip)));
  }

  void failedUploadKeepsTheDraft() {
    Bench b;
    b.storage.putAnswer = [](const FakeRequest&) { return FakeResponse::raw(500, "down", "text/plain"); };
    b.draft.startCompose(true);
    b.draft.setContent(QStringLiteral("hello"));
    b.draft.setAssetsList(FileType::PICTURE, {_photo2});
    // A copy by value, as the comparison afterwards needs the state from before the attempt.
    const PublishState before = b.draft.state();
    // The storage answers 500 to the upload, and publish passes that on as an exception before
    // anything is posted.
    QVERIFY_THROWS_EXCEPTION(ApiException, test::await(b.draft.publish(QStringLiteral("s1"))));
    QVERIFY(!b.progress.busy());
    QCOMPARE(b.progressSeen.last(), QStringLiteral("-"));
    QVERIFY(b.draft.state() == before);
    QCOMPARE(b.fake.countOf(QStringLiteral("POST"), kContent), 0);
    // It can be tried again.
    b.storage.putAnswer = nullptr;
    // Works only if the failed attempt released the busy mark; otherwise this call would be
    // refused like a second publish.
    QVERIFY(test::await(b.draft.publish(QStringLiteral("s1"))));
  }

  // A footprint card without media is first offered to today's footprint record.
  // The typed text goes into the merge: a non-empty one replaces the record's text, blanks
  // leave it as it was.
  void footprintMerge_data() {
    QTest::addColumn<QString>("today");  // "target", "none", "down"
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("error");
    // The spaces and the line break around the text are there to be trimmed; the next row has
    // nothing but blanks.
    QTest::newRow("merged with its text") << "target"
                                          << " shipped the parser \n"
                                          << int(PublishController::Merged) << "";
    QTest::newRow("merged, no text") << "target"
                                     << "  " << int(PublishController::Merged) << "";
    QTest::newRow("no target: created") << "none"
                                        << "x" << int(PublishController::Created) << "";
    // A failed lookup must not fall through to creating a record, since today's footprint may
    // exist and a second one would then appear beside it.
    QTest::newRow("failed: nothing created") << "down"
                                             << "x" << int(PublishController::NothingPosted)
                                             << "Couldn't merge into today's footprint; nothing was posted";
  }
  void footprintMerge() {
    QFETCH(QString, today);
    QFETCH(QString, typed);
    QFETCH(int, result);
    QFETCH(QString, error);
    Bench b;
    b.fake.on(QStringLiteral("GET"), QStringLiteral("/api/v1/content/today"), [today](const FakeRequest&) {
      // The lookup itself fails here. That differs from the empty list of "none", which is a clear
      // answer and lets a new record be created.
      if (today == QLatin1String("down")) return FakeResponse::error(500, 500, QStringLiteral("down"));
      Json list = Json::array();
      if (today == QLatin1String("target"))
        list.push_back({{"id", "fp1"},
                        {"user_id", "1001"},
                        {"team_id", "s1"},
                        {"block_type", 25},
                        {"block_data", "{}"}});
      return FakeResponse::ok(list);
    });
    b.fake.on(QStringLiteral("PUT"), QStringLiteral("/api/v1/content/memo"),
              [](const FakeRequest&) { return FakeResponse::ok(Json::object()); });
    b.draft.startCompose(true);
    b.draft.setBlockType(25);
    b.draft.setBlockField(QStringLiteral("sessions"),
                          Json::array({{{"start", "2026-12-16T01:00:00Z"}, {"title", "refactor"}}}));
    b.draft.setContent(typed);
    // Keeps this value when publish throws, which is what the "down" row expects next to its error
    // text.
    int got = PublishController::NothingPosted;
    QString thrown;
    try {
      got = test::await(b.draft.publish(QStringLiteral("s1")));
    } catch (const ApiException& e) {
      thrown = e.message;
    }
    QCOMPARE(thrown, error);
    QCOMPARE(got, result);
    // Either the merge or the POST happens, never both, and in the failed case neither.
    QCOMPARE(b.fake.countOf(QStringLiteral("POST"), kContent), result == PublishController::Created ? 1 : 0);
    if (result == PublishController::Merged) {
      const Json sent = b.only(QStringLiteral("/api/v1/content/memo")).json();
      // With blanks only, the key must be missing: an empty text sent along would be a change to
      // the record's own text.
      QCOMPARE(sent.contains("content"), !typed.trimmed().isEmpty());
      if (!typed.trimmed().isEmpty()) QCOMPARE(sent["content"], Json(typed.trimmed().toStdString()));
      // The card data is sent as JSON text, so it has to be parsed a second time. The session
      // typed here arrives in the merged card.
      QCOMPARE(Json::parse(sent["block_data"].get<std::string>())["sessions"][0]["title"], Json("refactor"));
    }
    const ToastState toast = toastProvider(*b.scope).state();
    QCOMPARE(toast.visible && toast.text == QLatin1String("Merged into today's footprint"),
             today == "target");
    QVERIFY(!b.progress.busy());
  }

  void footprintWithAPictureIsNotMerged() {
    Bench b;
    b.draft.startCompose(true);
    b.draft.setBlockType(25);
    b.draft.setBlockField(QStringLiteral("sessions"), Json::array({{{"start", "x"}, {"title", "t"}}}));
    b.draft.setAssetsList(FileType::PICTURE, {_photo2});
    QVERIFY(test::await(b.draft.publish(QStringLiteral("s1"))));
    // A picture rules the merge out from the start, so today's record isn't even asked for and a
    // new one is created with the card.
    QCOMPARE(b.fake.countOf(QStringLiteral("GET"), QStringLiteral("/api/v1/content/today")), 0);
    QCOMPARE(b.posted()["block_type"], Json(25));
  }

  // Files gone from the disk fail the publish instead of posting a bare note.
  void missingFiles_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("message");
    QTest::newRow("en") << "en"
                        << "The attached files could not be found; nothing was posted";
    QTest::newRow("zh") << "zh"
                        << "找不到附带的文件,未发布";
  }
  void missingFiles() {
    QFETCH(QString, language);
    QFETCH(QString, message);
    setGlobalL10n(lookupAppLocalizations(language));
    Bench b;
    b.draft.startCompose(true);
    // One path leads nowhere and the other is empty; neither counts as an attached file.
    b.draft.setAssetsList(FileType::PICTURE, {path(QStringLiteral("gone.jpg")), QString()});
    QString thrown;
    try {
      test::await(b.draft.publish(QStringLiteral("s1")));
    } catch (const ApiException& e) {
      thrown = e.message;
    }
    QCOMPARE(thrown, message);
    // The files are checked before any request, so nothing has to be undone on the service.
    QCOMPARE(b.fake.requests().size(), 0);
    QVERIFY(!b.progress.busy());
    // One file still there: posted with it, the missing one skipped.
    b.draft.setAssetsList(FileType::PICTURE, {_photo2});
    // The call above adds to the list and does not replace it, so the path that leads nowhere is
    // still attached while this publish succeeds.
    QVERIFY(test::await(b.draft.publish(QStringLiteral("s1"))));
    QCOMPARE(b.posted()["files"].size(), 1u);
  }

  void visibilityAndComments() {
    Bench b;
    b.draft.startCompose(false);
    // A draft starts at 2 outside a space and at 1 inside one.
    QCOMPARE(b.draft.visibility(), 2);
    b.draft.startCompose(true);
    QCOMPARE(b.draft.visibility(), 1);
    ContentInfo record;
    record.id = QStringLiteral("r1");
    record.userId = QStringLiteral("u1");
    record.commentCount = 2;
    record.fileType = 1;
    record.permissions = 0;
    // The start date is set and the end date left empty on purpose: a goal needs both to be in
    // use.
    record.okrFrom = QDateTime(QDate(2026, 12, 1), QTime(0, 0), Qt::UTC);
    FileInfo f;
    f.id = QStringLiteral("f1");
    f.domain = QStringLiteral("https://cdn.example");
    f.basePath = QStringLiteral("a.jpg");
    record.files = {f};
    b.draft.loadContent(record, false);
    const PublishState& s = b.draft.state();
    QCOMPARE(s.infoSetting.getType, PublishGetType::update);
    QVERIFY(!s.isCanEdit);
    QCOMPARE(s.aVSetting.fileType, FileType::PICTURE);  // files with no media code read as pictures
    // The address is the domain, a slash and the base path joined; the record's file id is kept as
    // the item's id.
    QCOMPARE(s.aVSetting.uploadedList, (QList<UploadedFile>{{"f1", "https://cdn.example/a.jpg"}}));
    QVERIFY(!s.okrSetting.isUse);  // only one goal date
    QCOMPARE(s.targetSetting.value, 0);
    // The id names another record, so the count stays at 2. A late notice for a record no longer
    // shown must not change this one.
    b.draft.bumpCommentCount(QStringLiteral("r2"));
    QCOMPARE(b.draft.commentCount(), 2);
    b.draft.bumpCommentCount(QStringLiteral("r1"));
    QCOMPARE(b.draft.commentCount(), 3);
  }

  // The operations that couple the card, the goal and the shared matter.
  void operations() {
    Bench b;
    ToastUtil& toast = toastProvider(*b.scope);
    // Checks the media model's signals and indexes on each change below and reports a breach as a
    // test failure.
    QAbstractItemModelTester tester(b.draft.media(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    b.draft.startCompose(true);

    // A vote matter turns the card into a vote card keeping its values; off again removes it.
    b.draft.setBlockType(16);
    b.draft.setBlockField(QStringLiteral("place"), Json("West Lake"));
    b.draft.setJoinable(true, 2);
    // Kind 2 makes the card a vote card: type 16 becomes 24 while its place value stays.
    QCOMPARE(b.draft.state().blockSetting.type, 24);
    QCOMPARE(b.draft.state().blockSetting.data["place"], Json("West Lake"));
    b.draft.setJoinable(false, 0);
    // Turning the matter off takes the whole card away, values included, and does not go back to
    // type 16.
    QCOMPARE(b.draft.state().blockSetting, PublishBlockSetting{});
    QVERIFY(b.draft.state().matterDeadline);  // kept when turned off

    // A goal and a matter can't coexist: the toast and the goal gone; a goal turns it off again.
    b.draft.setGoal(true, QDateTime(QDate(2026, 12, 16), QTime(0, 0)),
                    QDateTime(QDate(2026, 12, 18), QTime(0, 0)));
    QVERIFY(!toast.state().visible);
    b.draft.setJoinable(true, 0);
    QVERIFY(toast.state().visible);
    QVERIFY(toast.state().text.startsWith(QLatin1String("Starting a shared matter and a goal")));
    // The goal is reset to its defaults, dates included, not merely switched off.
    QCOMPARE(b.draft.state().okrSetting, PublishOkrSetting{});
    // Cleared so that the check after setGoal can only see a new toast. In that direction the
    // matter is turned off without a message.
    toast.dismiss();
    b.draft.setGoal(true);
    QVERIFY(!b.draft.joinable());
    QVERIFY(!toast.state().visible);

    // setMatter: an empty id keeps joinable, an id turns it off.
    b.draft.setJoinable(true, 1);
    // An empty id means no existing matter is linked, so the offer to join stands.
    b.draft.setMatter(QString(), QStringLiteral("t"));
    QVERIFY(b.draft.joinable());
    b.draft.setMatter(QStringLiteral("m1"), QStringLiteral("Run"));
    QVERIFY(!b.draft.joinable());
    QCOMPARE(b.draft.matterTitle(), QStringLiteral("Run"));

    // setBlockField: none for an absent key changes nothing and notifies nobody; "" is stored.
    b.draft.setBlockType(11);
    // Created after setBlockType, whose own change would otherwise be counted.
    QSignalSpy changes(&b.draft, &HolderBase::stateChanged);
    b.draft.setBlockField(QStringLiteral("mood"), std::nullopt);
    // Setting the text it already has is no change and must not notify either.
    b.draft.setContent(b.draft.content());
    QCOMPARE(changes.size(), 0);
    b.draft.setBlockField(QStringLiteral("mood"), Json(""));
    QCOMPARE(b.draft.state().blockSetting.data, (Json{{"mood", ""}}));

    // One path twice is attached once; ids are stable decimal texts; deleting every item ends
    // the media mode.
    b.draft.setAssetsList(FileType::PICTURE, {_photo1, _photo2, _photo1});
    b.draft.setAssetsList(FileType::PICTURE, {_photo2});
    const QList<UploadedFile> list = b.draft.state().aVSetting.uploadedList;
    // The first call lists _photo1 twice and keeps one; the second adds a path already there. Two
    // items are left.
    QCOMPARE(list.size(), 2);
    // The id is derived from the path, so a caller can work it out again and the same file gets
    // the same id.
    QCOMPARE(list.at(0).id, PublishController::localFileId(_photo1));
    QVERIFY(list.at(0).id != list.at(1).id);
    bool numeric = false;
    list.at(0).id.toULongLong(&numeric);
    QVERIFY(numeric);
    QCOMPARE(b.draft.media()->rowCount(), 2);
    QCOMPARE(b.draft.media()->data(b.draft.media()->index(1), DraftMediaModel::FileIdRole).toString(),
             list.at(1).id);
    b.draft.deleteAudioVideo({list.at(0).id});
    // One picture is left, so the mode stays; it falls back to NO_FILE only with the last item.
    QCOMPARE(b.draft.state().aVSetting.fileType, FileType::PICTURE);
    b.draft.deleteAudioVideo({list.at(1).id});
    QCOMPARE(b.draft.state().aVSetting.fileType, FileType::NO_FILE);
    QCOMPARE(b.draft.media()->rowCount(), 0);
    // Replacing reorders rows in place.
    b.draft.setAssetsList(FileType::PICTURE, {_photo1, _photo2});
    // True replaces the list and takes the new order. Without it both paths would count as already
    // attached and nothing would move.
    b.draft.setAssetsList(FileType::PICTURE, {_photo2, _photo1}, true);
    QCOMPARE(b.draft.media()->data(b.draft.media()->index(0), DraftMediaModel::UrlRole).toString(), _photo2);
  }

  // Card values as QML hands them over, stored as the card's JSON.
  void cardValuesFromQml() {
    Bench b;
    b.draft.startCompose(true);
    b.draft.setBlockType(15);
    QVariantList nested;
    // Wraps the list 200 times, well past the limit of 128 levels.
    for (int i = 0; i < 200; ++i) nested = QVariantList{QVariant(nested)};
    struct Case {
      const char* name;
      QVariant value;
      Json stored;  // null: the key is absent afterwards
    };
    const Case cases[] = {
        {"a whole double is an integer", 4.0, Json(4)},
        {"a fraction stays a fraction", 2.5, Json(2.5)},
        {"a list of objects", QVariantList{QVariantMap{{"text", "milk"}, {"done", false}}, 3.0},
         Json::array({{{"done", false}, {"text", "milk"}}, 3})},
        {"not a number removes the key", std::nan(""), Json()},
        {"null removes the key", QVariant::fromValue(nullptr), Json()},
    };
    // The cases share one key, so each meets the value left by the one before. The not-a-number
    // case therefore removes a list that was really stored.
    for (const Case& c : cases) {
      b.draft.setBlockValue(QStringLiteral("v"), c.value);
      const Json& data = b.draft.state().blockSetting.data;
      // The null case is tested first because reading an absent key of a constant JSON object is
      // not allowed.
      QVERIFY2(c.stored.is_null() ? !data.contains("v") : data["v"] == c.stored, c.name);
      // Comparing types as well is needed because 4 and 4.0 are equal as JSON numbers; the value
      // comparison alone would let a double through.
      QVERIFY2(c.stored.is_null() || data["v"].type() == c.stored.type(), c.name);
    }
    // Nested past 128 levels: refused, the card unchanged.
    b.draft.setBlockValue(QStringLiteral("v"), 1);
    // Has to be announced before the call. The test also fails if this warning does not come.
    QTest::ignoreMessage(QtWarningMsg, "card value for v nests too deep; not stored");
    b.draft.setBlockValue(QStringLiteral("v"), nested);
    QCOMPARE(b.draft.state().blockSetting.data, (Json{{"v", 1}}));
  }

  // Default deadlines: the local day that many days ahead at 23:59:59, with month and year carry.
  void defaultDeadlines_data() {
    QTest::addColumn<QDateTime>("now");  // UTC
    QTest::addColumn<int>("kind");
    QTest::addColumn<QDateTime>("deadline");  // local
    // Kind 2 adds three days: 30 November becomes 3 December.
    QTest::newRow("30th of a 30-day month, kind 2")
        << QDateTime(QDate(2026, 11, 30), QTime(4, 0), Qt::UTC) << 2
        << QDateTime(QDate(2026, 12, 3), QTime(23, 59, 59), Qt::LocalTime);
    // Kind 0 adds seven days: 28 December becomes 4 January of the next year.
    QTest::newRow("year end, kind 0") << QDateTime(QDate(2026, 12, 28), QTime(4, 0), Qt::UTC) << 0
                                      << QDateTime(QDate(2027, 1, 4), QTime(23, 59, 59), Qt::LocalTime);
    // 17:00 UTC is 01:00 on the 17th in UTC+8, and kind 1 adds 21 days, which gives 7 January.
    // Counting from the UTC day would give the 6th.
    QTest::newRow("late evening UTC is the next local day, kind 1")
        << QDateTime(QDate(2026, 12, 16), QTime(17, 0), Qt::UTC) << 1
        << QDateTime(QDate(2027, 1, 7), QTime(23, 59, 59), Qt::LocalTime);
  }
  void defaultDeadlines() {
    QFETCH(QDateTime, now);
    QFETCH(int, kind);
    QFETCH(QDateTime, deadline);
    Bench b;
    // Set before the draft starts, because the deadline is worked out from the clock when the
    // matter is turned on.
    b.tp.clock->setNow(now);
    b.draft.startCompose(true);
    b.draft.setJoinable(true, kind);
    QCOMPARE(b.draft.matterDeadline(), deadline);
    // A kind without a default keeps the deadline there was.
    b.draft.setJoinable(true, 3);
    QCOMPARE(b.draft.matterDeadline(), deadline);
  }

  // The place card's city: at once when cached, late only while the draft still wants it.
  void placePrefill_data() {
    QTest::addColumn<QString>("meanwhile");  // what happens before the city answers
    QTest::addColumn<QString>("place");      // "place" afterwards, "-" for absent
    QTest::newRow("late answer fills the place") << ""
                                                 << "Hangzhou";
    // In each of the next three rows the draft has moved on while the lookup was under way, so the
    // answer must not be written into it.
    QTest::newRow("switched to another card") << "otherCard"
                                              << "-";
    QTest::newRow("user typed a place") << "typed"
                                        << "Home";
    QTest::newRow("a new draft started") << "newDraft"
                                         << "-";
    QTest::newRow("cached city: at once") << "cached"
                                          << "Hangzhou";
  }
  void placePrefill() {
    QFETCH(QString, meanwhile);
    QFETCH(QString, place);
    Bench b;
    // Replaces the bench's immediate answer with one held back under the name "city".
    b.fake.on(QStringLiteral("GET"), kCity, [](const FakeRequest&) {
      return FakeResponse::held(QStringLiteral("city"),
                                FakeResponse::ok({{"has_data", true}, {"city", "Hangzhou"}}));
    });
    if (meanwhile == QLatin1String("cached")) {
      b.fake.on(QStringLiteral("GET"), kCity, [](const FakeRequest&) {
        return FakeResponse::ok({{"has_data", true}, {"city", "Hangzhou"}});
      });
      // Waits for the lookup to finish, so the city is known before the draft exists.
      test::await(ipCityProvider(*b.scope).get());
      b.draft.startCompose(true);
      b.draft.setBlockType(16);
      // Read straight after setBlockType, with no turn of the event loop between: a cached city
      // has to be filled in within that call.
      QCOMPARE(b.draft.state().blockSetting.data["place"], Json("Hangzhou"));
      return;
    }
    b.draft.startCompose(true);  // starts the lookup
    b.draft.setBlockType(16);
    // The request must have arrived before the draft is changed, so that the change falls between
    // question and answer.
    QTRY_COMPARE(b.fake.heldCount(QStringLiteral("city")), 1);
    if (meanwhile == QLatin1String("otherCard")) b.draft.setBlockType(11);
    if (meanwhile == QLatin1String("typed")) b.draft.setBlockField(QStringLiteral("place"), Json("Home"));
    // Loads an empty record over the draft, which takes the place card away.
    if (meanwhile == QLatin1String("newDraft")) b.draft.loadContent(ContentInfo{}, true);
    QVERIFY(b.fake.release(QStringLiteral("city")));
    // The answer has now been taken in, so a write to the draft, if one comes, is due right about
    // now.
    QTRY_VERIFY(ipCityProvider(*b.scope).lookedUp());
    // Fetches the state anew at each call, as the retried check below has to see later changes.
    auto placeNow = [&b] {
      const Json& data = b.draft.state().blockSetting.data;
      return data.contains("place") ? QString::fromStdString(data["place"].get<std::string>())
                                    : QStringLiteral("-");
    };
    if (meanwhile.isEmpty()) {
      // Retried, since the place may be written a little after the lookup counts as done.
      QTRY_COMPARE(placeNow(), place);
    } else {
      QTest::qWait(50);  // room for a late write that must not come
      QCOMPARE(placeNow(), place);
    }
  }
};

QTEST_GUILESS_MAIN(TestPublish)
#include "tst_publish.moc"
