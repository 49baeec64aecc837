// View tests of the record views, the walls and the timeline sheet over the real record
// actions and the loopback fake service, offscreen.
#include "../media/media_fixtures.h"
#include "await_task.h"
#include "core/http/http_client.h"
#include "core/media/cache_image_provider.h"
#include "core/media/cos_read_url.h"
#include "core/media/quarn_image_cache.h"
#include "core/state/root_scope.h"
#include "fake_service.h"
#include "features/editor/domain/content_info.h"
#include "features/editor/presentation/record_list_model.h"
#include "features/records/record_list_events.h"
#include "features/user/user_info_controller.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n_bridge.h"
#include "quick_test_setup.h"
#include "test_platform.h"

#include <QDir>
#include <QImage>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtQuickTest>

using namespace quarn;
using test::FakeRequest;
using test::FakeResponse;
using test::Json;

// What the QML tests reach as `RecordDriver`: records from JSON, the fake service's script and
// log, the manual clock, picture fixtures and the language.
class RecordDriver : public test::QuickTestDriver {
  Q_OBJECT
  Q_PROPERTY(QString endpoint READ endpoint CONSTANT)
 public:
  RootScope& rootScope() { return *scope; }
  RecordDriver() {
    if (!fake.start()) qFatal("fake service did not start");
    tp.env[QStringLiteral("QUARN_SERVICE_URL")] = fake.endpoint();
    tp.secureStore->values[QStringLiteral("user_id")] = QStringLiteral("1001");
    tp.secureStore->values[QStringLiteral("access_token")] = QStringLiteral("token-1");
    tp.clock->setNow(QDateTime(QDate(2026, 12, 16), QTime(9, 0), Qt::UTC));
    fake.on(QStringLiteral("GET"), QStringLiteral("/api/v1/user/me"), [](const FakeRequest&) {
      return FakeResponse::ok({{"id", "1001"}, {"nickname", "Lin Qiao"}});
    });
    scope = std::make_unique<RootScope>(tp.platform());
    test::await(userInfoProvider(*scope).fetch());
  }

  QString endpoint() const { return fake.endpoint(); }

  Q_INVOKABLE QVariant record(const QString& json) const {
    return QVariant::fromValue(ContentInfo::fromJson(Json::parse(json.toStdString())));
  }
  // A list of records as the feed and wall holders keep them; it follows ticks and reverts.
  Q_INVOKABLE QObject* newList() {
    auto* list = new RecordListModel(tp.clock, this);
    RecordListEvents& events = recordListEventsProvider(*scope);
    QObject::connect(&events, &RecordListEvents::blockDataPatched, list,
                     [list](const QString& id, const Json& data) {
                       QList<ContentInfo> items = list->items();
                       for (ContentInfo& r : items)
                         if (r.id == id) r.blockData = data;
                       list->sync(items);
                     });
    return list;
  }
  // Fills a list from a JSON list of records; returns how many it holds.
  Q_INVOKABLE int fill(QObject* list, const QString& json) {
    QList<ContentInfo> records;
    for (const Json& r : Json::parse(json.toStdString())) records << ContentInfo::fromJson(r);
    auto* model = dynamic_cast<RecordListModel*>(list);
    if (!model) return -1;
    model->sync(records);
    return model->rowCount();
  }
  // Every `method` `path` answers `status` from now on (`holdKey`: parked until released).
  Q_INVOKABLE void answer(const QString& method, const QString& path, int status, const QString& body = {},
                          const QString& holdKey = {}) {
    fake.on(method, QStringLiteral("/api/v1") + path, [=](const FakeRequest&) {
      FakeResponse r =
          status < 300 ? FakeResponse::ok(body.isEmpty() ? Json::object() : Json::parse(body.toStdString()))
                       : FakeResponse::error(status, status, QStringLiteral("server_error"));
      return holdKey.isEmpty() ? r : FakeResponse::held(holdKey, r);
    });
  }
  Q_INVOKABLE bool release(const QString& key) { return fake.release(key); }
  // Stored pictures are signed through "/oss/read-url" (as once the root is built) or shown by
  // their plain address.
  Q_INVOKABLE void signLinks(bool on) {
    cosReadUrlProvider(*scope).setClient(on ? &authHttpProvider(*scope) : nullptr);
  }
  Q_INVOKABLE int releaseAll(const QString& key) { return fake.releaseAll(key); }
  // A JPEG the fake service serves at `path` (outside the API, as the storage does), parked
  // under `holdKey` when one is given.
  Q_INVOKABLE void servePicture(const QString& path, const QString& holdKey = {}) {
    const QByteArray bytes = fixtures::jpeg(fixtures::photo(160, 120, 7), 85);
    fake.on(QStringLiteral("GET"), path, [=](const FakeRequest&) {
      const FakeResponse r = FakeResponse::raw(200, bytes, QByteArrayLiteral("image/jpeg"));
      return holdKey.isEmpty() ? r : FakeResponse::held(holdKey, r);
    });
  }
  Q_INVOKABLE int held(const QString& key) const { return fake.heldCount(key); }
  Q_INVOKABLE int count(const QString& method, const QString& path) const {
    return fake.countOf(method, path);
  }
  Q_INVOKABLE QString lastBody(const QString& path) const {
    const QList<FakeRequest> seen = fake.requestsTo(path);
    return seen.isEmpty() ? QString() : QString::fromUtf8(seen.last().body);
  }
  Q_INVOKABLE void clearLog() { fake.clearLog(); }
  // Every path the fake service was asked for, in order.
  Q_INVOKABLE QStringList paths() const {
    QStringList out;
    for (const FakeRequest& r : fake.requests()) out << r.path;
    return out;
  }
  // A picture file in a folder whose name holds "#", "%" and CJK; "exif6" is stored rotated.
  Q_INVOKABLE QString picture(const QString& kind) {
    const QString dir = _dir.path() + QStringLiteral("/图片 #1 %20");
    QDir().mkpath(dir);
    const QString path = dir + u'/' + kind + QStringLiteral(".jpg");
    if (kind == QLatin1String("exif6"))
      fixtures::writeFile(path, fixtures::bandedJpegWithOrientation(120, 80, 6));
    else
      fixtures::writeFile(path, fixtures::jpeg(fixtures::photo(160, 120, qHash(kind)), 85));
    return path;
  }
  Q_INVOKABLE bool removeFile(const QString& path) { return QFile::remove(path); }
  // The colour of the grabbed image at (x, y) as "#rrggbb".
  Q_INVOKABLE QString pixel(const QImage& image, int x, int y) const { return image.pixelColor(x, y).name(); }

  test::TestPlatform tp;
  test::FakeService fake;
  std::unique_ptr<RootScope> scope;
  QTemporaryDir _dir;
};

struct Setup : test::QuickTestSetupFor<RecordDriver> {
  Setup() : QuickTestSetupFor("RecordDriver") {}
};

QUICK_TEST_MAIN_WITH_SETUP(tst_record_qml, Setup)
#include "tst_record_qml.moc"
