#pragma once

#include <QObject>
#include <QQmlParserStatus>
#include <QString>

namespace quarn {

class RootScope;
struct Team;
struct TeamCapabilityState;

// The common ground of the toolbar, the status bar and the compose sheets: the scope, the watched
// space and its capabilities, followed live. `changed` fires on any change of the draft, the watched
// state, the view status, the signed-in user, the language or the space's capabilities.
class ComposeViewModel : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
 public:
  explicit ComposeViewModel(QObject* parent = nullptr);
  ComposeViewModel(RootScope& scope, QObject* parent = nullptr);

  void classBegin() override {}
  void componentComplete() override;

  RootScope* scope() const { return _scope; }
  bool isTeam() const;
  // The watched space's id, "" when none.
  QString spaceId() const;
  // The watched space's capabilities in a space view with a space id; none otherwise.
  const TeamCapabilityState* capability() const;
  // The capabilities once loaded with a value (none while loading or after a failure).
  const Team* loadedTeam() const;
  QString signedInUserId() const;

 Q_SIGNALS:
  void changed();

 protected:
  void bind(RootScope& scope);
  // Runs before `changed` on every change.
  virtual void refresh() {}

 private:
  void _notify();
  void _followSpace();

  RootScope* _scope = nullptr;
  QString _capabilitySpace;
  QMetaObject::Connection _capability;
};

}  // namespace quarn
