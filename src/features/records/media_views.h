#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QUrl>

namespace quarn {

// The address rules of the media views and the one image viewer at a time.
class MediaViews : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(bool viewerOpen READ viewerOpen NOTIFY viewerOpenChanged)
 public:
  using QObject::QObject;

  // An address beginning with "http" is a stored picture; anything else a local file path.
  Q_INVOKABLE static bool isStored(const QString& address) {
    return address.startsWith(QLatin1String("http"));
  }
  // The image source of a local file path, so "#", "%" and CJK in names load.
  Q_INVOKABLE static QUrl localSource(const QString& path) { return QUrl::fromLocalFile(path); }
  // The same file cut to its box with corners of `radius` device pixels (thumbnails).
  Q_INVOKABLE static QUrl roundedLocalSource(const QString& path, int radius);

  bool viewerOpen() const { return _viewerOpen; }
  // True when the caller may open the viewer (none is open); it then owns it until release.
  Q_INVOKABLE bool claimViewer() {
    if (_viewerOpen) return false;
    _viewerOpen = true;
    Q_EMIT viewerOpenChanged();
    return true;
  }
  Q_INVOKABLE void releaseViewer() {
    if (!_viewerOpen) return;
    _viewerOpen = false;
    Q_EMIT viewerOpenChanged();
  }

 Q_SIGNALS:
  void viewerOpenChanged();

 private:
  bool _viewerOpen = false;
};

}  // namespace quarn
