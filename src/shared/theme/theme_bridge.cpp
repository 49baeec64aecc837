#include "shared/theme/theme_bridge.h"

#include <QFontDatabase>

namespace quarn {

ThemeBridge::ThemeBridge() : _data(theme(getFlexScheme(AppTheme::purple))) {}

ThemeBridge* ThemeBridge::instance() {
  static ThemeBridge* bridge = new ThemeBridge;
  return bridge;
}

ThemeBridge* ThemeBridge::create(QQmlEngine*, QJSEngine*) {
  QJSEngine::setObjectOwnership(instance(), QJSEngine::CppOwnership);
  return instance();
}

void ThemeBridge::setAccent(AppTheme accent) {
  if (accent == _accent) return;
  _accent = accent;
  _data = theme(getFlexScheme(accent));
  Q_EMIT changed();
}

QString ThemeBridge::fontFamily() {
  static const QString chosen = [] {
    const QString wanted[] = {theme(getFlexScheme(AppTheme::purple)).fontFamily, QStringLiteral("Noto Sans CJK SC"),
                              QStringLiteral("Noto Sans")};
    for (const QString& family : wanted)
      if (QFontDatabase::hasFamily(family)) return family;
    return QString();
  }();
  return chosen;
}

}  // namespace quarn
