#include "app/playground_app.h"
#include "app/window_title.h"
#include "core/auth/log_masking.h"
#include "core/config/device_info.h"
#include "core/platform/platform.h"
#include "core/state/root_scope.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>

Q_IMPORT_QML_PLUGIN(QuarnPlugin)
Q_IMPORT_QML_PLUGIN(QuarnBridgePlugin)

int main(int argc, char* argv[]) {
  quarn::installLogMasking();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Quarn"));
  QApplication::setOrganizationName(QStringLiteral("Quarn"));
  QApplication::setApplicationVersion(QStringLiteral(QUARN_VERSION));
  QApplication::setQuitOnLastWindowClosed(false);
  QQuickStyle::setStyle(QStringLiteral("Basic"));

  QApplication::setApplicationDisplayName(quarn::windowTitle());
  quarn::DeviceInfoUtil::init();
  quarn::PathUtil::init();

  quarn::RootScope scope(quarn::Platform::system());
  quarn::PlaygroundApp root(scope);
  QQmlApplicationEngine engine;
  if (!root.load(engine)) return 1;
  return app.exec();
}
