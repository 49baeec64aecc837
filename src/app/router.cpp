/*
 * Keeps the navigation stack as a list of paths and tells the QML navigator through signals which
 * page to show. go and push pass their target through resolve, which applies the redirect, and
 * leave the stack untouched when it finds no route. They change the stack and set the page flag
 * before emitting, so a slot already reads the new location.
 */
#include "app/router.h"

#include "core/state/qml_scope.h"
#include "core/state/root_scope.h"
#include "features/auth/auth_controller.h"
#include "features/home/home_router.h"

#include <QLoggingCategory>

namespace quarn {

Q_LOGGING_CATEGORY(lcRouter, "quarn.router")

std::optional<QString> loginRedirect(const QString& target, UserLoginStatus status) {
  if (target == QLatin1String("/splash") || target == QLatin1String("/qrLogin")) return std::nullopt;
  if (status != UserLoginStatus::main) return QStringLiteral("/qrLogin");
  return std::nullopt;
}

Router::Router(Redirect redirect, QObject* parent) : QObject(parent), _redirect(std::move(redirect)) {
  _stack << QStringLiteral("/splash");
}

Router* Router::create(QQmlEngine* engine, QJSEngine*) {
  return qmlFromScope(engine, routerProvider);
}

const QList<RouteEntry>& Router::routes() {
  static const QList<RouteEntry> table = {
      {QStringLiteral("/splash"), QStringLiteral("SplashScreen.qml"), false},
      {QStringLiteral("/qrLogin"), QStringLiteral("QrLoginScreen.qml"), false},
  };
  static const QList<RouteEntry> all = table + HomeRouter::routes();
  return all;
}

// The pointer refers into the static table, so it stays valid between calls; for a duplicate path
// the first entry wins.
const RouteEntry* Router::find(const QString& path) {
  for (const RouteEntry& r : routes()) {
    if (r.path == path) return &r;
  }
  return nullptr;
}

std::optional<QString> Router::resolve(const QString& target) const {
  QString at = target;
  // Signed out, "/home" becomes "/qrLogin" on the first pass and is returned on the second, where
  // the rule has no redirect. Five redirects are followed; a sixth gives none, which ends a loop
  // between paths.
  for (int redirects = 0;; ++redirects) {
    // Checked on every pass, so an unknown target fails before the login rule sees it, and so does
    // a redirect to an unknown path.
    if (!find(at)) return std::nullopt;
    const std::optional<QString> next = _redirect ? _redirect(at) : std::nullopt;
    if (!next || *next == at) return at;
    if (redirects + 1 > kRedirectLimit) return std::nullopt;
    at = *next;
  }
}

bool Router::go(const QString& path) {
  const std::optional<QString> to = resolve(path);
  if (!to) {
    qCWarning(lcRouter) << "no route for" << path;
    return false;
  }
  _stack = QStringList{*to};
  _hasPage = true;
  Q_EMIT locationChanged();
  Q_EMIT navigated(Go, *to);
  Q_EMIT replaced(pageUrl(*to));
  return true;
}

bool Router::push(const QString& path) {
  const std::optional<QString> to = resolve(path);
  if (!to) {
    qCWarning(lcRouter) << "no route for" << path;
    return false;
  }
  _stack << *to;
  _hasPage = true;
  Q_EMIT locationChanged();
  Q_EMIT navigated(Push, *to);
  Q_EMIT pushed(pageUrl(*to), animates(*to) ? kPushTransition : kImmediate);
  return true;
}

bool Router::pop() {
  // The last page stays, so the stack never becomes empty here.
  if (_stack.size() <= 1) return false;
  // A pop animates by the page it takes away.
  const QString left = _stack.takeLast();
  Q_EMIT locationChanged();
  Q_EMIT navigated(Pop, _stack.last());
  Q_EMIT popped(animates(left) ? kPopTransition : kImmediate);
  return true;
}

bool Router::returnTo(const QString& path) {
  // With "/home" below the top page, returnTo("/home") pops. With "/home" two or more below, it
  // goes there and drops the whole stack.
  if (_stack.size() > 1 && _stack[_stack.size() - 2] == path) return pop();
  return go(path);
}

bool Router::leave(const QString& fallback) {
  return _stack.size() > 1 ? pop() : go(fallback);
}

QUrl Router::pageUrl(const QString& path) const {
  const RouteEntry* r = find(path);
  return r ? QUrl(QStringLiteral("qrc:/Quarn/") + r->page) : QUrl();
}

bool Router::animates(const QString& path) const {
  const RouteEntry* r = find(path);
  return r && r->transition;
}

void Router::setNavigator(QObject* navigator) {
  if (_navigator == navigator) return;
  _navigator = navigator;
  // The stack is kept, so showFirstPage can still give the new navigator the page of the current
  // location.
  _hasPage = false;
  Q_EMIT navigatorChanged();
}

void Router::showFirstPage() {
  if (_hasPage || location().isEmpty()) return;
  _hasPage = true;
  // Only the page signal is sent, because the location itself has not changed.
  Q_EMIT replaced(pageUrl(location()));
}

Router& routerProvider(RootScope& scope) {
  return scope.provide<Router>([&] {
    AuthController* auth = &authControllerProvider(scope);
    return new Router(
        [auth](const QString& target) { return loginRedirect(target, auth->userLoginStatus()); });
  });
}

Router& rootNavKey(RootScope& scope) {
  return routerProvider(scope);
}

}  // namespace quarn
