#pragma once

// A 508 × 438 view showing QML over a root scope, as the application shows it: the scope's
// singletons, the Quarn import and the cached pictures.
#include "app/resource_image_provider.h"
#include "core/state/root_scope.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QtTest>

namespace quarn::test {

inline void prepareView(QQuickView& view, RootScope& scope) {
  scope.attach(view.engine());
  view.engine()->addImportPath(QStringLiteral("qrc:/"));
  installImageProviders(*view.engine(), scope);
}

// Builds `qml` (named `url` in messages), shows it in `view` and waits until the window is
// exposed; the root item, owned by the caller, or null with the errors logged.
inline QQuickItem* showQml(QQuickView& view, const char* qml, const QUrl& url) {
  QQmlComponent c(view.engine());
  c.setData(qml, url);
  if (!c.isReady()) qWarning().noquote() << c.errorString();
  auto* root = qobject_cast<QQuickItem*>(c.create());
  if (!root) return nullptr;
  view.setContent(QUrl(), nullptr, root);
  view.resize(508, 438);
  view.show();
  if (!QTest::qWaitForWindowExposed(&view)) qWarning("the view was not exposed");
  return root;
}

// The first item named `name` under `root` in the item tree (delegates and popups included).
inline QQuickItem* findItem(QQuickItem* root, const QString& name) {
  if (!root) return nullptr;
  if (root->objectName() == name) return root;
  for (QQuickItem* child : root->childItems())
    if (QQuickItem* found = findItem(child, name)) return found;
  return nullptr;
}

// The texts of the text items shown under `root` (hidden ones and their children left out),
// in item-tree order.
inline QStringList visibleTexts(QQuickItem* root) {
  QStringList out;
  if (!root || !root->isVisible() || root->opacity() == 0.0) return out;
  if (root->inherits("QQuickText") || root->inherits("QQuickTextEdit") || root->inherits("QQuickTextInput")) {
    const QString text = root->property("text").toString();
    if (!text.isEmpty()) out << text;
  }
  for (QQuickItem* child : root->childItems()) out << visibleTexts(child);
  return out;
}

}  // namespace quarn::test
