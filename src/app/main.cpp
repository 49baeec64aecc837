#include "app/playground_app.h"
#include "app/start_up.h"
#include "core/platform/platform.h"
#include "core/state/root_scope.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QApplication>
#include <QQmlApplicationEngine>

Q_IMPORT_QML_PLUGIN(QuarnPlugin)
Q_IMPORT_QML_PLUGIN(QuarnBridgePlugin)

int main(int argc, char* argv[]) {
  quarn::prepareProcess();
  QApplication app(argc, argv);
  quarn::configureApplication();

  quarn::RootScope scope(quarn::Platform::system());
  quarn::PlaygroundApp root(scope);
  QQmlApplicationEngine engine;
  if (!root.load(engine)) return 1;
  return app.exec();
}
