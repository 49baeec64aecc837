#pragma once

#include <QFont>
#include <QList>
#include <QString>

class QQuickWindow;

namespace quarn {

// The fonts of the first screen of a signed-in start (the home screen): `family` (the theme's,
// which the root window is given) at each size and weight its text uses.
QList<QFont> startFonts(const QString& family);

// Loads `fonts` (their metrics and the fallback fonts for Latin and Chinese text) on the render
// thread of `window`, once its first frame is shown. A render thread keeps font engines of its
// own, and a text node asks it for its font's metrics and fallbacks while its frame is
// synchronized, the GUI thread waiting: without this, the first frame with much text (the feed)
// opens and matches those fonts there. The fonts load while the second frame renders, after its
// synchronization.
void warmRenderThreadFonts(QQuickWindow& window, QList<QFont> fonts);

}  // namespace quarn
