#include "core/storage/snapshot_store.h"

#include "core/http/http_providers.h"
#include "core/state/root_scope.h"
#include "core/storage/account_prefs.h"
#include "shared/util/bounded_json.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QPromise>
#include <QRegularExpression>
#include <QSaveFile>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <pthread.h>

namespace quarn {

using Json = nlohmann::ordered_json;

namespace {

QThreadPool* gWritePool = nullptr;

// One thread, so writes land in the order they were handed over; never destroyed, so an exit
// does not wait for a running write (its temporary file is left, the snapshot stays whole).
// Called on the main thread only. A forked child has none of the parent's threads, so it
// starts a pool of its own.
QThreadPool& writePool() {
  static const bool forkAware = pthread_atfork(nullptr, nullptr, [] { gWritePool = nullptr; }) == 0;
  Q_UNUSED(forkAware);
  if (!gWritePool) {
    gWritePool = new QThreadPool;
    gWritePool->setMaxThreadCount(1);
  }
  return *gWritePool;
}

}  // namespace

struct SnapshotStore::Writes {
  // The caller's thread only.
  quint64 next = 0;
  QHash<quint64, QFuture<void>> running;  // every write until it ends, by its number
  QHash<QString, quint64> latest;         // the last write begun of each key, until it ends

  // The worker only.
  QMutex mutex;
  QHash<QString, quint64> landed;  // file path -> number of the write it holds

  void land(const QString& folder, const QString& key, quint64 number, const Json& value);
};

void SnapshotStore::Writes::land(const QString& folder, const QString& key, quint64 number,
                                 const Json& value) {
  const QString path = folder + u'/' + key + QStringLiteral(".json");
  const QMutexLocker lock(&mutex);
  // A write whose folder took longer to find may come after a later one of the same key.
  if (landed.value(path) > number) return;
  std::string text;
  try {
    text = value.dump();
  } catch (const Json::exception&) {
    return;  // not encodable (invalid UTF-8)
  }
  if (!QDir().mkpath(folder)) return;
  QSaveFile file(path);
  // Unbuffered: a failed flush inside commit() would otherwise go unnoticed and rename a
  // cut-off file over the earlier snapshot.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return;
  // The same text as {"v": 1, "data": value}.dump(), without copying the value.
  static constexpr char kHead[] = "{\"v\":1,\"data\":";
  const qint64 headSize = qint64(sizeof kHead) - 1;
  if (file.write(kHead, headSize) != headSize ||
      file.write(text.data(), qint64(text.size())) != qint64(text.size()) || file.write("}", 1) != 1) {
    file.cancelWriting();
    return;
  }
  if (file.commit()) landed.insert(path, number);
}

SnapshotStore::SnapshotStore(AuthStorage storage, QString appSupportFolder)
    : _storage(std::move(storage)), _root(std::move(appSupportFolder)), _writes(std::make_shared<Writes>()) {}

bool SnapshotStore::isSafeName(const QString& name) {
  static const QRegularExpression plain(
      QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_-]{1,128}")));
  return plain.match(name).hasMatch();
}

QCoro::Task<QString> SnapshotStore::_folder(AuthStorage storage, QString root) {
  const QString userId = co_await signedInUserId(std::move(storage));
  if (root.isEmpty() || !isSafeName(userId)) co_return QString();
  co_return root + QStringLiteral("/snapshots/") + userId;
}

QCoro::Task<void> SnapshotStore::write(QString key, Json value) {
  return write(std::move(key), std::make_shared<const Json>(std::move(value)));
}

QCoro::Task<void> SnapshotStore::write(QString key, std::shared_ptr<const Json> value) {
  if (!isSafeName(key) || !value) co_return;
  const std::shared_ptr<Writes> writes = _writes;
  const quint64 number = ++writes->next;
  QPromise<void> ended;
  ended.start();
  writes->running.insert(number, ended.future());
  writes->latest.insert(key, number);
  const QString folder = co_await _folder(_storage, _root);
  if (!folder.isEmpty()) {
    auto job = [writes, folder, key, number, value = std::move(value)] {
      writes->land(folder, key, number, *value);
    };
    QFuture<void> landed = QtConcurrent::run(&writePool(), std::move(job));
    co_await landed;
  }
  ended.finish();
  writes->running.remove(number);
  if (writes->latest.value(key) == number) writes->latest.remove(key);
}

QCoro::Task<void> SnapshotStore::flushed() {
  const QList<QFuture<void>> running = _writes->running.values();
  for (QFuture<void> pending : running) co_await pending;
}

QCoro::Task<std::optional<Json>> SnapshotStore::read(QString key) {
  if (!isSafeName(key)) co_return std::nullopt;
  AuthStorage storage = _storage;
  QString root = _root;
  if (const auto latest = _writes->latest.constFind(key); latest != _writes->latest.cend()) {
    QFuture<void> written = _writes->running.value(*latest);
    co_await written;
  }
  const QString folder = co_await _folder(std::move(storage), std::move(root));
  if (folder.isEmpty()) co_return std::nullopt;
  QFile file(folder + u'/' + key + QStringLiteral(".json"));
  if (!file.open(QIODevice::ReadOnly)) co_return std::nullopt;
  const QByteArray text = file.readAll();
  const Json stored = parseBoundedJson(text).value_or(Json());
  if (!stored.is_object()) co_return std::nullopt;
  const auto version = stored.find("v");
  if (version == stored.end() || !version->is_number() || *version != 1) co_return std::nullopt;
  const auto data = stored.find("data");
  if (data == stored.end()) co_return std::nullopt;
  co_return *data;
}

bool SnapshotStore::holdsAnyUser() const {
  if (_root.isEmpty()) return false;
  QDirIterator it(_root + QStringLiteral("/snapshots"), QDir::Dirs | QDir::NoDotAndDotDot);
  return it.hasNext();
}

QCoro::Task<void> SnapshotStore::clear() {
  const QString folder = co_await _folder(_storage, _root);
  co_await flushed();
  if (folder.isEmpty()) co_return;
  QDir dir(folder);
  if (dir.exists()) dir.removeRecursively();
}

SnapshotStore& snapshotStoreProvider(RootScope& scope) {
  return scope.provide<SnapshotStore>(
      [&] { return new SnapshotStore(authStorageProvider(scope), scope.platform().folders->appSupport()); });
}

}  // namespace quarn
