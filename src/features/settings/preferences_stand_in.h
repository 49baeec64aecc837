#pragma once

#include "core/state/holder.h"

#include <qcoro/qcorotask.h>

namespace quarn {

class HttpClient;
class RootScope;

// The three window preferences the settings screen switches.
struct WindowPreferences {
  bool isAlwaysOnTop = false;
  bool isCloseInHide = true;
  bool isSwitchEffect = true;
  bool operator==(const WindowPreferences&) const = default;
};

// Stand-in for PreferencesController until the window shell's preferences land: the same
// three setters (local state at once, then one PUT "/user/preferences" holding that flag
// alone; a failure is logged and the local value kept). It never fetches.
class PreferencesStandIn : public Holder<WindowPreferences> {
  Q_OBJECT
 public:
  explicit PreferencesStandIn(HttpClient& http, QObject* parent = nullptr);
  QCoro::Task<void> setAlwaysOnTop(bool on);
  QCoro::Task<void> setCloseInHide(bool on);
  QCoro::Task<void> setSwitchEffect(bool on);

 private:
  QCoro::Task<void> _write(const char* key, bool on, QString flag);
  HttpClient& _http;
};

PreferencesStandIn& preferencesStandInProvider(RootScope& scope);

}  // namespace quarn
