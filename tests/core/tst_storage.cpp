// Account-scoped preference keys and the per-user JSON snapshots, in a temporary folder.
#include "core/storage/account_prefs.h"
#include "core/storage/snapshot_store.h"
#include "core_test_util.h"
#include "fake_stores.h"
#include "file_size_limit.h"

#include <QDirIterator>
#include <QtTest>

using namespace quarn;
using namespace quarn::test;
using Json = nlohmann::ordered_json;

namespace {

// A temporary application-support folder, a fake token store and the snapshot store over them.
struct Snapshots {
  // Stands before the store because members are initialised in order and the store takes its path
  // from here. It is also destroyed after the store.
  TempFolders folders;
  // Shared with the store's AuthStorage, so a test can change the user, the latency or the failure
  // flag after the store is built.
  std::shared_ptr<FakeSecureStore> secure = std::make_shared<FakeSecureStore>();
  SnapshotStore store{AuthStorage(secure), folders.appSupport()};

  // Puts the id straight into the fake under the name the store looks up. Calling it again
  // switches users without clearing anything of the earlier one.
  void signIn(const QString& userId) { secure->values.insert(QStringLiteral("user_id"), userId); }
  // Spells out the expected layout apart from the store, as in snapshots/u1/teams.json, so tests
  // can check or plant files without going through it.
  QString fileOf(const QString& userId, const QString& key) const {
    return folders.appSupport() + QStringLiteral("/snapshots/") + userId + u'/' + key +
           QStringLiteral(".json");
  }
  // Creates missing parent folders and replaces an existing file. A failed QVERIFY leaves only
  // this helper, not the test that called it, though the test is still marked as failed.
  void plant(const QString& path, const QByteArray& content) const {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
  }
  // Every file under the temporary root with its content, to show what changed.
  QMap<QString, QByteArray> everything() const {
    QMap<QString, QByteArray> out;
    // Hidden files are included so that a leftover with a dot name shows up as well. Folders
    // without files do not appear, so tests about folders check those separately.
    QDirIterator it(folders.root(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      QFile f(it.next());
      if (f.open(QIODevice::ReadOnly)) out.insert(f.fileName(), f.readAll());
    }
    return out;
  }
};

// Well formed and of the accepted version, so a read that strayed to a planted copy would return
// its data instead of nothing.
const QByteArray kValid = R"({"v":1,"data":{"planted":true}})";

// A value of about a megabyte, whose text takes the worker a while to make and write.
Json bigValue() {
  // Built the same way on each call, so two calls compare equal; readWaitingOutlivesItsStore
  // compares against a fresh one.
  Json list = Json::array();
  for (int i = 0; i < 20000; ++i) list.push_back({{"id", i}, {"text", std::string(40, 'x')}});
  return list;
}

}  // namespace

// QtTest runs the private slots, feeding a test from the slot of the same name with _data, once
// per row. The class has no fields: each test builds its own stores and folders, so none depends
// on what another left behind.
class TestStorage : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void valuesRoundTripAndReplaceWhole() {
    Snapshots s;
    s.signIn(QStringLiteral("u1"));
    // The extra braces make items an array holding one object. 2.0 and null are chosen because a
    // careless round trip could turn them into 2 or drop the member.
    const Json feed = {{"items", {{{"id", "c1"}, {"n", 2.0}}}}, {"cursor", nullptr}};
    await(s.store.write(QStringLiteral("feed_42"), feed));
    await(s.store.write(QStringLiteral("teams"), Json::array({1, 2})));
    await(s.store.write(QStringLiteral("current_team"), Json("t")));
    QCOMPARE(await(s.store.read(QStringLiteral("feed_42"))), feed);
    QCOMPARE(await(s.store.read(QStringLiteral("teams"))), Json::array({1, 2}));
    QCOMPARE(await(s.store.read(QStringLiteral("current_team"))), Json("t"));
    // A key that was never written reads as nothing, not as an error or a JSON null.
    QCOMPARE(await(s.store.read(QStringLiteral("footprint_target"))), std::nullopt);

