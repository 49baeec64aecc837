/*
 * Copies the global localisation into two fields that QML bindings read; the copy changes only
 * when refresh() runs.
 */
#include "l10n/l10n_bridge.h"

#include "l10n/app_localizations.h"

namespace quarn {

L10nBridge* L10nBridge::instance() {
  static L10nBridge* bridge = new L10nBridge;  // lives as long as globalL10n, the process
  return bridge;
}

L10nBridge* L10nBridge::create(QQmlEngine*, QJSEngine*) {
  // Keeps the engine from deleting the static object, which instance() would still hand out
  // afterwards.
  QJSEngine::setObjectOwnership(instance(), QJSEngine::CppOwnership);
  return instance();
}

bool L10nBridge::chinese() const {
  return _chinese;
}
QString L10nBridge::localeName() const {
  return _name;
}

void L10nBridge::refresh() {
  const L10nPtr l = globalL10n();
  const bool zh = isChineseText(l.get());
  const QString name = l ? l->localeName() : QString();
  if (zh == _chinese && name == _name) return;
  _chinese = zh;
  // Both fields are set before the signal, so bindings re-evaluate against a matching pair.
  _name = name;
  Q_EMIT changed();
}

}  // namespace quarn
