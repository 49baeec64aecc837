#pragma once

#include "shared/models/file_info.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QIODevice;
class QNetworkAccessManager;

namespace quarn {

class Clock;
class HttpClient;
class ImageCompressor;
class RootScope;

// Uploads files to the object storage: an upload address from the service, then a PUT of the
// bytes to that address on a plain client (no token, no language header). Every failure is
// raised to the caller as ApiException.
class OssUploader : public QObject {
  Q_OBJECT
 public:
  OssUploader(HttpClient& api, ImageCompressor& compressor, std::shared_ptr<Clock> clock,
              QObject* parent = nullptr);
  ~OssUploader() override;

  // Reads the file; pictures go through ImageCompressor::forPost first (sent as "jpg" when it
  // made them smaller), videos are streamed from disk as they are. The file name is the
  // override when given, else the last path segment.
  QCoro::Task<FileInfo> uploadFile(QString path, std::optional<QString> fileNameOverride = std::nullopt);
  // Uploads `bytes` under a new key "desktop/<ms>.<extension>".
  QCoro::Task<FileInfo> uploadBytes(QByteArray bytes, QString extension,
                                    std::optional<QString> contentType = std::nullopt,
                                    std::optional<QString> fileName = std::nullopt);

  // Lower-case extension of the file name in `path` (after its last "."), "jpg" when it has none.
  static QString extensionOf(const QString& path);
  // Last path segment; "\" counts as a separator too.
  static QString fileNameOf(const QString& path);
  static QString contentTypeFor(const QString& extension);
  static bool isVideoExtension(const QString& extension);
  // The video file extensions, lower case; the file picker offers the same ones.
  static const QStringList& videoExtensions();

 private:
  QCoro::Task<FileInfo> _upload(std::shared_ptr<QIODevice> body, qint64 size, QString extension,
                                std::optional<QString> contentType, std::optional<QString> fileName);
  QCoro::Task<void> _put(QString url, std::shared_ptr<QIODevice> body, qint64 size, QString contentType);

  HttpClient& _api;
  ImageCompressor& _compressor;
  std::shared_ptr<Clock> _clock;
  std::unique_ptr<QNetworkAccessManager> _plain;
};

OssUploader& ossUploaderProvider(RootScope& scope);

}  // namespace quarn