    QFile file(s.fileOf(QStringLiteral("u1"), QStringLiteral("feed_42")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Pins the bytes on disk: a version and the data in one envelope, no blanks, members in
    // insertion order. Changing any of this changes the format that earlier snapshots are stored
    // in.
    QCOMPARE(file.readAll(), QByteArray(R"({"v":1,"data":{"items":[{"id":"c1","n":2.0}],"cursor":null}})"));
    file.close();

    // A plain number takes the place of the whole object; nothing is merged.
    await(s.store.write(QStringLiteral("feed_42"), Json(5)));
    QCOMPARE(await(s.store.read(QStringLiteral("feed_42"))), Json(5));
    // A value that cannot be encoded keeps the earlier snapshot.
    await(s.store.write(QStringLiteral("feed_42"), Json(std::string("\xff\xfe"))));
    // The bytes ff fe are not valid UTF-8, and nlohmann::json by default throws when asked to dump
    // such a string. The write swallows that, and 5 stays readable.
    QCOMPARE(await(s.store.read(QStringLiteral("feed_42"))), Json(5));
    // Three writes to feed_42 still leave a single file, with no temporary one beside it. The list
    // comes sorted by name, as QDir does by default.
    const QStringList left = QDir(QFileInfo(file).absolutePath()).entryList(QDir::Files);
    QCOMPARE(left, QStringList({"current_team.json", "feed_42.json", "teams.json"}));
  }

  // A write that fails halfway (the file may not grow past 4 KiB) keeps the earlier snapshot
  // byte for byte, with no partial file left beside it.
  void failedWriteKeepsTheEarlierSnapshot_data() {
    QTest::addColumn<int>("length");
    // Both lengths exceed the 4096 bytes allowed, so neither value can land. They differ in
    // whether the text outgrows the write buffer, since an error may show during the write or not
    // before the buffer is flushed.
    QTest::newRow("past the write buffer") << 65536;
    QTest::newRow("within the write buffer") << 8192;
  }
  void failedWriteKeepsTheEarlierSnapshot() {
    QFETCH(int, length);
    Snapshots s;
    s.signIn(QStringLiteral("u1"));
    await(s.store.write(QStringLiteral("feed_42"), Json{{"items", Json::array({1, 2, 3})}}));
    const QMap<QString, QByteArray> before = s.everything();
    // Makes sure there is a snapshot to lose; comparing two empty maps later would prove nothing.
    QCOMPARE(before.size(), 1);

    const Json large = Json{{"items", std::string(size_t(length), 'x')}};
    // The lambda gives 0 only after the await has returned, so the code checked below shows that
    // the failed write ended without an exception.
    const int code = runWithFileSizeLimit(4096, [&] {
      await(s.store.write(QStringLiteral("feed_42"), large));
      return 0;
    });
    QCOMPARE(code, 0);
    QCOMPARE(s.everything(), before);
    QCOMPARE(await(s.store.read(QStringLiteral("feed_42"))), (Json{{"items", Json::array({1, 2, 3})}}));

    // Without the limit the same write lands.
    await(s.store.write(QStringLiteral("feed_42"), large));
    QCOMPARE(await(s.store.read(QStringLiteral("feed_42"))), large);
  }

  // Writes land on a worker. Two writes of a key handed over together: the later one stays,
  // also when the earlier one's user id is answered after the later one's.
  void laterWriteOfAKeyWins_data() {
    QTest::addColumn<int>("firstLatencyMs");
    // With no latency, the risk is the worker: the big value takes longer to encode and write than
    // {"n":2}, and could finish last. With 100 ms, the earlier write learns its folder only after
    // the later one has.
    QTest::newRow("the earlier one larger") << 0;
    QTest::newRow("the earlier one's folder found later") << 100;
  }
  void laterWriteOfAKeyWins() {
    QFETCH(int, firstLatencyMs);
    Snapshots s;
    s.signIn(QStringLiteral("u1"));
    s.secure->readLatency = std::chrono::milliseconds(firstLatencyMs);
    // The coroutine begins at the call and asks for the user id under the latency set just above.
    // Resetting it to 0 before the next call therefore speeds up the later write only.
    QCoro::Task<void> earlier = s.store.write(QStringLiteral("feed_42"), bigValue());
    s.secure->readLatency = std::chrono::milliseconds(0);
    QCoro::Task<void> later = s.store.write(QStringLiteral("feed_42"), Json{{"n", 2}});
    await(std::move(later));
    await(std::move(earlier));
    // The file is opened directly below, past the store, so the worker must be done with it first.
    await(s.store.flushed());
    QFile file(s.fileOf(QStringLiteral("u1"), QStringLiteral("feed_42")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray(R"({"v":1,"data":{"n":2}})"));
    QCOMPARE(await(s.store.read(QStringLiteral("feed_42"))), (Json{{"n", 2}}));
  }

  // A read right after a write, while the write is still finding its folder or on the worker,
  // gives the new value; a sign-out's clear right after one leaves no folder behind.
  void readAndClearWaitForPendingWrites_data() {
    QTest::addColumn<int>("latencyMs");
    // At 0 the user id is answered without delay and the write is soon with the worker; at 50 ms
    // it has not yet reached the worker when the read and the clear are called.
    QTest::newRow("on the worker") << 0;
    QTest::newRow("finding its folder") << 50;
  }
  void readAndClearWaitForPendingWrites() {
    QFETCH(int, latencyMs);
    Snapshots s;
    s.signIn(QStringLiteral("u1"));
    // Leaves an older value on disk, so a read that did not wait would return {"n":1} and fail the
    // comparison.
    await(s.store.write(QStringLiteral("feed_42"), Json{{"n", 1}}));
    s.secure->readLatency = std::chrono::milliseconds(latencyMs);
    const Json big = bigValue();
    QCoro::Task<void> pending = s.store.write(QStringLiteral("feed_42"), big);
    QCOMPARE(await(s.store.read(QStringLiteral("feed_42"))), big);
    // Nobody has awaited the write, yet it is finished: the read returned only after it.
    QVERIFY(pending.isReady());

    QCoro::Task<void> another = s.store.write(QStringLiteral("teams"), big);
    // Called while the write of teams is under way. If clear did not wait, the worker could create
    // the folder again after its removal.
    await(s.store.clear());
    // Finishes the write before the folder is checked, so nothing is left running that could bring
    // it back.
    await(std::move(another));
    QVERIFY(!QDir(s.folders.appSupport() + QStringLiteral("/snapshots/u1")).exists());
  }

  // A read waiting for a write ends well after its store is gone, as at the end of a run.
  void readWaitingOutlivesItsStore() {
    Snapshots s;
    s.signIn(QStringLiteral("u1"));
    // A store of its own, since the one in Snapshots lives until the test ends. The fake and the
    // folders stay with s and outlast both tasks.
    auto store = std::make_unique<SnapshotStore>(AuthStorage(s.secure), s.folders.appSupport());
    QCoro::Task<void> written = store->write(QStringLiteral("feed_42"), bigValue());
    QCoro::Task<std::optional<Json>> read = store->read(QStringLiteral("feed_42"));
    // Destroys the store with a write and a read still under way; neither task may touch it from
    // here on.
    store.reset();
    QCOMPARE(await(std::move(read)), std::optional<Json>(bigValue()));
    await(std::move(written));
  }

  void storedFiles_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("expected");  // JSON text, or empty for none
    QTest::newRow("invalid JSON") << QByteArray("{\"v\":1,") << QByteArray();
    QTest::newRow("other version") << QByteArray(R"({"v":2,"data":{}})") << QByteArray();
    QTest::newRow("version as text") << QByteArray(R"({"v":"1","data":{}})") << QByteArray();
    QTest::newRow("no data") << QByteArray(R"({"v":1})") << QByteArray();
    QTest::newRow("not an object") << QByteArray("[1]") << QByteArray();
    QTest::newRow("empty file") << QByteArray() << QByteArray();
    // A stored null is a value: the read gives an optional holding JSON null, unlike the rows
    // above, which give no value at all.
    QTest::newRow("data null") << QByteArray(R"({"v":1,"data":null})") << QByteArray("null");
    // The version is compared as a number, so 1.0 passes for 1 while the text "1" does not.
    QTest::newRow("version 1.0") << QByteArray(R"({"v":1.0,"data":[3]})") << QByteArray("[3]");
  }
  void storedFiles() {
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, expected);
    Snapshots s;
    s.signIn(QStringLiteral("u1"));
    // Written past the store, because its own writes would not produce most of these contents.
    s.plant(s.fileOf(QStringLiteral("u1"), QStringLiteral("teams")), content);
    const std::optional<Json> got = await(s.store.read(QStringLiteral("teams")));
    if (expected.isEmpty()) {
      QCOMPARE(got, std::nullopt);
    } else {
      QCOMPARE(got, Json::parse(expected.toStdString()));
    }
  }

