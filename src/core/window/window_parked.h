#pragma once

#include "core/state/holder.h"

#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace quarn {

class RootScope;

// True while the window is parked at the top edge; the frame drops its shadow then.
class WindowParked : public Holder<bool> {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(bool parked READ parked NOTIFY stateChanged)
 public:
  // No default constructor: Qt 6.4 would build a QML singleton with it instead of create().
  explicit WindowParked(QObject* parent) : Holder(false, parent) {}
  static WindowParked* create(QQmlEngine* engine, QJSEngine*);

  bool parked() const { return state(); }
  void setParked(bool parked) { setState(parked); }
};

WindowParked& windowParkedProvider(RootScope& scope);

}  // namespace quarn
