/*
 * Keeps a single theme object and swaps its whole palette when the accent changes.
 */
#include "shared/theme/theme_bridge.h"

namespace quarn {

ThemeBridge::ThemeBridge() : _data(theme(getFlexScheme(AppTheme::purple))) {}

ThemeBridge* ThemeBridge::instance() {
  static ThemeBridge* bridge = new ThemeBridge;
  return bridge;
}

ThemeBridge* ThemeBridge::create(QQmlEngine*, QJSEngine*) {
  // Keeps the QML engine from deleting the object that instance() goes on returning.
  QJSEngine::setObjectOwnership(instance(), QJSEngine::CppOwnership);
  return instance();
}

void ThemeBridge::setAccent(AppTheme accent) {
  if (accent == _accent) return;
  _accent = accent;
  _data = theme(getFlexScheme(accent));
  Q_EMIT changed();
}

}  // namespace quarn
