#include "core/state/root_scope.h"

#include <QQmlEngine>
#include <QVariant>

namespace quarn {

namespace {
constexpr const char* kScopeProperty = "_quarnRootScope";
}

RootScope::RootScope(Platform platform, QObject* parent) : QObject(parent), _platform(std::move(platform)) {}

RootScope::~RootScope() {
  // Later holders may hold references to earlier ones: destroy in reverse order of creation.
  for (auto it = _order.rbegin(); it != _order.rend(); ++it) _slots.erase(*it);
}

void RootScope::attach(QQmlEngine* engine) {
  engine->setProperty(kScopeProperty, QVariant::fromValue(static_cast<QObject*>(this)));
}

RootScope* RootScope::of(const QQmlEngine* engine) {
  if (!engine) return nullptr;
  return qobject_cast<RootScope*>(engine->property(kScopeProperty).value<QObject*>());
}

}  // namespace quarn
