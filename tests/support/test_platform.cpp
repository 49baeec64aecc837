/*
 * Assembles a Platform that shares the fakes by pointer, so a test can still drive them
 * afterwards, while the languages and variables are copied as they stand at the call.
 */
#include "test_platform.h"

namespace quarn::test {

quarn::Platform TestPlatform::platform() const {
  quarn::Platform p;
  p.clock = clock;
  p.secureStore = secureStore;
  p.prefs = prefs;
  p.folders = folders;
  p.window = window;
  p.tray = tray;
  p.filePicker = filePicker;
  p.processes = std::make_shared<quarn::SystemProcessRunner>();
  const QStringList langs = systemLanguages;
  p.systemLanguages = [langs] { return langs; };
  QHash<QString, QString> vars = env;
  // Inserted last, so it replaces a HOME that the test put in `env`.
  vars.insert(QStringLiteral("HOME"), folders->home());
  p.env = [vars](const QString& name) { return vars.value(name); };
  return p;
}

}  // namespace quarn::test
