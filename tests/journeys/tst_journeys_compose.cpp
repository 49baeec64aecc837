// Journeys of composing a record: text with an emoji through the preview, pictures and a video
// from the toolbar, a goal with its period and colour, and the visibility of a draft.
#include "core/http/http_providers.h"
#include "core/http/service_http_client.h"
#include "journey.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace quarn::journey;

namespace {

// The texts a composing journey meets, in one language.
struct Texts {
  QString newRecord, field, post, confirm, backToEdit, emptyPost, published, emoji, media, removePicture,
      picture1, picture2, goal, goalTitle, done, colour3, start, end, nextMonth, whoCanSee, everyone,
      everyoneDesc, spaceOnlyDesc, video, postTo, alongTheWay, mediaDialog, notAPicture;
};

Texts textsOf(const QString& language) {
  if (language == QLatin1String("zh"))
    return {"写记录",
            "记录此刻…",
            "发布",
            "确认发布",
            "返回修改",
            "写点什么再发吧",
            "已发布",
            "表情",
            "图片或视频",
            "移除图片",
            "图片 1",
            "图片 2",
            "目标",
            "目标周期",
            "完成",
            "颜色 3",
            "开始",
            "结束",
            "下个月",
            "谁可以看",
            "所有人可见",
            "所有人可见",
            "仅空间成员",
            "视频",
            "发到「Quarn Crew」",
            "这一路记了什么",
            "选择图片或视频",
            "“notes.jpg”不是可读取的图片"};
  return {"New record",
          "Note this moment…",
          "Post",
          "Confirm and post",
          "Back to edit",
          "Write something before posting",
          "Published",
          "Emoji",
          "Image or video",
          "Remove picture",
          "Picture 1",
          "Picture 2",
          "Goal",
          "Goal period",
          "Done",
          "Colour 3",
          "Start",
          "End",
          "Next month",
          "Who can see",
          "Visible to everyone",
          "Everyone",
          "Space members only",
          "Video",
          "Post to \"Quarn Crew\"",
          "What I logged along the way",
          "Choose image or video",
          "“notes.jpg” is not a picture that can be read"};
}

// Pixels of the colour emoji's yellow face inside the reachable part of `item` (monochrome emoji
// and text have none).
int yellowPixels(const Journey& j, QQuickItem* item) {
  const QImage shown = j.grab();
  const QRect r = j.reachableRect(item).toRect();
  const qreal dpr = shown.devicePixelRatio();
  int count = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) {
      const QColor c = shown.pixelColor(QPoint(x, y) * dpr);
      if (c.hsvHue() >= 30 && c.hsvHue() <= 65 && c.hsvSaturation() > 120 && c.value() > 120) ++count;
    }
  return count;
}

QString textField(const Json& body, const char* key) {
  return QString::fromStdString(body.value(key, std::string()));
}

// The day the date picker reads out for `day` (its cells' accessible names).
QString dayName(QDate day, const QString& language) {
  if (language == QLatin1String("zh"))
    return QStringLiteral("%1年%2月%3日").arg(day.year()).arg(day.month()).arg(day.day());
  return QLocale(QLocale::English, QLocale::UnitedStates).toString(day, QStringLiteral("MMMM d, yyyy"));
}

// Picks `day` in the open date picker, which shows the month of `shown` first.
bool pickDay(Journey& j, const Texts& t, QDate shown, QDate day, const QString& language) {
  const int months = (day.year() - shown.year()) * 12 + day.month() - shown.month();
  for (int i = 0; i < months; ++i) {
    if (!j.tap(t.nextMonth)) return false;
  }
  return j.tap(dayName(day, language));
}

// The compose field (named by its hint for a screen reader), once it shows; kept, as a sheet
// over it leaves it out of reach.
QPointer<QQuickItem> composeField(Journey& j, const Texts& t) {
  return j.waitFor(t.field) ? j.find(t.field) : nullptr;
}

// Once the space shows, "+" opens the composer on its empty field.
bool startComposing(Journey& j, const Texts& t) {
  return j.started() && j.waitShowing(QStringLiteral("Quarn Crew"), 20000) && j.tap(t.newRecord, 10000) &&
         j.waitFor(t.field);
}

