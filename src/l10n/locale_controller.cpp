/*
 * Holds the chosen language as state and mirrors it to the preferences store. The state starts as
 * none, a queued load replaces it with a saved choice, and later choices set the state before they
 * are written.
 */
#include "l10n/locale_controller.h"

#include "core/state/root_scope.h"
#include "l10n/app_localizations.h"

#include <QPointer>
#include <QTimer>

namespace quarn {

LocaleController::LocaleController(std::shared_ptr<PrefsStore> prefs, QObject* parent)
    : Holder(std::nullopt, parent), _prefs(std::move(prefs)) {
  // The saved choice is read right after the build; until then the system language is in force.
  QTimer::singleShot(0, this, [this] { _load(); });
}

void LocaleController::_load() {
  if (!_prefs || !_prefs->open()) return;
  const std::optional<QString> saved = _prefs->value(QLatin1String(kKey));
  // An empty saved text counts as no choice, so the state stays none.
  if (saved && !saved->isEmpty()) setState(*saved);
}

bool LocaleController::setLocale(std::optional<QString> locale) {
  if (locale) locale = canonicalLanguageCode(*locale);
  setState(locale);
  if (!_prefs || !_prefs->open()) return true;
  // Following the system is stored as a missing key, which the next load reads as none.
  return locale ? _prefs->setValue(QLatin1String(kKey), *locale) : _prefs->remove(QLatin1String(kKey));
}

LocaleController& localeProvider(RootScope& scope) {
  return scope.provide<LocaleController>([&] { return new LocaleController(scope.platform().prefs); });
}

}  // namespace quarn
