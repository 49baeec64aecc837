// Pictures in the stand-in's storage and the records that show them, made at start-up: photos
// up to 4000 × 3000 (one turned by its EXIF orientation), a PNG, a GIF and a video frame, and
// records of every kind in both languages.
#include "../../tests/media/media_fixtures.h"
#include "standin.h"
#include "standin_spaces.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace quarn::standin {

using quarn::test::Json;

namespace {

// Goes into both the storage key in store() and the "base_path" in Pictures::file(), so an entry
// finds its bytes only while the two use the same prefix.
constexpr const char* kPrefix = "desktop/standin/";

struct Pictures {
  QString endpoint;
  // Builds the entry from the name alone and does not check that bytes were stored under it. The
  // suffix is the text after the last dot, "jpg" for "photo_4000.jpg"; `fileName` replaces only
  // "file_name", so the path still follows `name`.
  Json file(const QString& name, const char* fileName = nullptr) const {
    return Json{{"id", name.toStdString()},
                {"storage_file_name", name.toStdString()},
                {"file_name", fileName ? fileName : name.toStdString()},
                {"domain", endpoint.toStdString()},
                {"base_path", (QString::fromLatin1(kPrefix) + name).toStdString()},
                {"suffix", name.section(u'.', -1).toStdString()},
                {"size", 0},
                {"content_type", ""}};
  }
  Json files(const QStringList& names) const {
    Json list = Json::array();
    for (const QString& n : names) list.push_back(file(n));
    return list;
  }
};

// Works on its own copy of the record and overwrites the defaults of standinRecord, which are
// file_type 1 and an empty file list.
Json withFiles(Json r, int fileType, const Json& files) {
  r["file_type"] = fileType;
  r["files"] = files;
  return r;
}

void store(const QString& name, const QByteArray& bytes, const char* type) {
  // Empty bytes are skipped without an error, so a record that lists the name would still point at
  // a key with nothing stored by this call.
  if (!bytes.isEmpty()) storeStandinFile(QString::fromLatin1(kPrefix) + name, bytes, type);
}

}  // namespace

