#pragma once

#include <QQuickImageProvider>

class QQmlEngine;

namespace quarn {

// "image://resource/<path>": a picture compiled into the resources (":/<path>"), decoded by the
// handler its suffix names. A plain "qrc:" image source makes Qt Quick load every image format
// plugin first (it lists the formats it could read); this path loads none of them, so the
// first screens draw without them.
class ResourceImageProvider : public QQuickImageProvider {
 public:
  static constexpr const char* kName = "resource";

  ResourceImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

  // The picture at `requestedSize` fitted inside it, never enlarged (as an Image's sourceSize
  // does for pictures that do not scale); *size gets the picture's own size.
  QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
};

class RootScope;

// The engine's picture sources: the disk-cached pictures and the resource pictures.
void installImageProviders(QQmlEngine& engine, RootScope& scope);

}  // namespace quarn
