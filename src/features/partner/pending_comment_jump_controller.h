#pragma once

#include "core/state/holder.h"

#include <QQmlEngine>
#include <QString>

#include <optional>

namespace quarn {

class RootScope;

// A request from the notices sheet to open a record's comments: the record id, or nothing.
// The main page clears it once it shows the space's records and opens the comments.
class PendingCommentJumpController : public Holder<std::optional<QString>> {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(bool pending READ pending NOTIFY stateChanged)
  Q_PROPERTY(QString recordId READ recordId NOTIFY stateChanged)
 public:
  explicit PendingCommentJumpController(QObject* parent = nullptr) : Holder(std::nullopt, parent) {}
  static PendingCommentJumpController* create(QQmlEngine* engine, QJSEngine*);

  Q_INVOKABLE void set(const QString& recordId) { setState(recordId); }
  Q_INVOKABLE void clear() { setState(std::nullopt); }

  bool pending() const { return state().has_value(); }
  QString recordId() const { return state().value_or(QString()); }
};

PendingCommentJumpController& pendingCommentJumpProvider(RootScope& scope);

}  // namespace quarn
