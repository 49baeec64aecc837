#pragma once

#include "features/auth/auth_state.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

namespace quarn {

class RootScope;

struct RouteEntry {
  QString path;
  QString page;     // QML file of the screen, relative to the module
  bool transition;  // the toolkit's default page transition, else none
};

// The redirect rule: every path but "/splash" and "/qrLogin" goes to "/qrLogin" unless signed in.
std::optional<QString> loginRedirect(const QString& target, UserLoginStatus status);

// The router: the routes, the initial location "/splash", a redirect before every navigation (at
// most five in a row), go / push / pop. QML's root StackView registers itself as the navigator
// and does what `replaced`, `pushed` and `popped` say, with the transition they name.
class Router : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString location READ location NOTIFY locationChanged)
  Q_PROPERTY(QStringList stack READ stack NOTIFY locationChanged)
  Q_PROPERTY(QObject* navigator READ navigator WRITE setNavigator NOTIFY navigatorChanged)
 public:
  enum Action { Go, Push, Pop };
  Q_ENUM(Action)

  static constexpr int kRedirectLimit = 5;
  // StackView's operations, as the navigator takes them.
  static constexpr int kImmediate = 0;
  static constexpr int kPushTransition = 1;
  static constexpr int kPopTransition = 3;
  using Redirect = std::function<std::optional<QString>(const QString& target)>;

  explicit Router(Redirect redirect, QObject* parent = nullptr);
  static Router* create(QQmlEngine* engine, QJSEngine*);

  static const QList<RouteEntry>& routes();
  static const RouteEntry* find(const QString& path);

  QString location() const { return _stack.isEmpty() ? QString() : _stack.last(); }
  QStringList stack() const { return _stack; }

  // The path a navigation to `target` ends at after redirects; none when the target is
  // unknown or the redirects do not settle within the limit.
  std::optional<QString> resolve(const QString& target) const;

  // Replace the whole stack with `path`.
  Q_INVOKABLE bool go(const QString& path);
  // Put `path` on top of the stack.
  Q_INVOKABLE bool push(const QString& path);
  // Remove the top page; false when it is the last one.
  Q_INVOKABLE bool pop();
  // Back to `path`: pops to the page just below the top when it is `path` (kept with its
  // state), else replaces the whole stack with it.
  Q_INVOKABLE bool returnTo(const QString& path);
  // Leaves the page on top: pops it when there is a page below, else goes to `fallback`.
  Q_INVOKABLE bool leave(const QString& fallback);
  Q_INVOKABLE QUrl pageUrl(const QString& path) const;
  Q_INVOKABLE bool animates(const QString& path) const;

  QObject* navigator() const { return _navigator; }
  // A new navigator starts empty: it builds no page until a navigation or showFirstPage().
  void setNavigator(QObject* navigator);
  // Whether the navigator has been given a page since it registered.
  bool hasPage() const { return _hasPage; }
  // Has the navigator build the page at the current location, unless it has one already. The
  // root view calls it just before its first frame: a navigation that comes first (the stored
  // tokens decided) is built instead, and the page it leaves is never built.
  void showFirstPage();

 Q_SIGNALS:
  void locationChanged();
  void navigatorChanged();
  // action: Go, Push or Pop; path: the page now on top.
  void navigated(int action, const QString& path);
  // What the navigator does: the whole stack replaced by `page` (no transition), `page` put on
  // top, or the top page removed; `operation` is the StackView operation to run it with.
  void replaced(const QUrl& page);
  void pushed(const QUrl& page, int operation);
  void popped(int operation);

 private:
  Redirect _redirect;
  QStringList _stack;
  QPointer<QObject> _navigator;
  bool _hasPage = false;
};

// The router of the root scope; its redirect reads the login status afresh each time.
Router& routerProvider(RootScope& scope);
// The navigator key: the router itself, whose navigator exists once the root view is up.
Router& rootNavKey(RootScope& scope);

}  // namespace quarn