// Stores the pictures first, then collects the records in `r`, and adds them to the data set only
// at the end. The endpoint is copied into `p` here and written into each file entry, so a later
// change of address would not reach these records.
void installShowcase(quarn::test::FakeService& service) {
  const Pictures p{service.endpoint()};
  // Photos of several sizes; the largest as a phone takes them.
  store(QStringLiteral("photo_4000.jpg"), fixtures::jpeg(fixtures::photo(4000, 3000, 11), 85), "image/jpeg");
  store(QStringLiteral("photo_1600.jpg"), fixtures::jpeg(fixtures::photo(1600, 1200, 12), 85), "image/jpeg");
  store(QStringLiteral("portrait.jpg"), fixtures::jpeg(fixtures::photo(900, 1600, 13), 85), "image/jpeg");
  // Orientation 6 is a quarter turn in EXIF, so a viewer that honours it shows the picture with
  // width and height swapped.
  store(QStringLiteral("rotated.jpg"), fixtures::bandedJpegWithOrientation(1200, 900, 6), "image/jpeg");
  store(QStringLiteral("drawing.png"), fixtures::png(fixtures::photo(800, 600, 14, 4)), "image/png");
  store(QStringLiteral("frame.jpg"), fixtures::jpeg(fixtures::photo(720, 404, 15), 75), "image/jpeg");
  QStringList nine;
  for (int i = 0; i < 9; ++i) {
    const QString name = QStringLiteral("grid_%1.jpg").arg(i);
    store(name, fixtures::jpeg(fixtures::photo(1200, 900, 20 + i), 80), "image/jpeg");
    nine << name;
  }
  // The directory is deleted when this function returns, so the GIF has to be read into the
  // storage before then. `gif` stays empty when the file cannot be made or opened.
  QTemporaryDir tmp;
  QString gif;
  if (fixtures::makeGif(tmp.path() + QStringLiteral("/a.gif"), 6)) {
    QFile f(tmp.path() + QStringLiteral("/a.gif"));
    if (f.open(QIODevice::ReadOnly)) {
      store(QStringLiteral("moving.gif"), f.readAll(), "image/gif");
      gif = QStringLiteral("moving.gif");
    }
  }

  const char* me = kMyUserId;
  QList<Json> r;
  r << withFiles(standinRecord("p101", me, "", QStringLiteral("Sunrise over the river"), 0.5), 2,
                 p.files({"photo_4000.jpg"}));
  QStringList three{"rotated.jpg", "drawing.png"};
  // Without a GIF the portrait takes its place, so the record has three files either way.
  three << (gif.isEmpty() ? QStringLiteral("portrait.jpg") : gif);
  r << withFiles(standinRecord("p102", me, "", QStringLiteral("周末去了植物园，拍了几张"), 1), 2,
                 p.files(three));
  r << withFiles(standinRecord("p103", me, "", QStringLiteral("Nine from the trip"), 1.5), 2, p.files(nine));
  Json video = standinRecord("p104", me, "", QStringLiteral("A short clip of the rain"), 2);
  // The clip and its still are two entries of one record. The still keeps "frame.jpg" as its
  // storage name and path, and only its "file_name" says "videoFrame"; p105 below has the clip
  // entry alone.
  video = withFiles(
      video, 3,
      Json::array({p.file(QStringLiteral("clip.mp4")), p.file(QStringLiteral("frame.jpg"), "videoFrame")}));
  r << video;
  r << withFiles(standinRecord("p105", me, "", QStringLiteral("Video without a frame"), 2.5), 3,
                 p.files({"clip2.mp4"}));
  r << withFiles(standinRecord("p106", me, "", QStringLiteral("语音备忘"), 3), 4, p.files({"memo.m4a"}));
  r << standinRecord("p107", me, "", QString(), 3.2, 23,
                     {{"url", "https://example.org/articles/habits"}, {"title", "Tiny habits that stick"}});
  r << standinRecord("p108", me, "", QString(), 3.4, 23, {{"url", "https://docs.example.com/guide/start"}});
  // The links vary on purpose in shape: with and without a title, without a scheme here, and with
  // javascript: and file: schemes below. standinRecord writes each one into the block data
  // unchanged, so any filtering is up to the client.
  r << standinRecord("p109", me, "", QString(), 3.6, 23, {{"url", "example.net/no-scheme"}});
  r << standinRecord("p110", me, "", QStringLiteral("A link that must not run"), 3.8, 23,
                     {{"url", "javascript:alert(1)"}, {"title", "Click me"}});
  r << standinRecord("p111", me, "", QString(), 4, 23, {{"url", "file:///etc/passwd"}});
  r << standinRecord("p112", me, "", QStringLiteral("Dune, again"), 4.2, 17,
                     {{"title", "Dune"},
                      {"author", "Frank Herbert"},
                      {"status", "doing"},
                      {"progress", "40"},
                      {"rating", 3.5},
                      {"review", "Slow start, then gripping."}});
  r << standinRecord("p113", me, "", QString(), 4.4, 11, {{"mood", 4}});
  r << standinRecord("p114", me, "", QStringLiteral("跑步"), 4.6, 14,
                     {{"name", "跑步"}, {"value", 6.5}, {"unit", "km"}});
  r << standinRecord("p115", me, "", QString(), 4.8, 13,
                     {{"tags", Json::array({"work", "study", "own tag"})}});
  // This time carries no zone, unlike the UTC times from standinHoursAgo, which end in "Z".
  r << standinRecord("p116", me, "", QString(), 5, 10, {{"target", "2027-04-12T00:00:00.000"}});
  r << standinRecord("p117", me, "", QStringLiteral("Before the release"), 5.2, 15,
                     {{"items", Json::array({{{"text", "Freeze the API"}, {"done", true}},
                                             {{"text", "Write the notes"}, {"done", false}},
                                             {{"text", "写发布说明"}, {"done", false}}})}});
  Json goal = standinRecord("p118", me, "", QStringLiteral("Read 20 books this year"), 5.4);
  // Overwrites the record_type 1 that standinRecord sets, as "permissions" does below. The period
  // runs from 24 * 30 = 720 hours ago to 40 days ahead, so at start-up 30 of its 70 days have
  // passed.
  goal["record_type"] = 2;
  goal["okr_from"] = standinHoursAgo(24 * 30).toStdString();
  goal["okr_to"] = QDateTime::currentDateTimeUtc().addDays(40).toString(Qt::ISODateWithMs).toStdString();
  goal["permissions"] = 2;
  r << goal;
  r << standinRecord(
      "p119", me, "", QString(), 5.6, 25,
      {{"source", "claude_code"},
       {"sessions",
        Json::array({{{"project", "quarn-desktop"}, {"title", "Sketch the record views"}, {"activeMin", 34}},
                     {{"project", "quarn-desktop"}, {"title", "Wire the viewer"}, {"activeMin", 0}}})}});
  // No text, no files and empty block data, so a client has only the author and the time to show.
  r << standinRecord("p120", me, "", QString(), 5.8, 0);
  r << standinRecord(
      "p121", me, "",
      QStringLiteral("<b>bold?</b><img src=\"") + p.endpoint + QStringLiteral("/tracker.png\"> stays text"),
      6);
  // Long text without line breaks, mixing Chinese with a Latin word, so wrapping cannot rely on
  // spaces.
  r << standinRecord(
      "p122", me, "",
      QStringLiteral("今天把记录视图的每一种卡片都过了一遍：清单、书影、心情、数值、链接、投票和 AI "
                     "足迹。长文本要在卡片里自然换行，不能把窗口撑开，也不能被截断得看不出意思。明天"
                     "继续看图片查看器的缩放和翻页。"),
      6.2);
  // One unbroken run of characters, so a card that wraps only at spaces would grow wider than its
  // column.
  r << standinRecord(
      "p123", me, "",
      QStringLiteral("https://example.org/a/very/long/path/that/keeps/going/and/going/without/any/"
                     "space/at/all?with=query&and=more#fragment"),
      6.4);
  // Own records in the first space, for "My posts".
  r << withFiles(standinRecord("p124", me, "t1", QStringLiteral("Shipped the viewer"), 0.2), 2,
                 p.files({"photo_1600.jpg", "rotated.jpg", "portrait.jpg"}));
  r << standinRecord("p125", me, "t1", QStringLiteral("评审了同事的改动"), 30);
  // Records go in by list order, which is not time order: p124, 0.2 hours old, comes after p123 at
  // 6.4 hours.
  for (const Json& rec : r) addStandinRecord(rec);
}

}  // namespace quarn::standin
