// View tests of the card field editors, the composing view and the footprint editor, over a
// real scope on the loopback fake service (the city lookup) with the manual clock.
#include "core/http/http_client.h"
#include "core/state/root_scope.h"
#include "fake_service.h"
#include "features/editor/presentation/publish_controller.h"
#include "quick_test_setup.h"
#include "shared/util/ip_city.h"
#include "test_platform.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QtQuickTest>

using namespace quarn;
using test::FakeRequest;
using test::FakeResponse;
using test::Json;

// What the QML tests reach as `ComposeDriver`: the draft, the city answer, fixture session logs,
// the clipboard and the language.
class ComposeDriver : public test::QuickTestDriver {
  Q_OBJECT
 public:
  ComposeDriver() {
    if (!fake.start()) qFatal("fake service did not start");
    tp.env[QStringLiteral("QUARN_SERVICE_URL")] = fake.endpoint();
    tp.secureStore->values[QStringLiteral("user_id")] = QStringLiteral("1001");
    tp.secureStore->values[QStringLiteral("access_token")] = QStringLiteral("token-1");
    tp.clock->setNow(QDateTime(QDate(2026, 12, 16), QTime(14, 0), QTimeZone(8 * 3600)));
    scope = std::make_unique<RootScope>(tp.platform());
    ipCityProvider(*scope).setClient(&authHttpProvider(*scope));
    holdCity(true);  // released by the place test, so the city arrives while its field is focused
  }

  // The city lookup answers "Hangzhou", held until releaseCity() when `held`.
  Q_INVOKABLE void holdCity(bool held) {
    fake.on(QStringLiteral("GET"), QStringLiteral("/api/v1/weather/city"), [held](const FakeRequest&) {
      FakeResponse answer = FakeResponse::ok({{"has_data", true}, {"city", "Hangzhou"}});
      return held ? FakeResponse::held(QStringLiteral("city"), answer) : answer;
    });
  }
  Q_INVOKABLE int heldCities() const { return fake.heldCount(QStringLiteral("city")); }
  Q_INVOKABLE bool releaseCity() { return fake.release(QStringLiteral("city")); }
  Q_INVOKABLE bool cityLookedUp() { return ipCityProvider(*scope).lookedUp(); }

  // The draft's card value under `key` as JSON text, "none" when missing.
  Q_INVOKABLE QString value(const QString& key) const {
    const Json& data = publishProvider(*scope).state().blockSetting.data;
    const std::string k = key.toStdString();
    return data.is_object() && data.contains(k) ? QString::fromStdString(data[k].dump())
                                                : QStringLiteral("none");
  }
  Q_INVOKABLE void setValue(const QString& key, const QString& json) {
    publishProvider(*scope).setBlockField(key, Json::parse(json.toStdString()));
  }
  Q_INVOKABLE void setClipboard(const QString& text) { QGuiApplication::clipboard()->setText(text); }
  // Today's session logs in the temporary home: `count` sessions of two projects.
  Q_INVOKABLE void writeSessions(int count) {
    const QString root = tp.folders->home() + QStringLiteral("/.claude/projects");
    QDir(root).removeRecursively();
    for (int i = 0; i < count; ++i) {
      const QString dir = root + (i % 2 ? QStringLiteral("/beta") : QStringLiteral("/alpha"));
      QDir().mkpath(dir);
      QFile f(dir + QStringLiteral("/s%1.jsonl").arg(i));
      if (!f.open(QIODevice::WriteOnly)) qFatal("cannot write a session log");
      const QDateTime start(QDate(2026, 12, 16), QTime(8, 0).addSecs(i * 600), QTimeZone(8 * 3600));
      for (int k = 0; k < 2; ++k) {
        const Json line{
            {"timestamp", start.addSecs(k * 240).toString(Qt::ISODate).toStdString()},
            {"type", "user"},
            {"cwd", (i % 2 ? "/work/beta-service" : "/work/alpha-client")},
            {"message",
             {{"role", "user"},
              {"content",
               QStringLiteral("Session %1: tidy the parser and its tests").arg(i + 1).toStdString()}}}};
        f.write(QByteArray::fromStdString(line.dump()) + '\n');
      }
      // Written on the test day, whatever day the suite runs on.
      if (!f.flush() || !f.setFileTime(tp.clock->now(), QFileDevice::FileModificationTime))
        qFatal("cannot date a session log");
    }
  }
  // `count` small coloured JPEGs in the temporary folder; their paths.
  Q_INVOKABLE QStringList makePictures(int count) {
    QStringList paths;
    const QString dir = tp.folders->temp() + QStringLiteral("/pictures");
    QDir().mkpath(dir);
    for (int i = 0; i < count; ++i) {
      QImage image(240, 180, QImage::Format_RGB32);
      image.fill(QColor::fromHsv((i * 40) % 360, 120, 220));
      const QString path = dir + QStringLiteral("/IMG_%1.JPG").arg(i + 1, 4, 10, QLatin1Char('0'));
      if (!image.save(path, "JPG")) qFatal("cannot write a picture");
      paths << path;
    }
    return paths;
  }
  Q_INVOKABLE void setNow(const QString& iso) { tp.clock->setNow(QDateTime::fromString(iso, Qt::ISODate)); }
  Q_INVOKABLE void clearSessions() {
    QDir(tp.folders->home() + QStringLiteral("/.claude")).removeRecursively();
  }

  RootScope& rootScope() { return *scope; }

  test::TestPlatform tp;
  test::FakeService fake;
  std::unique_ptr<RootScope> scope;
};

struct Setup : test::QuickTestSetupFor<ComposeDriver> {
  Setup() : QuickTestSetupFor("ComposeDriver") {}
};

QUICK_TEST_MAIN_WITH_SETUP(tst_compose_views, Setup)
#include "tst_compose_views.moc"
