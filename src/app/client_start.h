#pragma once

#include "core/platform/platform.h"

#include <memory>

class QQmlApplicationEngine;
class QQuickWindow;

namespace quarn {

class RootScope;
class PlaygroundApp;

// The running client: the one root scope, the application root and the engine with the root
// window, torn down in the reverse order.
struct RunningClient {
  std::unique_ptr<RootScope> scope;
  std::unique_ptr<PlaygroundApp> root;
  std::unique_ptr<QQmlApplicationEngine> engine;

  ~RunningClient();
  // The root window; null before it loaded.
  QQuickWindow* window() const;
};

// The start-up from the window set-up on, over `platform`: what main runs once the application
// object exists and is configured. None when the root view cannot be loaded.
std::unique_ptr<RunningClient> startClient(Platform platform);

}  // namespace quarn
