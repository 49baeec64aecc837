#include "core/storage/snapshot_store.h"

#include "core/http/http_providers.h"
#include "core/state/root_scope.h"
#include "core/storage/account_prefs.h"
#include "shared/util/bounded_json.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

namespace quarn {

using Json = nlohmann::ordered_json;

SnapshotStore::SnapshotStore(AuthStorage storage, QString appSupportFolder)
    : _storage(std::move(storage)), _root(std::move(appSupportFolder)) {}

bool SnapshotStore::isSafeName(const QString& name) {
  static const QRegularExpression plain(
      QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_-]{1,128}")));
  return plain.match(name).hasMatch();
}

QCoro::Task<QString> SnapshotStore::_folder() {
  const QString userId = co_await signedInUserId(_storage);
  if (_root.isEmpty() || !isSafeName(userId)) co_return QString();
  co_return _root + QStringLiteral("/snapshots/") + userId;
}

QCoro::Task<void> SnapshotStore::write(QString key, Json value) {
  if (!isSafeName(key)) co_return;
  const QString folder = co_await _folder();
  if (folder.isEmpty()) co_return;
  QByteArray text;
  try {
    text = QByteArray::fromStdString(Json{{"v", 1}, {"data", std::move(value)}}.dump());
  } catch (const Json::exception&) {
    co_return;  // not encodable (invalid UTF-8)
  }
  if (!QDir().mkpath(folder)) co_return;
  QSaveFile file(folder + u'/' + key + QStringLiteral(".json"));
  // Unbuffered: a failed flush inside commit() would otherwise go unnoticed and rename a
  // cut-off file over the earlier snapshot.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) co_return;
  if (file.write(text) != text.size()) {
    file.cancelWriting();
    co_return;
  }
  file.commit();
}

QCoro::Task<std::optional<Json>> SnapshotStore::read(QString key) {
  if (!isSafeName(key)) co_return std::nullopt;
  const QString folder = co_await _folder();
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
  const QString folder = co_await _folder();
  if (folder.isEmpty()) co_return;
  QDir dir(folder);
  if (dir.exists()) dir.removeRecursively();
}

SnapshotStore& snapshotStoreProvider(RootScope& scope) {
  return scope.provide<SnapshotStore>(
      [&] { return new SnapshotStore(authStorageProvider(scope), scope.platform().folders->appSupport()); });
}

}  // namespace quarn
