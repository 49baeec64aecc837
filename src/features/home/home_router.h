#pragma once

#include "app/router.h"

#include <QList>

namespace quarn {

// The routes of the signed-in client, in order: "/home", "/comment", "/setting" and
// its sub-screen "/setting/ai" (connecting AI assistants).
struct HomeRouter {
  static const QList<RouteEntry>& routes();
};

}  // namespace quarn