  void nothingWithoutAUserOrAStore() {
    Snapshots s;
    // Without a user id there is no folder to write to, and not even the snapshots folder may
    // appear. Read and clear end quietly too.
    await(s.store.write(QStringLiteral("teams"), Json::array()));
    QVERIFY(!QDir(s.folders.appSupport() + QStringLiteral("/snapshots")).exists());
    QCOMPARE(await(s.store.read(QStringLiteral("teams"))), std::nullopt);
    await(s.store.clear());

    s.signIn(QStringLiteral("u1"));
    await(s.store.write(QStringLiteral("teams"), Json::array({1})));
    // From here the user id cannot be read. Read, write and clear must each do nothing and raise
    // no error.
    s.secure->failing = true;
    QCOMPARE(await(s.store.read(QStringLiteral("teams"))), std::nullopt);
    await(s.store.write(QStringLiteral("teams"), Json::array({2})));
    await(s.store.clear());
    s.secure->failing = false;
    // Still [1], so neither the write of [2] nor the clear took effect during the failure.
    QCOMPARE(await(s.store.read(QStringLiteral("teams"))), Json::array({1}));
  }

  void clearRemovesOnlyThisUsersFolder() {
    Snapshots s;
    // The other user's snapshot is written first, so it is already on disk when u1 clears.
    s.signIn(QStringLiteral("u2"));
    await(s.store.write(QStringLiteral("teams"), Json::array({2})));
    s.signIn(QStringLiteral("u1"));
    await(s.store.write(QStringLiteral("teams"), Json::array({1})));
    await(s.store.write(QStringLiteral("feed_7"), Json::object()));
    await(s.store.clear());
    QCOMPARE(await(s.store.read(QStringLiteral("teams"))), std::nullopt);
    QCOMPARE(await(s.store.read(QStringLiteral("feed_7"))), std::nullopt);
    QVERIFY(!QDir(s.folders.appSupport() + QStringLiteral("/snapshots/u1")).exists());
    // Switching back shows that u2 lost nothing, read through the store and not only seen on disk.
    s.signIn(QStringLiteral("u2"));
    QCOMPARE(await(s.store.read(QStringLiteral("teams"))), Json::array({2}));
  }

