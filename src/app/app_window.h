/*
 * Gives QML the window title and the design size as constants. CONSTANT properties have no change
 * signal, so bindings never re-read them and the values must hold for the whole run.
 */
#pragma once

#include "app/window_title.h"

#include <QObject>
#include <QQmlEngine>

namespace quarn {

// Window facts for the root QML window.
class AppWindowInfo : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(AppWindow)
  QML_SINGLETON
  Q_PROPERTY(QString title READ title CONSTANT)
  Q_PROPERTY(int designWidth READ designWidth CONSTANT)
  Q_PROPERTY(int designHeight READ designHeight CONSTANT)
 public:
  using QObject::QObject;
  QString title() const { return windowTitle(); }
  static constexpr int kWidth = 508;
  static constexpr int kHeight = 438;
  int designWidth() const { return kWidth; }
  int designHeight() const { return kHeight; }
};

}  // namespace quarn
