#pragma once

#include <QQuickImageProvider>
#include <QString>
#include <QUrl>

namespace quarn {

// "image://quarnfile/r<radius>/<percent-encoded path>": a local picture (a draft's) decoded at the
// size shown, upright by its EXIF orientation, cut to the box with rounded corners, so a
// thumbnail needs no layer or shader to round it. Images using it load asynchronously.
class LocalImageProvider : public QQuickImageProvider {
 public:
  static constexpr const char* kName = "quarnfile";

  LocalImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

  QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

  static QUrl sourceFor(const QString& path, int radius);
};

}  // namespace quarn
