#pragma once

#include "core/state/holder.h"

#include <QQmlEngine>
#include <QString>

#include <optional>

namespace quarn {

class RootScope;
class UserInfoController;
class WatchController;

// A request from the notices sheet to open a record's comments: the record id, or nothing.
// The main page clears it once it shows the space's records and opens the comments. The request
// belongs to the space watched when it was made and to the signed-in user: leaving that space
// or a change of user drops it, so it never opens comments later somewhere else.
class PendingCommentJumpController : public Holder<std::optional<QString>> {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(bool pending READ pending NOTIFY stateChanged)
  Q_PROPERTY(QString recordId READ recordId NOTIFY stateChanged)
 public:
  PendingCommentJumpController(UserInfoController& user, WatchController& watch, QObject* parent = nullptr);
  static PendingCommentJumpController* create(QQmlEngine* engine, QJSEngine*);

  // For a record of the space watched now.
  Q_INVOKABLE void set(const QString& recordId);
  Q_INVOKABLE void clear() { setState(std::nullopt); }

  bool pending() const { return state().has_value(); }
  QString recordId() const { return state().value_or(QString()); }
  // The space the pending record belongs to.
  QString spaceId() const { return pending() ? _spaceId : QString(); }

 private:
  WatchController& _watch;
  QString _spaceId;
};

PendingCommentJumpController& pendingCommentJumpProvider(RootScope& scope);

}  // namespace quarn
