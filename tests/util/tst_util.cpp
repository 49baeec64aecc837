// Time texts, phone masking, external links, toasts, the user card and the city lookup.
#include "core/http/http_client.h"
#include "core/state/root_scope.h"
#include "fake_service.h"
#include "l10n/app_localizations.h"
#include "shared/util/bounded_json.h"
#include "shared/util/external_url.h"
#include "shared/util/ip_city.h"
#include "shared/util/string_util.h"
#include "shared/util/time_util.h"
#include "shared/util/toast_util.h"
#include "shared/util/user_card.h"
#include "test_platform.h"

#include <QDesktopServices>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QtTest>

#include <functional>

#include <qcoro/qcorotask.h>

using namespace quarn;

// JSON text written with single quotes (easier to read in tables).
inline QByteArray q(const char* text) {
  // Every single quote becomes a double one, so the text cannot hold an apostrophe of its own.
  return QByteArray(text).replace('\'', '"');
}
using namespace std::chrono_literals;

namespace {

// Receives what QDesktopServices::openUrl hands to the "http"/"https" handler.
class UrlSink : public QObject {
  Q_OBJECT
 public:
  // Addresses are kept in the order they arrive, so a test can compare the whole list and notice
  // an extra one.
  QList<QUrl> opened;
 public Q_SLOTS:
  // QDesktopServices calls this by the name given to setUrlHandler(), so it must stay a slot named
  // "open" that takes a QUrl.
  void open(const QUrl& url) { opened.append(url); }
};

template <typename T>
T await(QCoro::Task<T>&& task) {
  // The task is moved in, so a stored task has to be passed with std::move and can be awaited
  // once.
  return QCoro::waitFor(std::move(task));
}

}  // namespace