// Taps the user's own avatar in the member strip (of the items named after the user, the
// lowest). The feed reloaded after a post moves its pager once more meanwhile; a tap during
// that move is undone by it, so the strip is given a moment first.
bool tapOwnAvatar(Journey& j) {
  QTest::qWait(2000);
  if (!j.waitFor(QStringLiteral("linq"))) return false;
  QQuickItem* lowest = nullptr;
  for (QQuickItem* i : j.findAll(QStringLiteral("linq")))
    if (!lowest || j.reachableRect(i).y() > j.reachableRect(lowest).y()) lowest = i;
  return j.tapItem(lowest);
}

// A real picture file of `size` in `format` ("JPG", "PNG") with a pattern, so it is not tiny.
QString writePicture(const QString& folder, const QString& name, const char* format, QColor tint) {
  QImage image(320, 240, QImage::Format_RGB32);
  image.fill(tint);
  QPainter p(&image);
  for (int i = 0; i < 12; ++i) {
    p.setPen(QPen(QColor::fromHsv((i * 30) % 360, 200, 220), 6));
    p.drawLine(0, i * 20, 320, 240 - i * 20);
  }
  p.end();
  const QString path = QDir(folder).filePath(name);
  return image.save(path, format) ? path : QString();
}

}  // namespace

