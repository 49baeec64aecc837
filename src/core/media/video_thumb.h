#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace quarn {

class MediaWorker;
class RootScope;

// One still frame of a video, for its cover.
class VideoThumb {
 public:
  static constexpr int kMaxSide = 720;
  static constexpr int kQuality = 75;

  VideoThumb(MediaWorker& worker, QString tempFolder) : _worker(worker), _tempFolder(std::move(tempFolder)) {}

  // The frame's file: "<temp>/thumb_<hash of the path>.jpg", within 720 × 720, JPEG quality 75,
  // overwritten for the same video. None when no frame could be made. The caller deletes it.
  QCoro::Task<std::optional<QString>> frameFile(QString videoPath);

  // The target file name for a video path (stable across runs).
  QString targetFor(const QString& videoPath) const;

  // Decodes the first frame of the video and writes it to `target` (display rotation applied,
  // scaled down to fit `maxSide`). False on any failure; nothing is left half-written.
  static bool writeFrame(const QString& videoPath, const QString& target, int maxSide, int quality);

 private:
  MediaWorker& _worker;
  QString _tempFolder;
};

VideoThumb& videoThumbProvider(RootScope& scope);

}  // namespace quarn
