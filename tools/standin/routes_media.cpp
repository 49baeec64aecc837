/*
 * Imitates a signed-URL file store, plus one fixed weather answer. A client first asks for an
 * upload address, PUTs the bytes there, then asks for a read address and GETs the file from it.
 * Both steps meet in one Storage shared by the handlers and storeStandinFile, which can place a
 * file without an upload.
 */
#include "standin.h"

#include <QCryptographicHash>
#include <QHash>
#include <QRandomGenerator>

#include <memory>

namespace quarn::standin {

using quarn::test::FakeRequest;
using quarn::test::FakeResponse;
using quarn::test::Json;

namespace {

// An object storage in memory: uploads go to "/oss/put/<key>?sig=…", stored files are read at
// "/<key>?q-signature=…" with a signature handed out by "/oss/read-url". Unsigned reads are
// refused, as the real storage does.
struct Storage {
  struct Object {
    QByteArray bytes;
    QByteArray contentType;
  };
  QHash<QString, Object> objects;
  // One entry per key: asking for a second upload address replaces the signature, so the first
  // address stops working.
  QHash<QString, QString> uploadSigs;  // key → the signature of its upload address
  // Keyed by signature, so several read addresses for one key work side by side, and reading does
  // not use them up.
  QHash<QString, QString> readSigs;    // signature → key
};

QString newSignature() {
  return QString::number(QRandomGenerator::global()->generate64(), 16) +
         QString::number(QRandomGenerator::global()->generate64(), 16);
}

// The static is created on the first call and shared from then on, so files stored before or after
// the routes are installed are equally visible.
std::shared_ptr<Storage> sharedStorage() {
  static const auto storage = std::make_shared<Storage>();
  return storage;
}

// Keys are appended to a URL after a slash, hence no leading one. "desktop/a.png" passes, "a..b"
// does not, and the longest accepted key has 511 characters.
bool validKey(const QString& key) {
  return !key.isEmpty() && !key.startsWith(u'/') && !key.contains(QLatin1String("..")) && key.size() < 512;
}

}  // namespace

// Replaces any file under the same key. The read route serves only paths under "/desktop/", so the
// key must start with "desktop/" to be readable.
void storeStandinFile(const QString& key, const QByteArray& bytes, const QByteArray& contentType) {
  sharedStorage()->objects.insert(key, {bytes, contentType});
}

void installMediaRoutes(quarn::test::FakeService& service) {
  auto storage = sharedStorage();
  quarn::test::FakeService* self = &service;

  service.on(QStringLiteral("GET"), QStringLiteral("/api/v1/oss/upload-url"),
             [storage, self](const FakeRequest& r) {
               const QString key = r.queryValue(QStringLiteral("key"));
               if (!validKey(key)) return FakeResponse::error(400, 400, QStringLiteral("invalid_key"));
               const QString sig = newSignature();
               storage->uploadSigs.insert(key, sig);
               const QString url =
                   self->endpoint() + QStringLiteral("/oss/put/") + key + QStringLiteral("?sig=") + sig;
               return FakeResponse::ok({{"domain", (self->endpoint() + u'/').toStdString()},
                                        {"key", key.toStdString()},
                                        {"url", url.toStdString()}});
             });

  service.onPrefix(QStringLiteral("PUT"), QStringLiteral("/oss/put/"), [storage](const FakeRequest& r) {
    const QString key = r.path.mid(QStringLiteral("/oss/put/").size());
    const QString sig = r.queryValue(QStringLiteral("sig"));
    // An unknown key yields an empty signature from value(), which would equal a missing "sig";
    // the isEmpty test keeps that pair from matching.
    if (sig.isEmpty() || storage->uploadSigs.value(key) != sig) {
      return FakeResponse::raw(403, "<Error><Code>AccessDenied</Code></Error>", "application/xml");
    }
    // An upload address works once; another PUT needs a new one.
    storage->uploadSigs.remove(key);
    storage->objects.insert(key, {r.body, r.header("content-type").value_or("application/octet-stream")});
    return FakeResponse::raw(200, QByteArray(), "text/plain");
  });

  service.on(QStringLiteral("GET"), QStringLiteral("/api/v1/oss/read-url"),
             [storage, self](const FakeRequest& r) {
               const QString key = r.queryValue(QStringLiteral("key"));
               if (!validKey(key)) return FakeResponse::error(400, 400, QStringLiteral("invalid_key"));
               const QString sig = newSignature();
               // The file need not exist yet: a missing one shows up as a 404 when the address is
               // read.
               storage->readSigs.insert(sig, key);
               QString url = self->endpoint() + u'/' + key;
               const QString process = r.queryValue(QStringLiteral("process"));
               // With process "a=b" the address ends in "?a=b&q-sign-algorithm=…"; the read
               // handler ignores that part and returns the stored bytes unchanged.
               url += process.isEmpty() ? QStringLiteral("?") : QStringLiteral("?") + process + u'&';
               url += QStringLiteral("q-sign-algorithm=sha1&q-signature=") + sig;
               return FakeResponse::ok({{"url", url.toStdString()}});
             });

  service.onPrefix(QStringLiteral("GET"), QStringLiteral("/desktop/"), [storage](const FakeRequest& r) {
    // Dropping the leading slash turns the path "/desktop/a.png" back into the key
    // "desktop/a.png".
    const QString key = r.path.mid(1);
    const QString sig = r.queryValue(QStringLiteral("q-signature"));
    if (sig.isEmpty() || storage->readSigs.value(sig) != key) {
      return FakeResponse::raw(403, "<Error><Code>AccessDenied</Code></Error>", "application/xml");
    }
    const auto it = storage->objects.constFind(key);
    if (it == storage->objects.constEnd()) {
      return FakeResponse::raw(404, "<Error><Code>NoSuchKey</Code></Error>", "application/xml");
    }
    return FakeResponse::raw(200, it->bytes, it->contentType);
  });

  service.on(QStringLiteral("GET"), QStringLiteral("/api/v1/weather/city"), [](const FakeRequest& r) {
    // "zh" and "zh-CN" both match; without the header the English name is sent.
    const bool zh = r.header("Accept-Language").value_or(QByteArray()).startsWith("zh");
    return FakeResponse::ok({{"has_data", true}, {"city", zh ? " 杭州 " : " Hangzhou "}});
  });
}

}  // namespace quarn::standin
