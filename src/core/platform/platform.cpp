/*
 * Fills a Platform with the real implementations, the secure store coming from its own factory
 * function.
 */
#include "core/platform/platform.h"

#include "core/platform/prefs_store.h"
#include "core/platform/qt_window_ops.h"
#include "core/platform/secure_store.h"

#include <QDir>
#include <QLocale>

namespace quarn {

Platform Platform::system() {
  Platform p;
  p.clock = std::make_shared<SystemClock>();
  p.folders = std::make_shared<SystemFolders>();
  // p.folders has to be set before this line, since the path of the INI file is built from it.
  p.prefs = std::make_shared<IniPrefsStore>(
      QDir(p.folders->appSupport()).filePath(QStringLiteral("preferences.ini")));
  p.secureStore = makeSystemSecureStore();
  p.processes = std::make_shared<SystemProcessRunner>();
  p.systemLanguages = [] { return QLocale::system().uiLanguages(); };
  // An unset variable gives a null QString, for which isEmpty() is true.
  p.env = [](const QString& name) { return qEnvironmentVariable(name.toUtf8().constData()); };
  p.window = std::make_shared<QtWindowOps>();
  p.tray = std::make_shared<QtTrayIcon>();
  p.filePicker = std::make_shared<SystemFilePicker>();
  return p;
}

}  // namespace quarn
