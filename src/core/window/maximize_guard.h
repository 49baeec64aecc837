#pragma once

#include <QObject>

namespace quarn {

class RootScope;

// Keeps the window from being maximised: every maximise (a double click on a drag area, a
// shortcut, the window manager) is undone at once, at the size and place it had.
class MaximizeGuard : public QObject {
  Q_OBJECT
 public:
  explicit MaximizeGuard(RootScope& scope, QObject* parent = nullptr);
};

MaximizeGuard& maximizeGuardProvider(RootScope& scope);

}  // namespace quarn
