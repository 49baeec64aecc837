#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>

#include "core/platform/heap_release.h"
#include "shared/util/shared_result.h"

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace quarn {

class Clock;
class RootScope;

// The disk cache of pictures, keyed by the plain address's cache key (CosReadUrl::cacheKeyOf),
// never by the signed address, so a re-signed link hits the same entry. One file per entry
// (named by a hash of the key); its modification time is the time of last use. Entries unused
// for 90 days are dropped, and beyond 1000 entries the least recently used go.
class QuarnImageCache : public QObject {
  Q_OBJECT
 public:
  static constexpr qint64 kStaleSeconds = 7776000;
  static constexpr int kMaxEntries = 1000;
  // The largest picture downloaded (far above any real one); a bigger or endless answer fails.
  static constexpr qint64 kMaxPictureBytes = 50LL * 1024 * 1024;
  // How long a download may take from when it leaves until the whole picture is in, however
  // steadily it trickles (the transfer time-out restarts on every byte).
  static constexpr std::chrono::milliseconds kDownloadDeadline{120000};

  QuarnImageCache(QString directory, std::shared_ptr<Clock> clock, QObject* parent = nullptr);
  ~QuarnImageCache() override;

  const QString& directory() const { return _directory; }
  QString fileFor(const QString& key) const;

  // The stored bytes of `key` (marking it used), or none when absent or stale.
  std::optional<QByteArray> get(const QString& key);
  // Stores `bytes` under `key` atomically. False when it could not be written.
  bool put(const QString& key, const QByteArray& bytes);
  void remove(const QString& key);
  // Drops stale entries, then the least recently used beyond the limit.
  void prune();
  int entryCount() const;

  // The bytes for `key`: from disk, else downloaded from `url` (one download per key at a
  // time) and stored. Throws std::runtime_error when the download fails.
  QCoro::Task<QByteArray> fetch(QString url, QString key);

  // Counts the picture work (reading, decoding) of the views; once it has been idle a while,
  // the heap's free memory goes back to the system.
  HeapRelease& heapRelease() { return *_heapRelease; }
  void setMaxPictureBytes(qint64 bytes) { _maxPictureBytes = bytes; }
  void setDownloadDeadline(std::chrono::milliseconds deadline) { _downloadDeadline = deadline; }

 private:
  struct Downloaded {
    QByteArray bytes;
    QString error;  // "" when the bytes arrived
  };
  using Download = SharedResult<Downloaded>;
  QCoro::Task<void> _download(QString url, QString key, std::shared_ptr<Download> download);
  // Drops stale entries, then the least recently used beyond `limit`.
  void _trim(int limit);

  QString _directory;
  std::shared_ptr<Clock> _clock;
  std::unique_ptr<QNetworkAccessManager> _network;
  std::unique_ptr<HeapRelease> _heapRelease;
  QHash<QString, std::shared_ptr<Download>> _downloads;
  int _entries = -1;  // files in the folder; -1 until the first sweep counted them
  qint64 _maxPictureBytes = kMaxPictureBytes;
  std::chrono::milliseconds _downloadDeadline = kDownloadDeadline;
};

QuarnImageCache& quarnImageCacheProvider(RootScope& scope);

}  // namespace quarn
