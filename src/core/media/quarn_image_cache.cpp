/*
 * Serves picture bytes from a folder of files and falls back to a download. A fetch reads the file
 * on a worker thread, comes back to adjust the count, and on a miss joins or starts the download
 * registered for that key, whose bytes go through put before the waiters get them. The files'
 * modification times hold the order of use, so there is no separate index. `_entries` only
 * remembers how many files there are, and _trim sets it afresh from the folder.
 */
#include "core/media/quarn_image_cache.h"

#include "core/config/app_profile.h"
#include "core/http/reply_bounds.h"
#include "core/media/media_log.h"
#include "core/platform/clock.h"
#include "core/state/root_scope.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QSaveFile>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcoronetworkreply.h>

#include <algorithm>
#include <stdexcept>

namespace quarn {

namespace {

// Limits silence within a transfer; the total time is bounded separately by `_downloadDeadline`.
constexpr std::chrono::milliseconds kDownloadTimeout{30000};

// Stale means the file was deleted by this very read, so the caller must lower its count. A stale
// file that could not be deleted is reported as Missing, because it still takes up a place.
enum class Entry { Missing, Stale, Found };

// Reads one entry's file into `bytes` and marks it used; a stale one is deleted. Touches only
// the file, so it runs on any thread.
Entry readEntry(const QString& path, const QDateTime& now, QByteArray* bytes) {
  QFile file(path);
  if (!file.exists()) return Entry::Missing;
  // An entry aged exactly 7776000 s is still kept; one second more makes it stale. A time in the
  // future gives a negative age and counts as fresh.
  if (QFileInfo(file).lastModified().toUTC().secsTo(now) > QuarnImageCache::kStaleSeconds)
    return file.remove() ? Entry::Stale : Entry::Missing;
  // Opened for writing as well, because setting the file time below needs an open file and, on
  // some platforms, write access.
  if (!file.open(QIODevice::ReadWrite)) return Entry::Missing;
  *bytes = file.readAll();
  if (bytes->isEmpty()) return Entry::Missing;
  // This makes the entry the newest one for the sort in _trim.
  file.setFileTime(now, QFileDevice::FileModificationTime);
  return Entry::Found;
}

// Lets the worker hand back its outcome by value instead of writing into the cache.
struct ReadEntry {
  Entry entry = Entry::Missing;
  QByteArray bytes;
};

}  // namespace

QuarnImageCache::QuarnImageCache(QString directory, std::shared_ptr<Clock> clock, QObject* parent)
    : QObject(parent),
      _directory(std::move(directory)),
      _clock(std::move(clock)),
      _network(std::make_unique<QNetworkAccessManager>()),
      _heapRelease(std::make_unique<HeapRelease>(_clock)) {
  // Follows redirects, but not from https down to http.
  _network->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
  QDir().mkpath(_directory);
  // Old entries are swept once the start-up work is done.
  QTimer::singleShot(0, this, [this] { prune(); });
}

// Defined here because the header only forward-declares QNetworkAccessManager, and its unique_ptr
// needs the complete type to delete it.
QuarnImageCache::~QuarnImageCache() = default;

// The hash gives 64 hex digits for any key, so slashes or great length in a key cannot disturb the
// path.
QString QuarnImageCache::fileFor(const QString& key) const {
  const QByteArray hash = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex();
  return _directory + u'/' + QString::fromLatin1(hash);
}

std::optional<QByteArray> QuarnImageCache::get(const QString& key) {
  QByteArray bytes;
  const Entry entry = readEntry(fileFor(key), _clock->now(), &bytes);
  // The test for > 0 also leaves an uncounted -1 as it is.
  if (entry == Entry::Stale && _entries > 0) --_entries;
  if (entry != Entry::Found) return std::nullopt;
  return bytes;
}

bool QuarnImageCache::put(const QString& key, const QByteArray& bytes) {
  if (bytes.isEmpty()) return false;
  // A new entry makes room first, so the limit holds at every moment.
  const bool fresh = !QFileInfo::exists(fileFor(key));
  if (fresh) {
    // The folder must be counted before the limit can be compared.
    if (_entries < 0) prune();
    // At 1000 entries this trims to 999, and the new file brings the count back to 1000.
    // Overwriting an entry adds no file and skips this.
    if (_entries >= kMaxEntries) _trim(kMaxEntries - 1);
  }
  // QSaveFile writes to a temporary file and renames it on commit, so a read on a worker meets the
  // old picture or the whole new one.
  QSaveFile file(fileFor(key));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || file.write(bytes) != bytes.size() ||
      !file.commit()) {
    qCWarning(lcMedia).noquote() << "[media] 图片缓存写入失败: " + file.errorString();
    return false;
  }
  // Stamped from the injected clock, since ages are measured against that clock and not the file
  // system's.
  QFile stored(fileFor(key));
  if (stored.open(QIODevice::ReadWrite)) stored.setFileTime(_clock->now(), QFileDevice::FileModificationTime);
  if (fresh && _entries >= 0) ++_entries;
  return true;
}

void QuarnImageCache::prune() {
  _trim(kMaxEntries);
}

