#include "app/playground_app.h"
#include "app/start_up.h"
#include "core/platform/platform.h"
#include "core/state/root_scope.h"
#include "core/window/window_util.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QApplication>
#include <QQmlApplicationEngine>

Q_IMPORT_QML_PLUGIN(QuarnPlugin)
Q_IMPORT_QML_PLUGIN(QuarnBridgePlugin)

int main(int argc, char* argv[]) {
  quarn::prepareProcess();
  QApplication app(argc, argv);
  // 1, 2. Names, style and the title, "Quarn" with the profile's suffix.
  quarn::configureApplication();

  quarn::RootScope scope(quarn::Platform::system());
  quarn::WindowUtil& window = quarn::windowUtilProvider(scope);
  // 3. A window drag (a no-op where the platform has none before the window is shown).
  window.ops().startSystemMove();
  // 4. The primary display; the answer is not used.
  (void)window.getInfo();
  // 5. The window set-up, not awaited: the options reach the window before its first show.
  window.initial(quarn::WindowUtil::kHeight, quarn::WindowUtil::kWidth);
  // 6. The transparent backdrop with dark mode (the transparent window alone where the
  // platform has no backdrop effect).
  window.ops().setTransparentBackdrop(true);
  // 7, 8. Device information and the temporary folder.
  quarn::readDeviceFacts();

  // 9. The root inside the one root scope.
  quarn::PlaygroundApp root(scope);
  QQmlApplicationEngine engine;
  if (!root.load(engine)) return 1;
  return app.exec();
}
