#pragma once

#include "core/state/holder.h"

#include <QtQml/qqmlregistration.h>
#include <QString>

#include <optional>

namespace quarn {

class RootScope;
class PrefsStore;

using LocaleState = std::optional<QString>;  // a language code; none follows the system

// The user's language choice, saved under "app_locale" in the plain preferences store.
class LocaleController : public Holder<LocaleState> {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("read through the root scope")
  // "" while the system language is followed.
  Q_PROPERTY(QString locale READ localeText NOTIFY stateChanged)
 public:
  static constexpr const char* kKey = "app_locale";

  explicit LocaleController(std::shared_ptr<PrefsStore> prefs, QObject* parent = nullptr);

  // Sets the state at once, then stores the choice. Returns false when the store took the
  // change but failed to write it; a store that cannot be opened is skipped silently.
  bool setLocale(std::optional<QString> locale);
  Q_INVOKABLE bool setLocaleCode(const QString& code) {
    return setLocale(code.isEmpty() ? std::nullopt : std::optional<QString>(code));
  }

  QString localeText() const { return state().value_or(QString()); }

 private:
  void _load();
  std::shared_ptr<PrefsStore> _prefs;
};

LocaleController& localeProvider(RootScope& scope);

}  // namespace quarn
