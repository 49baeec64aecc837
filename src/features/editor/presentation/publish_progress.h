#pragma once

#include "core/state/holder.h"

#include <QQmlEngine>
#include <QString>

#include <optional>

namespace quarn {

class RootScope;

// The text of the running publish step; none while no publish runs. While it holds a text a
// second publish is refused.
class PublishProgress : public Holder<std::optional<QString>> {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(bool busy READ busy NOTIFY stateChanged)
  // "" while idle.
  Q_PROPERTY(QString text READ text NOTIFY stateChanged)
 public:
  // No default constructor: QML would build a second, unconnected instance with it.
  explicit PublishProgress(QObject* parent) : Holder(std::nullopt, parent) {}
  static PublishProgress* create(QQmlEngine* engine, QJSEngine*);

  bool busy() const { return state().has_value(); }
  QString text() const { return state().value_or(QString()); }

 private:
  friend class PublishController;
  void set(std::optional<QString> text) { setState(std::move(text)); }
};

PublishProgress& publishProgressProvider(RootScope& scope);

}  // namespace quarn