// The slots run from plain text functions to helpers that need a RootScope built on a
// TestPlatform, whose clock and environment the tests control. Texts depend on the global
// localization, which a test sets before it asks for one. The city lookup also needs a FakeService
// to count the requests.
class TestUtil : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  // Qt Test calls this after every test function and every data row, so a language set by one test
  // does not reach the next.
  void cleanup() { setGlobalL10n(nullptr); }

  void relativeAge_data() {
    QTest::addColumn<qint64>("ageSeconds");  // -1: no time given
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("chinese");
    // relativeAge() uses the same moment. The two must be changed together, because the date
    // expected in the last row is computed from this one.
    const QDateTime now(QDate(2026, 12, 16), QTime(9, 0), Qt::UTC);
    QTest::newRow("none") << qint64(-1) << ""
                          << "";
    QTest::newRow("59 s") << qint64(59) << "Just now"
                          << "刚刚";
    // A time ahead of the clock is treated as the present, not shown as a negative age.
    QTest::newRow("5 min in the future") << qint64(-300) << "Just now"
                                         << "刚刚";
    QTest::newRow("5 min") << qint64(300) << "5 min ago"
                           << "5分钟前";
    // Ages are rounded down to whole units: 61 minutes is 1 hour, and 6 days 23 hours below is
    // still 6 days.
    QTest::newRow("61 min") << qint64(61 * 60) << "1 hr ago"
                            << "1小时前";
    QTest::newRow("exactly 1 day") << qint64(86400) << "1 day ago"
                                   << "1天前";
    QTest::newRow("6 days 23 hours") << qint64(6 * 86400 + 23 * 3600) << "6 days ago"
                                     << "6天前";
    const QString sevenDaysAgo = TimeUtil::formatTimestamp(now.addDays(-7));
    // From seven days on the text is the date instead of an age. It is the same in both languages,
    // and taking it from formatTimestamp() keeps the row free of a fixed time zone.
    QTest::newRow("7 days") << qint64(7 * 86400) << sevenDaysAgo << sevenDaysAgo;
  }
  void relativeAge() {
    QFETCH(qint64, ageSeconds);
    QFETCH(QString, english);
    QFETCH(QString, chinese);
    const QDateTime now(QDate(2026, 12, 16), QTime(9, 0), Qt::UTC);
    // Only exactly -1 means no time. Other negative ages lie in the future: -300 gives now plus
    // 300 seconds.
    const std::optional<QDateTime> time =
        ageSeconds == -1 ? std::nullopt : std::optional<QDateTime>(now.addSecs(-ageSeconds));
    setGlobalL10n(lookupAppLocalizations(QStringLiteral("en")));
    QCOMPARE(TimeUtil::formatTimestampToReadable(time, now), english);
    // The language is looked up at the time of the call, so the same input gives the Chinese text
    // after the switch.
    setGlobalL10n(lookupAppLocalizations(QStringLiteral("zh")));
    QCOMPARE(TimeUtil::formatTimestampToReadable(time, now), chinese);
  }

  void dateTexts() {
    const QDateTime local(QDate(2026, 3, 5), QTime(12, 0), Qt::LocalTime);
    QCOMPARE(TimeUtil::formatTimestamp(local), QStringLiteral("2026-03-05"));
    setGlobalL10n(lookupAppLocalizations(QStringLiteral("en")));
    // The English month name follows the default QLocale, so the expected text is built with it
    // rather than written out.
    QCOMPARE(TimeUtil::monthDay(local), QLocale().toString(local, QStringLiteral("MMM d")));
    QCOMPARE(TimeUtil::monthDay(std::nullopt), QString());
    setGlobalL10n(lookupAppLocalizations(QStringLiteral("zh")));
    QCOMPARE(TimeUtil::monthDay(local), QStringLiteral("3月5日"));
  }

  void readableFollowsTheScopeClock() {
    test::TestPlatform tp;
    RootScope scope(tp.platform());
    setGlobalL10n(lookupAppLocalizations(QStringLiteral("en")));
    // The post is dated by the scope's clock, not the system's, so its age is exactly zero until
    // the clock is advanced.
    const QDateTime posted = tp.clock->now();
    TimeUtil& util = timeUtilProvider(scope);
    QCOMPARE(util.readable(posted), QStringLiteral("Just now"));
    tp.clock->advance(std::chrono::minutes(3));
    QCOMPARE(util.readable(posted), QStringLiteral("3 min ago"));
    // An invalid QDateTime is handled like a missing time and gives an empty text.
    QCOMPARE(util.readable(QDateTime()), QString());
  }

  void formatMobile_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("masked");
    // Only a text of 11 characters is masked: the first 3 and the last 4 stay and the 4 between
    // become stars. Lengths 10 and 12 come back unchanged.
    QTest::newRow("11 digits") << "13812345678"
                               << "138****5678";
    QTest::newRow("10 digits") << "1381234567"
                               << "1381234567";
    QTest::newRow("12 digits") << "138123456789"
                               << "138123456789";
    QTest::newRow("empty") << ""
                           << "";
  }
  void formatMobile() {
    QFETCH(QString, input);
    QFETCH(QString, masked);
    QCOMPARE(StringUtil::formatMobile(input), masked);
  }

  void externalUrlTarget_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("opened");  // "" = nothing opened
    QTest::newRow("bare host") << "example.com/a?b=1"
                               << "https://example.com/a?b=1";
    QTest::newRow("http kept") << "http://example.com/x"
                               << "http://example.com/x";
    QTest::newRow("https trimmed") << "  https://example.com  "
                                   << "https://example.com";
    QTest::newRow("capital scheme not doubled") << "HTTPS://example.com/p"
                                                << "https://example.com/p";
    QTest::newRow("blank") << "   "
                           << "";
    // This row and the three below have a scheme other than http or https, and they give no target
    // at all.
    QTest::newRow("javascript") << "javascript:alert(1)"
                                << "";
    QTest::newRow("local file") << "file:///etc/passwd"
                                << "";
    QTest::newRow("other scheme") << "ftp://example.com/file"
                                  << "";
    QTest::newRow("mail address") << "mailto:someone@example.com"
                                  << "";
    // Read as a plain URL, "localhost" before the colon looks like a scheme. It has to be told
    // apart from "mailto:" and the like, so that a host with a port still opens.
    QTest::newRow("host with port") << "localhost:8080/app"
                                    << "https://localhost:8080/app";
  }
  void externalUrlTarget() {
    QFETCH(QString, text);
    QFETCH(QString, opened);
    // The test slot has the same name as the function and hides it inside the class, so the
    // namespace must be written out.
    QCOMPARE(quarn::externalUrlTarget(text).value_or(QString()), opened);
  }

  void openExternalUrlReachesTheDesktopOpener() {
    UrlSink sink;
    // With a handler set, openUrl() calls the sink for this scheme instead of starting a browser.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &sink, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &sink, "open");
    test::TestPlatform tp;
    RootScope scope(tp.platform());
    QVERIFY(openExternalUrl(scope, QStringLiteral("example.com")));
    QVERIFY(!openExternalUrl(scope, QStringLiteral("javascript:alert(1)")));
    QVERIFY(!openExternalUrl(scope, QString()));
    // The handlers are registered for the whole process while the sink is local, so they are
    // removed before it goes out of scope.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    // Comparing the whole list also shows that the two refused calls passed nothing on.
    QCOMPARE(sink.opened, QList<QUrl>{QUrl(QStringLiteral("https://example.com"))});
  }

  void toastsShowOneAtATime() {
    test::TestPlatform tp;
    RootScope scope(tp.platform());
    ToastUtil& toasts = toastProvider(scope);
    QVERIFY(!toasts.visible());

    toasts.fail(QStringLiteral("Network error"));
    QVERIFY(toasts.visible());
    QCOMPARE(toasts.kindName(), QStringLiteral("fail"));
    // The serial is compared as a difference, so the test does not depend on the number it starts
    // from.
    const int first = toasts.serial();

    tp.clock->advance(800ms);
    toasts.success(QStringLiteral("Published"));  // replaces the error at once
    QVERIFY(toasts.visible());
    QCOMPARE(toasts.text(), QStringLiteral("Published"));
    QCOMPARE(toasts.kindName(), QStringLiteral("success"));
    // Each toast raises the serial by one, including one that replaces a toast still on screen.
    QCOMPARE(toasts.serial(), first + 1);

    // At this point 1999 ms have passed since the first toast. Had its 1200 ms timer still
    // counted, it would have hidden the second toast 400 ms after that one appeared.
    tp.clock->advance(1199ms);  // 1.2 s counted from the second toast
    QVERIFY(toasts.visible());
    // The toast goes at exactly 1200 ms, not one tick later.
    tp.clock->advance(1ms);
    QVERIFY(!toasts.visible());

    toasts.show(QStringLiteral("Copied"));
    QCOMPARE(toasts.kindName(), QStringLiteral("plain"));
    // dismiss() takes effect at once, without any advance of the clock.
    toasts.dismiss();
    QVERIFY(!toasts.visible());
  }

  // The toast host in a window of the app's size: one toast at the bottom centre, replaced at
  // once by the next one, gone after its time.
  void toastHostShowsTheCurrentToast() {
    test::TestPlatform tp;
    RootScope scope(tp.platform());
    setGlobalL10n(lookupAppLocalizations(QStringLiteral("en")));
    QQuickView view;
    // The engine is tied to the scope before the component is created, so that the ToastHost shows
    // the toasts of this scope's ToastUtil.
    scope.attach(view.engine());
    // The Quarn QML module is found through this import path.
    view.engine()->addImportPath(QStringLiteral("qrc:/"));
    view.setColor(QColor(0xF3, 0xF1, 0xEC));
    QQmlComponent component(view.engine());
    component.setData(
        "import QtQuick\nimport Quarn\nItem { width: 508; height: 438; ToastHost { anchors.fill: parent } }",
        QUrl(QStringLiteral("qrc:/tst_toast.qml")));
    QVERIFY2(component.isReady(), qPrintable(component.errorString()));
    auto* root = qobject_cast<QQuickItem*>(component.create());
    QVERIFY(root);
    view.setContent(QUrl(), &component, root);
    view.show();
    // The items are found by objectName, so these two names in the QML are part of what the test
    // relies on.
    auto* toast = root->findChild<QQuickItem*>(QStringLiteral("toast"));
    auto* label = root->findChild<QQuickItem*>(QStringLiteral("toastText"));
    QVERIFY(toast && label);
    QVERIFY(!toast->isVisible());

    ToastUtil& toasts = toastProvider(scope);
    // If QUARN_RENDER_DIR is set, a picture of each toast is saved there for viewing. The pictures
    // are not compared with anything.
    const QString out = qEnvironmentVariable("QUARN_RENDER_DIR");
    const QList<std::pair<QString, std::function<void()>>> shots{
        {QStringLiteral("fail"), [&] { toasts.fail(QStringLiteral("Network error, please try again")); }},
        {QStringLiteral("success"), [&] { toasts.success(QStringLiteral("Published")); }},
        {QStringLiteral("plain"), [&] { toasts.show(QStringLiteral("Copied to the clipboard")); }},
        {QStringLiteral("long"),
         [&] {
           // The long text is the case that strains the width limit checked in the loop.
           toasts.fail(QStringLiteral(
               "上传失败：获取上传凭证失败，请检查网络连接后再试一次，或者稍后重新上传这张图片"));
         }},
    };
    for (const auto& [name, show] : shots) {
      // The toasts are shown without dismissing the one before, so from the second on each is a
      // replacement.
      show();
      // The wait lets the toast become fully opaque in real time. Its display time runs on the
      // test clock, which stands still here, so the toast cannot expire meanwhile.
      QTRY_COMPARE(toast->opacity(), 1.0);
      QCOMPARE(label->property("text").toString(), toasts.text());
      // At most 460 of the window's 508 pixels, which leaves 24 on either side of a centred toast.
      QVERIFY(toast->width() <= 508 - 48);
      // The toast lies entirely in the lower half, between y = 219 and the bottom edge at 438.
      QVERIFY(toast->y() + toast->height() < 438 && toast->y() > 438 / 2);
      // The window's middle is 508 / 2 = 254, and one pixel is allowed for rounding.
      QVERIFY(qAbs(toast->x() + toast->width() / 2 - 254.0) <= 1.0);  // centred
      if (!out.isEmpty()) view.grabWindow().save(out + QStringLiteral("/toast_%1.png").arg(name));
    }
    // Only the last toast is left to expire, because each earlier one was replaced.
    tp.clock->advance(ToastUtil::kShownFor);
    QTRY_VERIFY(!toast->isVisible());
  }

  void userCard_data() {
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<QString>("nickname");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("userId");
    QTest::addColumn<QString>("shownName");
    QTest::addColumn<bool>("ownAvatar");
    // When the card's id is the signed-in user's, that user's current name and avatar win over the
    // ones given with the card.
    QTest::newRow("me, nickname") << true << "Qiao"
                                  << "Lin Qiao"
                                  << "1001"
                                  << "Qiao" << true;
    QTest::newRow("me, no nickname") << true << ""
                                     << "Lin Qiao"
                                     << "1001"
                                     << "Lin Qiao" << true;
    // Name and avatar are decided separately: without a nickname or name the given name is used,
    // yet the avatar is still the user's own.
    QTest::newRow("me, no names") << true << ""
                                  << ""
                                  << "1001"
                                  << "given" << true;
    QTest::newRow("somebody else") << true << "Qiao"
                                   << "Lin Qiao"
                                   << "2002"
                                   << "given" << false;
    // An empty id does not count as the signed-in user.
    QTest::newRow("no user id") << true << "Qiao"
                                << "Lin Qiao"
                                << ""
                                << "given" << false;
    // The id matches the one used for "me", but with nobody signed in there is nothing to compare
    // it with, so the given values stay.
    QTest::newRow("signed out") << false << ""
                                << ""
                                << "1001"
                                << "given" << false;
  }
  void userCard() {
    QFETCH(bool, signedIn);
    QFETCH(QString, nickname);
    QFETCH(QString, name);
    QFETCH(QString, userId);
    QFETCH(QString, shownName);
    QFETCH(bool, ownAvatar);
    FileInfo mine;
    mine.domain = QStringLiteral("https://cos.example.com");
    mine.basePath = QStringLiteral("desktop/me.jpg");
    FileInfo given;
    given.domain = QStringLiteral("https://cos.example.com");
    given.basePath = QStringLiteral("desktop/old.jpg");
    UserInfoState state;
    // When signed out, state.user stays empty, and the nickname and name columns are not used.
    if (signedIn) {
      User me;
      me.id = QStringLiteral("1001");
      me.nickname = nickname;
      me.name = name;
      me.avatar = mine;
      state.user = me;
    }
    const ResolvedCard card = resolveUserCard(state, given, QStringLiteral("given"), userId);
    QCOMPARE(card.name, shownName);
    // The two avatars differ only in their path, which is enough to tell which one was chosen.
    QCOMPARE(card.avatar, std::optional<FileInfo>(ownAvatar ? mine : given));
  }

  void systemUser() {
    QVERIFY(isSystemUser(QStringLiteral("0a000000-0000-4000-8000-0000000000ff")));
    // The comparison is case-sensitive: the same id in capitals is not the system user.
    QVERIFY(!isSystemUser(QStringLiteral("0A000000-0000-4000-8000-0000000000FF")));
    QVERIFY(!isSystemUser(QString()));
  }

  void boundedParse_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("reads");
    QTest::addColumn<QString>("error");  // part of the error text
    // lists(3) is "[[[]]]", so n is the nesting depth.
    const auto lists = [](int n) { return QByteArray(n, '[') + QByteArray(n, ']'); };
    QByteArray objects;
    // Builds {"a":{"a":...1}} with 129 levels, to show that objects count towards the limit as
    // lists do.
    for (int i = 0; i < 129; ++i) objects += "{\"a\":";
    objects += "1" + QByteArray(129, '}');
    QTest::newRow("128 lists") << lists(128) << true << "";
    QTest::newRow("129 lists") << lists(129) << false << "nested deeper than 128";
    QTest::newRow("129 objects") << objects << false << "nested deeper than 128";
    // The limit is on depth, not on the number of lists: the outer list plus 127 inside makes 128,
    // although the text holds 255 lists in all.
    QTest::newRow("siblings do not add up") << ("[" + lists(127) + "," + lists(127) + "]") << true << "";
    // The depth error is reported although the text is also unclosed, so the parser gives up at
    // the limit instead of reading to the end.
    QTest::newRow("a million lists, unclosed")
        << QByteArray(1000000, '[') << false << "nested deeper than 128";
    // A bare value with spaces around it is a complete document, while an empty text or anything
    // after the value is an error.
    QTest::newRow("scalar") << QByteArray(" 2.0 ") << true << "";
    QTest::newRow("empty") << QByteArray() << false << "parse error";
    QTest::newRow("trailing text") << QByteArray("{} x") << false << "parse error";
    QTest::newRow("invalid UTF-8") << QByteArray("\"\xff\"") << false << "parse error";
  }
  void boundedParse() {
    QFETCH(QByteArray, text);
    QFETCH(bool, reads);
    QFETCH(QString, error);
    std::string why;
    const std::optional<Json> parsed = parseBoundedJson(text, &why);
    QCOMPARE(parsed.has_value(), reads);
    // In the rows that read, the expected part is empty and every text contains it, so this checks
    // only the failing rows.
    QVERIFY2(QString::fromStdString(why).contains(error), why.c_str());
    // Below the limit the result must equal that of the ordinary parser, down to how the numbers
    // are written.
    if (reads) QCOMPARE(parsed->dump(), Json::parse(text.toStdString()).dump());
  }

  void cityIsLookedUpOncePerRun_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("city");  // "" = none
    QTest::newRow("found, trimmed") << 200 << (q("{'has_data':true,'city':' Hangzhou '}")) << "Hangzhou";
    QTest::newRow("no data") << 200 << (q("{'has_data':false,'city':'Hangzhou'}")) << "";
    // The city is trimmed before the check for emptiness, so blanks alone count as no city.
    QTest::newRow("empty city") << 200 << (q("{'has_data':true,'city':'  '}")) << "";
    QTest::newRow("not an object") << 200 << QByteArray("[]") << "";
    // Extreme nesting in either member must end as "no city", like any other unusable answer.
    QTest::newRow("has_data nested 50,000 deep")
        << 200 << ("{\"has_data\":" + QByteArray(50000, '[') + QByteArray(50000, ']') + ",\"city\":\"x\"}")
        << "";
    QTest::newRow("city nested 50,000 deep")
        << 200 << ("{\"has_data\":true,\"city\":" + QByteArray(50000, '{') + "}") << "";
    // A city that is an object is not refused: its compact JSON text is taken as the name.
    QTest::newRow("city as a shallow object")
        << 200 << (q("{'has_data':true,'city':{'n':1}}")) << "{\"n\":1}";
    QTest::newRow("server error") << 500 << (q("{'code':500,'reason':'internal'}")) << "";
  }
  void cityIsLookedUpOncePerRun() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, city);
    test::FakeService fake;
    QVERIFY(fake.start());
    // The handler reads status and body by reference, so the row's values must stay alive as long
    // as the fake can be asked.
    fake.on(QStringLiteral("GET"), QStringLiteral("/api/v1/weather/city"), [&](const test::FakeRequest&) {
      return test::FakeResponse::raw(status, body, "application/json");
    });
    test::TestPlatform tp;
    tp.env[QStringLiteral("QUARN_SERVICE_URL")] = fake.endpoint();
    RootScope scope(tp.platform());
    IpCity& lookup = ipCityProvider(scope);

    // Without a client nothing is asked.
    QCOMPARE(await(lookup.get()), std::nullopt);
    QCOMPARE(fake.countOf(QStringLiteral("GET"), QStringLiteral("/api/v1/weather/city")), 0);

    lookup.setClient(&authHttpProvider(scope));
    // Two callers at once share the one lookup; later calls answer from memory.
    auto first = lookup.get();
    // The second call is made before the first is awaited, so it meets a lookup that is still
    // running.
    auto second = lookup.get();
    // An empty text in the table stands for no value, as the column's note says.
    const std::optional<QString> expected = city.isEmpty() ? std::nullopt : std::optional<QString>(city);
    QCOMPARE(await(std::move(first)), expected);
    QCOMPARE(await(std::move(second)), expected);
    QCOMPARE(await(lookup.get()), expected);
    // cachedCity() gives the remembered answer directly, without a task to wait for.
    QCOMPARE(lookup.cachedCity(), expected);
    // The count is 1 in the failing rows too, so an empty or failed answer is also kept and not
    // asked for again.
    QCOMPARE(fake.countOf(QStringLiteral("GET"), QStringLiteral("/api/v1/weather/city")), 1);
  }
};

// Both Q_OBJECT classes, UrlSink and TestUtil, are defined here, so the moc include below is
// needed for their slots to work.
QTEST_MAIN(TestUtil)
#include "tst_util.moc"
