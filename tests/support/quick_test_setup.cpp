/*
 * Prepares the QML engine for a Quick test: prepare() supplies the driver and its scope, the scope
 * is attached to the engine, and the import path, image providers and driver singleton follow
 * before English is set. The setup owns the driver, and QML sees it through a plain pointer, until
 * cleanupTestCase() drops it.
 */
#include "quick_test_setup.h"

#include "app/resource_image_provider.h"
#include "core/state/root_scope.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n_bridge.h"

#include <QDir>
#include <QQmlEngine>

namespace quarn::test {

void QuickTestDriver::setLanguage(const QString& code) {
  setGlobalL10n(lookupAppLocalizations(code));
  L10nBridge::instance()->refresh();
}

// Creates the directory as a side effect, but only when the variable is set.
QString QuickTestDriver::renderPath(const QString& name) const {
  const QString dir = qEnvironmentVariable("QUARN_RENDER_DIR");
  if (dir.isEmpty()) return {};
  QDir().mkpath(dir);
  return dir + u'/' + name + QStringLiteral(".png");
}

QuickTestSetup::~QuickTestSetup() = default;

void QuickTestSetup::qmlEngineAvailable(QQmlEngine* engine) {
  Prepared prepared = prepare();
  _driver = std::move(prepared.driver);
  prepared.scope->attach(engine);
  engine->addImportPath(QStringLiteral("qrc:/"));
  installImageProviders(*engine, *prepared.scope);
  qmlRegisterSingletonInstance("QuarnTest", 1, 0, _singletonName, _driver.get());
  _driver->setLanguage(QStringLiteral("en"));
}

void QuickTestSetup::cleanupTestCase() {
  _driver.reset();
}

}  // namespace quarn::test