void QuarnImageCache::_trim(int limit) {
  QDir dir(_directory);
  QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot);
  const QDateTime now = _clock->now();
  QFileInfoList kept;
  for (const QFileInfo& entry : entries) {
    if (entry.lastModified().toUTC().secsTo(now) > kStaleSeconds) {
      QFile::remove(entry.filePath());
    } else {
      kept.append(entry);
    }
  }
  // Set before the early return, so each sweep renews the count even when nothing is over the
  // limit.
  _entries = int(kept.size());
  if (kept.size() <= limit) return;
  // Newest first, so everything from index `limit` on is the least recently used. With 1000 kept
  // and a limit of 999, only index 999 goes.
  std::sort(kept.begin(), kept.end(),
            [](const QFileInfo& a, const QFileInfo& b) { return a.lastModified() > b.lastModified(); });
  for (qsizetype i = limit; i < kept.size(); ++i)
    if (QFile::remove(kept[i].filePath())) --_entries;
}

void QuarnImageCache::remove(const QString& key) {
  if (QFile::remove(fileFor(key)) && _entries > 0) --_entries;
}

int QuarnImageCache::entryCount() const {
  return static_cast<int>(QDir(_directory).entryList(QDir::Files | QDir::NoDotAndDotDot).size());
}

QCoro::Task<QByteArray> QuarnImageCache::fetch(QString url, QString key) {
  // The file is read on a worker: a picture of megabytes read here would hold up a frame.
  QPointer<QuarnImageCache> self(this);
  // Path and time are worked out here and captured by value; the worker never touches the cache
  // object.
  QFuture<ReadEntry> reading = QtConcurrent::run([path = fileFor(key), now = _clock->now()] {
    ReadEntry read;
    read.entry = readEntry(path, now, &read.bytes);
    return read;
  });
  const ReadEntry read = co_await reading;
  if (!self) throw std::runtime_error("the picture cache has closed");
  if (read.entry == Entry::Stale && _entries > 0) --_entries;
  if (read.entry == Entry::Found) co_return QByteArray(read.bytes);
  std::shared_ptr<Download> download = _downloads.value(key);
  if (!download) {
    // A download of the same key may have stored it while the file was read.
    if (std::optional<QByteArray> stored = get(key)) co_return *stored;
    download = std::make_shared<Download>();
    // Registered before _download starts, because that coroutine runs at once up to its first
    // wait. For a bad address it finishes right there and removes the entry, which a later insert
    // would leave behind for good.
    _downloads.insert(key, download);
    _download(url, key, download);
  }
  QFuture<Downloaded> shared = download->future();
  const Downloaded result = co_await shared;
  // A failure reaches everyone who joined this download, but it is not remembered: the entry has
  // left `_downloads`, so the next fetch tries again.
  if (!result.error.isEmpty()) throw std::runtime_error(result.error.toStdString());
  co_return QByteArray(result.bytes);
}

// Failures are returned as text in the result, so that every waiter can raise its own exception
// from it.
QCoro::Task<void> QuarnImageCache::_download(QString url, QString key, std::shared_ptr<Download> download) {
  QPointer<QuarnImageCache> self(this);
  Downloaded result;
  const QUrl target(url, QUrl::StrictMode);
  if (!target.isValid() ||
      (target.scheme() != QLatin1String("https") && target.scheme() != QLatin1String("http"))) {
    result.error = QStringLiteral("not a web address");
  } else {
    QNetworkRequest request(target);
    request.setTransferTimeout(static_cast<int>(kDownloadTimeout.count()));
    std::unique_ptr<QNetworkReply> reply(_network->get(request));
    // A picture past the cap is dropped before it is all held, and the whole picture has a
    // deadline that no progress moves.
    const qint64 cap = _maxPictureBytes;
    const std::shared_ptr<const ReplyBounds> bounds = boundReply(reply.get(), _downloadDeadline, cap);
    // Copied before the wait, like `cap`, so the message names the limits this download started
    // with.
    const qint64 deadlineMs = _downloadDeadline.count();
    co_await reply.get();
    // Stays 0 when no HTTP answer arrived, which selects the "network error" text below.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // The bounds come first: a reply they cut short can also carry a network error, which would
    // hide the real reason.
    if (bounds->tooLarge) {
      result.error = QStringLiteral("picture larger than %1 bytes").arg(cap);
    } else if (bounds->pastDeadline) {
      result.error = QStringLiteral("picture not complete after %1 ms").arg(deadlineMs);
    } else if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299) {
      // The error text of a reply names the (signed) address: keep it out of messages.
      result.error = status > 0 ? QStringLiteral("HTTP %1").arg(status)
                                : QStringLiteral("network error %1").arg(int(reply->error()));
    } else {
      result.bytes = reply->readAll();
      if (result.bytes.isEmpty()) result.error = QStringLiteral("empty picture");
    }
  }
  if (self) {
    // Stored before the entry is removed, so a fetch in between finds the download or the file. A
    // failed store is only logged, and the waiters still get the bytes.
    if (result.error.isEmpty()) put(key, result.bytes);
    _downloads.remove(key);
  }
  download->finish(result);
}

QuarnImageCache& quarnImageCacheProvider(RootScope& scope) {
  return scope.provide<QuarnImageCache>([&] {
    const QString dir = scope.platform().folders->appSupport() + QStringLiteral("/") +
                        AppProfile::scoped(QStringLiteral("quarn_images"));
    return new QuarnImageCache(dir, scope.platform().clock);
  });
}

}  // namespace quarn
