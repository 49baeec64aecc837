/*
 * Stores a file or a byte array in two requests: _upload asks the service for an address and a
 * key, then _put sends the body there through _plain. uploadFile chooses the route by extension:
 * videos go to _upload as an open file, while anything else is read into memory, offered to the
 * compressor and passed to uploadBytes. Both routes hand over the body as a shared QIODevice,
 * which the coroutines keep alive until the transfer ends. QPointer checks after the waits detect
 * an uploader destroyed in the meantime.
 */
#include "core/media/oss_uploader.h"

#include "core/http/api_exception.h"
#include "core/http/http_client.h"
#include "core/media/image_compressor.h"
#include "core/platform/clock.h"
#include "core/state/root_scope.h"
#include "l10n/app_localizations.h"
#include "shared/util/json_reader.h"

#include <QBuffer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <qcoro/qcoronetworkreply.h>

namespace quarn {

namespace {

constexpr std::chrono::milliseconds kConnectTimeout{15000};
constexpr std::chrono::milliseconds kSendTimeout{120000};
constexpr std::chrono::milliseconds kReceiveTimeout{30000};

// A positive status serves both as the error code and as the HTTP status; anything else becomes
// code -1 with no status, which marks a failure without an HTTP answer.
ApiException uploadError(int status, const QString& detail) {
  return ApiException(status > 0 ? status : -1,
                      tr2(QStringLiteral("Upload failed: "), QStringLiteral("上传失败: ")) + detail,
                      status > 0 ? std::optional<int>(status) : std::nullopt);
}

}  // namespace

OssUploader::OssUploader(HttpClient& api, ImageCompressor& compressor, std::shared_ptr<Clock> clock,
                         QObject* parent)
    : QObject(parent),
      _api(api),
      _compressor(compressor),
      _clock(std::move(clock)),
      _plain(std::make_unique<QNetworkAccessManager>()) {
  // Redirects are followed unless they lead from https to http.
  _plain->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

OssUploader::~OssUploader() = default;

QString OssUploader::fileNameOf(const QString& path) {
  QString normal = path;
  normal.replace(u'\\', u'/');
  return normal.section(u'/', -1);
}

// Only the file name is searched, so a dot in a folder does not count: "/dir.v2/photo" gives
// "jpg", and "/a/b.tar.GZ" gives "gz".
QString OssUploader::extensionOf(const QString& path) {
  const QString name = fileNameOf(path);
  const qsizetype dot = name.lastIndexOf(u'.');
  return dot < 0 ? QStringLiteral("jpg") : name.mid(dot + 1).toLower();
}

QString OssUploader::contentTypeFor(const QString& extension) {
  static const QHash<QString, QString> types{
      {QStringLiteral("jpg"), QStringLiteral("image/jpeg")},
      {QStringLiteral("jpeg"), QStringLiteral("image/jpeg")},
      {QStringLiteral("png"), QStringLiteral("image/png")},
      {QStringLiteral("gif"), QStringLiteral("image/gif")},
      {QStringLiteral("webp"), QStringLiteral("image/webp")},
      {QStringLiteral("heic"), QStringLiteral("image/heic")},
      {QStringLiteral("mp4"), QStringLiteral("video/mp4")},
      {QStringLiteral("mov"), QStringLiteral("video/quicktime")},
      {QStringLiteral("m4a"), QStringLiteral("audio/m4a")},
      {QStringLiteral("mp3"), QStringLiteral("audio/mpeg")},
  };
  // The fallback keeps the result non-empty. It also covers the video extensions absent from the
  // table: avi, mkv, webm and m4v.
  return types.value(extension.toLower(), QStringLiteral("application/octet-stream"));
}

const QStringList& OssUploader::videoExtensions() {
  static const QStringList videos{QStringLiteral("mp4"), QStringLiteral("mov"),  QStringLiteral("avi"),
                                  QStringLiteral("mkv"), QStringLiteral("webm"), QStringLiteral("m4v")};
  return videos;
}

bool OssUploader::isVideoExtension(const QString& extension) {
  return videoExtensions().contains(extension.toLower());
}

QCoro::Task<FileInfo> OssUploader::uploadFile(QString path, std::optional<QString> fileNameOverride) {
  const QString name = fileNameOverride ? *fileNameOverride : fileNameOf(path);
  // Taken from the path even when a name override is given, so the override changes the reported
  // name but not the route or the type.
  const QString extension = extensionOf(path);
  auto file = std::make_shared<QFile>(path);
  if (!file->open(QIODevice::ReadOnly)) {
    throw ApiException(-1, tr2(QStringLiteral("Cannot read the file: "), QStringLiteral("无法读取文件: ")) +
                               fileNameOf(path));
  }
  // The open file itself is the body here, so a large video is not loaded into memory.
  if (isVideoExtension(extension)) {
    const qint64 size = file->size();
    FileInfo stored = co_await _upload(file, size, extension, std::nullopt, name);
    co_return stored;
  }
  const QByteArray original = file->readAll();
  file->close();
  QPointer<OssUploader> self(this);
  const QByteArray compressed = co_await _compressor.forPost(original, extension);
  if (!self) throw ApiException(-1, QStringLiteral("upload cancelled"));
  // The compressor returns either the input or JPEG bytes, so any difference means JPEG, whatever
  // the original extension was. The display name is kept: "a.png" can be stored with suffix "jpg".
  if (compressed.size() != original.size() || compressed != original) {
    FileInfo stored =
        co_await uploadBytes(compressed, QStringLiteral("jpg"), QStringLiteral("image/jpeg"), name);
    co_return stored;
  }
  FileInfo stored = co_await uploadBytes(original, extension, std::nullopt, name);
  co_return stored;
}

QCoro::Task<FileInfo> OssUploader::uploadBytes(QByteArray bytes, QString extension,
                                               std::optional<QString> contentType,
                                               std::optional<QString> fileName) {
  // The buffer holds its own QByteArray and is shared with _upload, so the data stays valid for as
  // long as the request reads from it.
  auto buffer = std::make_shared<QBuffer>();
  buffer->setData(bytes);
  buffer->open(QIODevice::ReadOnly);
  const qint64 size = bytes.size();
  FileInfo stored =
      co_await _upload(buffer, size, std::move(extension), std::move(contentType), std::move(fileName));
  co_return stored;
}

QCoro::Task<FileInfo> OssUploader::_upload(std::shared_ptr<QIODevice> body, qint64 size, QString extension,
                                           std::optional<QString> contentType,
                                           std::optional<QString> fileName) {
  // At clock value 5000 a png asks for "desktop/5000.png". This is only the requested key; the
  // returned FileInfo uses the key in the service's answer.
  const QString key = QStringLiteral("desktop/%1.%2").arg(_clock->nowMs()).arg(extension);
  // An empty content type counts as not given. The same value goes into the address request, the
  // PUT header and the FileInfo.
  const QString type = contentType && !contentType->isEmpty() ? *contentType : contentTypeFor(extension);
  Query query{{QStringLiteral("key"), key}};
  if (!type.isEmpty()) query.append({QStringLiteral("content_type"), type});
  query.append({QStringLiteral("size"), QString::number(size)});

  QPointer<OssUploader> self(this);
  const Json answer = co_await _api.get(QStringLiteral("/oss/upload-url"), query);
  if (!self) throw ApiException(-1, QStringLiteral("upload cancelled"));
  // A missing or non-string member reads as empty. Only an empty url stops the upload; domain and
  // key may be empty and are passed on that way.
  auto textOf = [&answer](const char* member) {
    return answer.is_object() && answer.contains(member) && answer[member].is_string()
               ? toQString(answer[member])
               : QString();
  };
  const QString url = textOf("url");
  const QString domain = textOf("domain");
  const QString storedKey = textOf("key");
  if (url.isEmpty()) {
    throw ApiException(
        -1, tr2(QStringLiteral("Failed to get upload credentials"), QStringLiteral("获取上传凭证失败")));
  }

  co_await _put(url, body, size, type);
  if (!self) throw ApiException(-1, QStringLiteral("upload cancelled"));

  FileInfo info;
  // Key "desktop/5000.png" gives the storage name "5000.png", which also stands in for a missing
  // or empty file name.
  info.storageFileName = storedKey.section(u'/', -1);
  info.fileName = fileName && !fileName->isEmpty() ? *fileName : info.storageFileName;
  // Removes one trailing slash at most: "host/" becomes "host", "host//" becomes "host/".
  info.domain = domain.endsWith(u'/') ? domain.chopped(1) : domain;
  info.basePath = storedKey;
  info.suffix = extension;
  info.fileSize = size;
  info.contentType = type;
  co_return info;
}

QCoro::Task<void> OssUploader::_put(QString url, std::shared_ptr<QIODevice> body, qint64 size,
                                    QString contentType) {
  const QUrl target(url, QUrl::StrictMode);
  if (!target.isValid() ||
      (target.scheme() != QLatin1String("https") && target.scheme() != QLatin1String("http"))) {
    throw uploadError(-1, QStringLiteral("invalid upload address"));
  }
  QNetworkRequest request(target);
  request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
  request.setHeader(QNetworkRequest::ContentLengthHeader, size);
  // The request reads from the raw body pointer while it runs. The body parameter outlives the
  // local reply owner, so the reply is destroyed first.
  QNetworkReply* reply = _plain->put(request, body.get());
  std::unique_ptr<QNetworkReply> owned(reply);

  // Time-outs: 15 s to get the first bytes out, 120 s of silence while sending, 30 s while
  // waiting for the answer.
  std::unique_ptr<ClockTimer> watchdog = _clock->createTimer();
  bool timedOut = false;
  // The flag is set before abort, because abort finishes the reply and can resume the coroutine,
  // which then reads the flag.
  connect(watchdog.get(), &ClockTimer::timeout, reply, [reply, &timedOut] {
    timedOut = true;
    reply->abort();
  });
  watchdog->start(kConnectTimeout, true);
  connect(reply, &QNetworkReply::uploadProgress, watchdog.get(),
          [w = watchdog.get()](qint64 sent, qint64 total) {
            // Every progress report restarts the watchdog, so the limits measure silence, not
            // total time: 1000 of 5000 bytes allows another 120 s, 5000 of 5000 leaves 30 s for
            // the answer. A report of 0 of 0 counts as still sending.
            w->start(sent > 0 && sent >= total ? kReceiveTimeout : kSendTimeout, true);
          });

  co_await reply;
  watchdog->stop();
  // Without an HTTP answer the attribute is absent and the status reads 0.
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  // Checked first, since the abort also leaves an error on the reply and would otherwise be
  // reported as a cancelled operation.
  if (timedOut) throw uploadError(-1, QStringLiteral("timed out"));
  // Only errors without a status end here; a 403 goes on to the next check and is reported as
  // "HTTP 403" with its code.
  if (reply->error() != QNetworkReply::NoError && status == 0) throw uploadError(-1, reply->errorString());
  if (status < 200 || status > 299) throw uploadError(status, QStringLiteral("HTTP %1").arg(status));
}

OssUploader& ossUploaderProvider(RootScope& scope) {
  return scope.provide<OssUploader>([&] {
    return new OssUploader(authHttpProvider(scope), imageCompressorProvider(scope), scope.platform().clock);
  });
}

}  // namespace quarn
