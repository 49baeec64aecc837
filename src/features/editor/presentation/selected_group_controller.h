#pragma once

#include "core/state/holder.h"

#include <QQmlEngine>
#include <QString>

#include <optional>

namespace quarn {

class RootScope;
class UserInfoController;

// The member group that narrows the space feed: a group id, or none for all groups. None at
// start; kept across space switches until the space switcher or the notices sheet resets it, and
// reset when the signed-in user changes.
class SelectedGroupController : public Holder<std::optional<QString>> {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(bool hasGroup READ hasGroup NOTIFY stateChanged)
  Q_PROPERTY(QString groupId READ groupId NOTIFY stateChanged)
 public:
  // All groups again whenever the signed-in user changes.
  explicit SelectedGroupController(UserInfoController& user, QObject* parent = nullptr);
  static SelectedGroupController* create(QQmlEngine* engine, QJSEngine*);

  void set(std::optional<QString> groupId) { setState(std::move(groupId)); }
  Q_INVOKABLE void selectGroup(const QString& groupId) { set(groupId); }
  Q_INVOKABLE void selectAll() { set(std::nullopt); }

  bool hasGroup() const { return state().has_value(); }
  QString groupId() const { return state().value_or(QString()); }
};

SelectedGroupController& selectedGroupProvider(RootScope& scope);

}  // namespace quarn