  // The start-up guess at the first page, read off the disk without the secure store.
  void holdsAnyUserFollowsTheFolders() {
    Snapshots s;
    QVERIFY(!s.store.holdsAnyUser());
    // Makes the snapshots folder exist without a user's folder in it, so the mere presence of
    // snapshots is not enough.
    s.plant(s.folders.appSupport() + QStringLiteral("/snapshots/stray.json"), kValid);
    QVERIFY(!s.store.holdsAnyUser());  // files alone are no user's
    s.signIn(QStringLiteral("u1"));
    await(s.store.write(QStringLiteral("teams"), Json::array({1})));
    QVERIFY(s.store.holdsAnyUser());
    await(s.store.clear());
    QVERIFY(!s.store.holdsAnyUser());  // signed out
    s.signIn(QStringLiteral("u2"));
    await(s.store.write(QStringLiteral("teams"), Json::array({2})));
    // Only u1 is cleared, and it has no folder at this point. The folder of u2 keeps the answer
    // true, although u2 is not the current user.
    s.signIn(QStringLiteral("u1"));
    await(s.store.clear());
    QVERIFY(s.store.holdsAnyUser());  // another user's folder stays
    QVERIFY(!SnapshotStore(AuthStorage(s.secure), QString()).holdsAnyUser());
  }

