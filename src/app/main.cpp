#include "app/client_start.h"
#include "app/start_up.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QApplication>

Q_IMPORT_QML_PLUGIN(QuarnPlugin)
Q_IMPORT_QML_PLUGIN(QuarnBridgePlugin)

int main(int argc, char* argv[]) {
  quarn::prepareProcess();
  QApplication app(argc, argv);
  // 1, 2. Names, style and the title, "Quarn" with the profile's suffix.
  quarn::configureApplication();
  // 3 to 9. The window set-up, the device facts and the root view.
  const std::unique_ptr<quarn::RunningClient> client = quarn::startClient(quarn::Platform::system());
  if (!client) return 1;
  return app.exec();
}