class TestComposeJourneys : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  // "+", a text with an emoji from the emoji sheet put in at the caret, "Post", the preview
  // shows what goes out, "Confirm and post": the record reaches the service with its space and
  // shows on the user's own card. The next "+" starts empty, and an empty post is refused.
  void composeTextAndPost_data() { languageRows(); }
  void composeTextAndPost() {
    QFETCH(QString, language);
    const Texts t = textsOf(language);
    Journey j({.language = language});
    QVERIFY(startComposing(j, t));
    const QPointer<QQuickItem> field = composeField(j, t);
    QVERIFY(field);
    j.typeText(QStringLiteral("Ship day"));
    // The caret back before "day": the emoji goes in there.
    for (int i = 0; i < 3; ++i) j.key(Qt::Key_Left);
    QVERIFY(j.tap(t.emoji));
    QVERIFY(j.tap(QStringLiteral("😍")));
    const QString text = QStringLiteral("Ship 😍day");
    QVERIFY(j.waitUntil([&] { return Journey::textOf(field) == text; }, "the emoji in the field"));
    j.screenshot(language + "-emoji");
    j.key(Qt::Key_Escape);
    QVERIFY(j.waitGone(QStringLiteral("😍")));
    // Drawn in colour in the field, as in the sheet.
    QVERIFY2(j.waitUntil([&] { return yellowPixels(j, field) > 20; }, "the emoji in the field in colour"),
             "the emoji in the field is not in colour");

    QVERIFY(j.tap(t.post));
    QVERIFY(j.waitFor(t.confirm));
    QVERIFY(j.waitFor(t.postTo));
    QVERIFY(j.waitFor(text));  // the preview's text block
    j.screenshot(language + "-preview");
    QCOMPARE(j.countRequests("POST", "/api/v1/content"), 0);
    const int feedLoads = j.countRequests("GET", "/api/v1/content/team");
    QVERIFY(j.tap(t.confirm));
    QVERIFY(j.waitForRequest("POST", "/api/v1/content"));
    const Json body = bodiesOf(j, "POST", "/api/v1/content").constLast();
    QCOMPARE(textField(body, "content"), text);
    QCOMPARE(textField(body, "team_id"), QStringLiteral("t1"));
    QVERIFY(j.waitToast(t.published));

    // The user's own card in the space shows the new record, once the feed has been reloaded.
    QVERIFY(j.waitUntil([&] { return j.countRequests("GET", "/api/v1/content/team") > feedLoads; },
                        "the feed's reload"));
    QVERIFY(tapOwnAvatar(j));
    QVERIFY(j.waitShowing(text, 10000));
    j.screenshot(language + "-posted");
    QQuickItem* posted = nullptr;
    QVERIFY(j.waitUntil(
        [&] {
          for (QQuickItem* i : j.findAll(text))
            if (i->objectName() == QLatin1String("recordText")) posted = i;
          return posted != nullptr;
        },
        "the record's text"));
    QVERIFY2(j.waitUntil([&] { return yellowPixels(j, posted) > 20; }, "the emoji in the record in colour"),
             "the emoji in the record is not in colour");

    // The next "+" starts from an empty field, and an empty post sends nothing.
    QVERIFY(j.tap(t.newRecord, 10000));
    QVERIFY(composeField(j, t) == field);
    QTRY_COMPARE_WITH_TIMEOUT(Journey::textOf(field), QString(), 3000);
    QVERIFY(j.tap(t.post));
    QVERIFY(j.waitToast(t.emptyPost));
    QVERIFY(!j.find(t.confirm));
    QTest::qWait(300);
    QCOMPARE(j.countRequests("POST", "/api/v1/content"), 1);
    // Typing in the new draft still reaches it: the field stayed bound after the emoji.
    QVERIFY(j.tapItem(field));
    j.typeText(QStringLiteral("Second"));
    QVERIFY(j.tap(t.post));
    QVERIFY(j.tap(t.confirm));
    QTRY_COMPARE_WITH_TIMEOUT(j.countRequests("POST", "/api/v1/content"), 2, 10000);
    QCOMPARE(textField(bodiesOf(j, "POST", "/api/v1/content").constLast(), "content"),
             QStringLiteral("Second"));
  }

  // The service answers the post a byte every 5 s, which restarts the 30 s time-out every time:
  // the answer's deadline ends it as a failed post, the draft stays in the field, and the same
  // draft posts once the service answers again.
  void stuckPostFailsAndPostingGoesOn_data() { languageRows(); }
  void stuckPostFailsAndPostingGoesOn() {
    QFETCH(QString, language);
    const Texts t = textsOf(language);
    Journey j({.language = language, .standinArgs = {"--trickle", "POST:/api/v1/content"}});
    QVERIFY(j.started());
    // Seam: the answer's deadline of 120 s is lowered to 4 s so that the journey does not wait
    // two minutes. The trickle still comes a byte every 5 s after a head at once, so the 30 s
    // time-out never ends the post by itself.
    auto* client = dynamic_cast<quarn::ServiceHttpClient*>(&quarn::authHttpProvider(j.scope()));
    QVERIFY(client);
    client->setAnswerDeadline(std::chrono::seconds(4));
    QVERIFY(startComposing(j, t));
    const QPointer<QQuickItem> field = composeField(j, t);
    QVERIFY(field);
    const QString text = QStringLiteral("Stuck post");
    j.typeText(text);
    QVERIFY(j.tap(t.post));
    QVERIFY(j.tap(t.confirm));
    QVERIFY(j.waitForRequest("POST", "/api/v1/content"));
    QVERIFY(j.waitToast(language == "zh" ? QStringLiteral("发布失败，请重试")
                                         : QStringLiteral("Failed to publish, please try again"),
                        15000));
    QVERIFY(j.waitFor(t.field));
    QCOMPARE(Journey::textOf(field), text);
    j.screenshot(language + "-stuck-post-failed");

    QVERIFY(j.tap(t.post));
    QVERIFY(j.tap(t.confirm));
    QVERIFY(j.waitToast(t.published, 15000));
    QCOMPARE(j.countRequests("POST", "/api/v1/content"), 2);
    QCOMPARE(textField(bodiesOf(j, "POST", "/api/v1/content").constLast(), "content"), text);
  }

  // Two pictures from the toolbar's picture button: both thumbnails show, one is removed and
  // picked again, and posting uploads both and names them in the record. A video picked alone
  // goes out with its frame, which the posted record shows.
  void postTwoPictures_data() { languageRows(); }
  void postTwoPictures() {
    QFETCH(QString, language);
    const Texts t = textsOf(language);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString jpeg =
        writePicture(folder.path(), QStringLiteral("harbour.jpg"), "JPG", QColor(40, 90, 160));
    const QString png =
        writePicture(folder.path(), QStringLiteral("sketch.png"), "PNG", QColor(230, 200, 120));
    QVERIFY(!jpeg.isEmpty() && !png.isEmpty());

    Journey j({.language = language});
    QVERIFY(startComposing(j, t));
    j.typeText(QStringLiteral("Two views"));

    QVERIFY(j.tap(t.media));
    // The system's dialog, a window of its own, titled and filtered for pictures and videos.
    QFileDialog* dialog = j.waitFileDialog();
    QVERIFY(dialog);
    QVERIFY(dialog->isWindow() && dialog->windowHandle() != j.window());
    QCOMPARE(dialog->windowTitle(), t.mediaDialog);
    QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFiles);
    const QString filter = dialog->nameFilters().join(u';');
    for (const char* pattern : {"*.[jJ][pP][gG]", "*.[wW][eE][bB][pP]", "*.[bB][mM][pP]", "*.[mM][pP]4",
                                "*.[mM][kK][vV]", "*.[mM]4[vV]"})
      QVERIFY2(filter.contains(QLatin1String(pattern)), qPrintable(filter));
    j.screenshot(language + "-dialog-over");
    j.screenshotOf(dialog, language + "-dialog");
    QVERIFY(j.pickInDialog({jpeg, png}));
    QVERIFY(j.waitFor(t.picture1));
    QVERIFY(j.waitFor(t.picture2));
    QTRY_COMPARE_WITH_TIMEOUT(j.findAll(t.removePicture).size(), 2, 5000);
    // The first one removed, then picked again: it comes back after the other.
    QVERIFY(j.tap(t.removePicture));
    QVERIFY(j.waitGone(t.picture2));
    QVERIFY(j.tap(t.media));
    QVERIFY(j.pickInDialog({jpeg}));
    QVERIFY(j.waitFor(t.picture2));
    QVERIFY(j.waitUntil(
        [&] {
          const QList<QQuickItem*> images = j.findByObjectName(QStringLiteral("thumbImage"));
          return images.size() == 2 && std::all_of(images.begin(), images.end(), [](QQuickItem* i) {
                   return i->property("status").toInt() == 1;  // Image.Ready
                 });
        },
        "both thumbnails loaded"));
    // Corners of 8: the very corner shows the page, a little inside it the picture.
    const QImage shown = j.grab();
    for (QQuickItem* thumb : j.findByObjectName(QStringLiteral("thumbImage"))) {
      const QRectF r = j.reachableRect(thumb);
      const qreal dpr = shown.devicePixelRatio();
      const QColor corner = shown.pixelColor((r.topLeft() + QPointF(1, 1)).toPoint() * dpr);
      const QColor inside = shown.pixelColor((r.topLeft() + QPointF(8, 8)).toPoint() * dpr);
      QVERIFY2(corner.red() > 240 && corner.green() > 240 && corner.blue() > 240, qPrintable(corner.name()));
      QVERIFY2(inside != corner, qPrintable(inside.name()));
    }
    j.screenshot(language + "-composer");

    QVERIFY(j.tap(t.post));
    QVERIFY(j.tap(t.confirm));
    QVERIFY(j.waitForRequest("POST", "/api/v1/content", 20000));
    const QList<Json> urls = j.requestsTo("GET", "/api/v1/oss/upload-url");
    const QList<Json> puts = j.requestsTo("PUT", "/oss/put/");
    QCOMPARE(urls.size(), 2);
    QCOMPARE(puts.size(), 2);
    // The PNG first (the JPEG was picked again after it), each sent whole with its type.
    const QList<QString> order{png, jpeg};
    for (int i = 0; i < 2; ++i) {
      QVERIFY2(QString::fromStdString(urls[i].value("query", ""))
                   .contains(QStringLiteral("size=%1").arg(QFileInfo(order[i]).size())),
               urls[i].dump().c_str());
      QCOMPARE(puts[i].value("bodyBytes", 0), QFileInfo(order[i]).size());
    }
    QCOMPARE(QString::fromStdString(puts[0].value("contentType", "")), QStringLiteral("image/png"));
    QCOMPARE(QString::fromStdString(puts[1].value("contentType", "")), QStringLiteral("image/jpeg"));
    const Json body = bodiesOf(j, "POST", "/api/v1/content").constLast();
    QCOMPARE(body.value("file_type", 0), 2);
    QVERIFY(body.contains("files") && body["files"].size() == 2);
    QCOMPARE(textField(body["files"][0], "file_name"), QStringLiteral("sketch.png"));
    QCOMPARE(textField(body["files"][1], "file_name"), QStringLiteral("harbour.jpg"));
    QVERIFY(j.waitToast(t.published));

    // A video alone: it and its frame are uploaded, and the posted record shows the frame.
    const QString video = QDir(folder.path()).filePath(QStringLiteral("clip.mp4"));
    if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty())
      QSKIP("no ffmpeg to make a video with");
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-loglevel", "error", "-f", "lavfi", "-i", "testsrc=size=160x120:rate=10", "-t", "1",
                  "-pix_fmt", "yuv420p", "-y", video});
    QVERIFY(ffmpeg.waitForFinished(20000));
    QCOMPARE(ffmpeg.exitCode(), 0);
    QVERIFY(j.tap(t.newRecord, 10000));
    QVERIFY(j.waitFor(t.field));
    j.typeText(QStringLiteral("A short clip"));
    QVERIFY(j.tap(t.media));
    QVERIFY(j.pickInDialog({video}));
    QVERIFY(j.waitShowing(t.video));
    QVERIFY(j.tap(t.post));
    QVERIFY(j.tap(t.confirm));
    QTRY_COMPARE_WITH_TIMEOUT(j.countRequests("POST", "/api/v1/content"), 2, 20000);
    const Json clip = bodiesOf(j, "POST", "/api/v1/content").constLast();
    QCOMPARE(clip.value("file_type", 0), 3);
    QVERIFY(clip.contains("files") && clip["files"].size() == 2);
    QCOMPARE(textField(clip["files"][0], "file_name"), QStringLiteral("videoFrame"));
    QCOMPARE(textField(clip["files"][1], "file_name"), QStringLiteral("video"));
    QCOMPARE(j.requestsTo("PUT", "/oss/put/").size(), 4);
    QVERIFY(j.waitToast(t.published));
    QVERIFY(tapOwnAvatar(j));
    QVERIFY(j.waitShowing(QStringLiteral("A short clip"), 10000));
    QVERIFY(j.waitUntil(
        [&] {
          for (QQuickItem* i : j.findByObjectName(QStringLiteral("thumbImage")))
            if (i->property("status").toInt() == 1) return true;
          return false;
        },
        "the video's frame on the posted record", 15000));
    j.screenshot(language + "-video");
  }

  // What the dialog gives that is no picture is refused with a toast, and the draft keeps its
  // text; a cancelled dialog leaves the media tool free for the next pick.
  void pickRefusesWhatIsNoPicture_data() { languageRows(); }
  void pickRefusesWhatIsNoPicture() {
    QFETCH(QString, language);
    const Texts t = textsOf(language);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString notes = QDir(folder.path()).filePath(QStringLiteral("notes.jpg"));
    {
      QFile f(notes);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("Minutes of Monday, not a photo.\n");
    }
    const QString photo = writePicture(folder.path(), QStringLiteral("pier.jpg"), "JPG", QColor(60, 120, 90));
    QVERIFY(!photo.isEmpty());
    // Cut short: the first half of a whole picture.
    const QString cut = QDir(folder.path()).filePath(QStringLiteral("cut.jpg"));
    {
      QFile whole(photo);
      QVERIFY(whole.open(QIODevice::ReadOnly));
      QFile f(cut);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(whole.readAll().left(whole.size() / 2));
    }

    Journey j({.language = language});
    QVERIFY(startComposing(j, t));
    const QPointer<QQuickItem> field = composeField(j, t);
    QVERIFY(field);
    j.typeText(QStringLiteral("Kept draft"));

    QVERIFY(j.tap(t.media));
    QVERIFY(j.cancelDialog());
    QVERIFY(j.tap(t.media));  // free again after the cancel
    QVERIFY(j.pickInDialog({photo, notes}));
    QVERIFY(j.waitToast(t.notAPicture));
    QVERIFY(!j.find(t.picture1));
    j.screenshot(language + "-refused");
    QVERIFY(j.tap(t.media));
    QVERIFY(j.pickInDialog({cut}));
    const QString cutToast = language == QLatin1String("zh")
                                 ? QStringLiteral("“cut.jpg”不是可读取的图片")
                                 : QStringLiteral("“cut.jpg” is not a picture that can be read");
    QVERIFY(j.waitToast(cutToast));
    QVERIFY(!j.find(t.picture1));
    QCOMPARE(Journey::textOf(field), QStringLiteral("Kept draft"));
    // A whole picture is still taken.
    QVERIFY(j.tap(t.media));
    QVERIFY(j.pickInDialog({photo}));
    QVERIFY(j.waitFor(t.picture1));
    QCOMPARE(j.countRequests("POST", "/api/v1/content"), 0);
  }

  // The goal tool: a start and an end chosen in the date picker, a colour, "Done"; the status
  // bar shows the period; the visibility dialog sets who can see it; both reach the service.
  void goalWithPeriodAndColour_data() { languageRows(); }
  void goalWithPeriodAndColour() {
    QFETCH(QString, language);
    const Texts t = textsOf(language);
    Journey j({.language = language});
    QVERIFY(startComposing(j, t));
    j.typeText(QStringLiteral("Read three books"));

    QVERIFY(j.tap(t.goal));
    QVERIFY(j.waitFor(t.goalTitle));
    // Both sheets carry the 36 × 4 grab bar, centred, 8 px below their top.
    const auto handleIsPlaced = [&](const QString& handle) {
      const QRectF bar = sheetHandleBar(j, handle);
      return bar.size() == QSizeF(36, 4) && bar.top() == 8 &&
             qAbs(bar.center().x() - j.window()->width() / 2.0) < 30;
    };
    QVERIFY(handleIsPlaced(QStringLiteral("okrHandle")));
    // The dialog starts both dates on today.
    const QDate today = QDate::currentDate();
    const QString startBox = t.start + u' ' + today.toString(QStringLiteral("yyyy-MM-dd"));
    QVERIFY(j.waitFor(startBox));
    // A start after the end moves the end a week on.
    const QDate start = today.addDays(2);
    QVERIFY(j.tap(startBox));
    QVERIFY(pickDay(j, t, today, start, language));
    QVERIFY(j.waitFor(t.end + u' ' + start.addDays(7).toString(QStringLiteral("yyyy-MM-dd"))));
    const QDate end = start.addDays(12);
    QVERIFY(j.tap(t.end + u' ' + start.addDays(7).toString(QStringLiteral("yyyy-MM-dd"))));
    QVERIFY(pickDay(j, t, start.addDays(7), end, language));
    QVERIFY(j.waitFor(t.end + u' ' + end.toString(QStringLiteral("yyyy-MM-dd"))));
    QVERIFY(j.tap(t.colour3));
    j.screenshot(language + "-dialog");
    QVERIFY(j.tap(t.done));
    QVERIFY(j.waitGone(t.colour3));  // the dialog closed (the pill is named "Goal period" too)

    // The status bar shows the draft's goal period.
    const QString period =
        start.toString(QStringLiteral("MM.dd")) + u'–' + end.toString(QStringLiteral("MM.dd"));
    QVERIFY(j.waitUntil(
        [&] {
          QQuickItem* pill = j.find(t.goalTitle);
          return pill && Journey::descriptionOf(pill) == period;
        },
        "the goal period read out on its pill"));
    // Its pill opens what was logged along the way; Escape closes it.
    QVERIFY(j.tap(t.goalTitle));
    QVERIFY(j.waitFor(t.alongTheWay));
    j.key(Qt::Key_Escape);
    QVERIFY(j.waitGone(t.alongTheWay));

    // Who can see it: everyone.
    QVERIFY(j.tap(t.spaceOnlyDesc));
    QVERIFY(j.waitFor(t.whoCanSee));
    QVERIFY(handleIsPlaced(QStringLiteral("permissionHandle")));
    QVERIFY(j.tap(t.everyone, 10000));
    QVERIFY(j.waitGone(t.whoCanSee));
    QVERIFY(j.waitFor(t.everyoneDesc));
    j.screenshot(language + "-status");

    QVERIFY(j.tap(t.post));
    QVERIFY(j.tap(t.confirm));
    QVERIFY(j.waitForRequest("POST", "/api/v1/content"));
    const Json body = bodiesOf(j, "POST", "/api/v1/content").constLast();
    QCOMPARE(textField(body, "content"), QStringLiteral("Read three books"));
    QCOMPARE(body.value("record_type", 0), 2);
    QCOMPARE(body.value("permissions", -1), 0);
    QCOMPARE(textField(body, "color"), QString::number(0xFFC8AC72u));
    QCOMPARE(QDateTime::fromString(textField(body, "okr_from"), Qt::ISODateWithMs),
             QDateTime(start, QTime(0, 0)));
    QCOMPARE(QDateTime::fromString(textField(body, "okr_to"), Qt::ISODateWithMs),
             QDateTime(end, QTime(0, 0)));
    QVERIFY(j.waitToast(t.published));
  }
};

QUARN_JOURNEY_MAIN(TestComposeJourneys)
#include "tst_journeys_compose.moc"
