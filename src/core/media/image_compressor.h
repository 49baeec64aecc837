#pragma once

#include "core/media/image_codec.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

namespace quarn {

class MediaWorker;
class RootScope;

// Recompresses pictures to JPEG before upload, on the background worker. Never fails: any
// error leaves the bytes as they were.
class ImageCompressor {
 public:
  static constexpr qint64 kPostLimit = 1048576;   // a post's picture should end near 1 MiB
  static constexpr qint64 kMinInput = 61440;      // smaller inputs are sent as they are
  static const QList<CompressStep>& postSteps();  // (1440, 75), (1440, 65), (1440, 55), (1080, 60), (800, 50)

  explicit ImageCompressor(MediaWorker& worker) : _worker(worker) {}

  // The bytes to upload for a post picture: GIFs unchanged (animation kept), else the first
  // step, then the further steps while the result is above 1 MiB.
  QCoro::Task<QByteArray> forPost(QByteArray bytes, QString extension);
  // The bytes to upload for an avatar: longest edge 512, quality 85.
  QCoro::Task<QByteArray> forAvatar(QByteArray bytes);
  // One compression: GIFs and inputs under 60 KiB unchanged; the result only when shorter.
  QCoro::Task<QByteArray> compress(QByteArray bytes, QString extension, int maxEdge, int quality);
  // The centred square of a picture as JPEG (the avatar crop).
  QCoro::Task<QByteArray> cropSquare(QByteArray bytes);

 private:
  QCoro::Task<QByteArray> _run(QByteArray bytes, QList<CompressStep> steps);
  MediaWorker& _worker;
};

ImageCompressor& imageCompressorProvider(RootScope& scope);

}  // namespace quarn