  void unsafeIdsAreSkipped_data() {
    QTest::addColumn<QString>("userId");
    QTest::addColumn<QString>("key");
    // The first seven rows pair a bad user id with a good key, the last five a good user id with a
    // bad key, so each part is shown to be checked on its own.
    QTest::newRow("user ..") << ".."
                             << "teams";
    QTest::newRow("user .") << "."
                            << "teams";
    QTest::newRow("user a/b") << "a/b"
                              << "teams";
    QTest::newRow("user ../..") << "../.."
                                << "teams";
    QTest::newRow("user with backslash") << "a\\..\\b"
                                         << "teams";
    // Joined from a QChar because a NUL inside a plain literal would end the string there, leaving
    // just "u".
    QTest::newRow("user with NUL") << QStringLiteral("u") + QChar(u'\0') << "teams";
    // In a regular expression, $ also matches before a final newline, so a pattern ending in it
    // would let this id through.
    QTest::newRow("user with a final newline") << "u1\n"
                                               << "teams";
    QTest::newRow("empty key") << "u1"
                               << "";
    QTest::newRow("key ..") << "u1"
                            << "..";
    QTest::newRow("key a/b") << "u1"
                             << "a/b";
    // Begins like a real feed key, so looking at the prefix alone would not stop the separators
    // behind it.
    QTest::newRow("feed of a space ../u2/teams") << "u1"
                                                 << "feed_../../u2/teams";
    QTest::newRow("key with a blank") << "u1"
                                      << "feed_a b";
  }
  void unsafeIdsAreSkipped() {
    QFETCH(QString, userId);
    QFETCH(QString, key);
    Snapshots s;
    // Files where a path built from these ids could land, and another user's snapshots.
    const QString support = s.folders.appSupport();
    // For example, user ".." with key "teams" would resolve to this file, and user "." to the one
    // in snapshots. Both hold valid data, so a stray read would be noticed.
    s.plant(support + QStringLiteral("/teams.json"), kValid);
    s.plant(support + QStringLiteral("/snapshots/teams.json"), kValid);
    s.plant(support + QStringLiteral("/snapshots/u1.json"), kValid);
    s.plant(support + QStringLiteral("/snapshots/u2/teams.json"), kValid);
    s.plant(s.folders.root() + QStringLiteral("/teams.json"), kValid);
    const auto before = s.everything();

    s.signIn(userId);
    // The value differs from the planted one, so overwriting a planted file would change its
    // content in the comparison.
    await(s.store.write(key, Json::object({{"x", 1}})));
    QCOMPARE(await(s.store.read(key)), std::nullopt);
    await(s.store.clear());
    // One comparison covers both calls: a stray write would add or alter a file, and a clear for
    // user ".." or "." would remove planted ones.
    QCOMPARE(s.everything(), before);
    QVERIFY(QDir(support + QStringLiteral("/snapshots")).exists());
  }

  void scopedKeysAndTheMigratingRead() {
    auto secure = std::make_shared<FakeSecureStore>();
    auto prefs = std::make_shared<MemoryPrefsStore>();
    AccountPrefs accountPrefs{AuthStorage(secure)};
    const QString key = QStringLiteral("comment_seen_counts");

    // Without a user the key comes back unchanged, with no suffix.
    QCOMPARE(await(accountPrefs.scopedKey(key)), key);
    prefs->values.insert(key, QStringLiteral("{\"c1\":3}"));
    // Nobody signed in: the unscoped value is read and stays where it is.
    QCOMPARE(await(accountPrefs.readStringMigrating(prefs, key)), QStringLiteral("{\"c1\":3}"));
    QCOMPARE(prefs->values.keys(), QStringList{key});

    secure->values.insert(QStringLiteral("user_id"), QStringLiteral("u1"));
    QCOMPARE(await(accountPrefs.scopedKey(key)), QStringLiteral("comment_seen_counts:u1"));
    QCOMPARE(await(accountPrefs.readStringMigrating(prefs, key)), QStringLiteral("{\"c1\":3}"));
    // The first read with a user moves the value: it now stands under the scoped key and the
    // unscoped one is gone. The next read finds it there.
    QCOMPARE(prefs->values, (QHash<QString, QString>{{"comment_seen_counts:u1", "{\"c1\":3}"}}));
    QCOMPARE(await(accountPrefs.readStringMigrating(prefs, key)), QStringLiteral("{\"c1\":3}"));

    // A write that fails keeps the legacy value where it was.
    prefs->values = {{key, QStringLiteral("old")}};
    secure->values.insert(QStringLiteral("user_id"), QStringLiteral("u2"));
    prefs->failWrites = true;
    // The caller still gets the value although moving it to u2's key failed. The old entry may go
    // only once the new one is stored, or the value would be lost.
    QCOMPARE(await(accountPrefs.readStringMigrating(prefs, key)), QStringLiteral("old"));
    QCOMPARE(prefs->values.value(key), QStringLiteral("old"));
    prefs->failWrites = false;

    // Neither the scoped nor the unscoped key exists, so there is nothing to move and nothing to
    // return.
    QCOMPARE(await(accountPrefs.readStringMigrating(prefs, QStringLiteral("goal_color_last_idx_v1"))),
             std::nullopt);
    secure->failing = true;
    // A store that cannot be read counts as nobody signed in: the plain key comes back instead of
    // an error.
    QCOMPARE(await(accountPrefs.scopedKey(key)), key);
  }
};

QTEST_GUILESS_MAIN(TestStorage)
#include "tst_storage.moc"
