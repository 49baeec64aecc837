#include "app/client_start.h"

#include "app/playground_app.h"
#include "app/start_up.h"
#include "core/state/root_scope.h"
#include "core/window/window_util.h"

#include <QQmlApplicationEngine>
#include <QQuickWindow>

namespace quarn {

RunningClient::~RunningClient() {
  engine.reset();
  root.reset();
  scope.reset();
}

QQuickWindow* RunningClient::window() const {
  if (!engine || engine->rootObjects().isEmpty()) return nullptr;
  return qobject_cast<QQuickWindow*>(engine->rootObjects().constFirst());
}

std::unique_ptr<RunningClient> startClient(Platform platform) {
  auto client = std::make_unique<RunningClient>();
  client->scope = std::make_unique<RootScope>(std::move(platform));
  WindowUtil& window = windowUtilProvider(*client->scope);
  // 3. A window drag (a no-op where the platform has none before the window is shown).
  window.ops().startSystemMove();
  // 4. The primary display; the answer is not used.
  (void)window.getInfo();
  // 5. The window set-up, not awaited: the options reach the window before its first show.
  window.initial(WindowUtil::kHeight, WindowUtil::kWidth);
  // 6. The transparent backdrop with dark mode (the transparent window alone where the
  // platform has no backdrop effect).
  window.ops().setTransparentBackdrop(true);
  // 7, 8. Device information and the temporary folder.
  readDeviceFacts();

  // 9. The root inside the one root scope.
  client->root = std::make_unique<PlaygroundApp>(*client->scope);
  client->engine = std::make_unique<QQmlApplicationEngine>();
  if (!client->root->load(*client->engine)) return nullptr;
  return client;
}

}  // namespace quarn
