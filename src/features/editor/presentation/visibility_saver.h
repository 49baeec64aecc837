#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

namespace quarn {

class RootScope;

// Saves the visibility chosen for an already published own record. Saves of one record run one
// after another; a save that fails (or cannot be sent) puts back the last value the service holds
// when the draft still shows that record with the failed choice and no later choice is waiting.
// Lives in the scope, so a save outlives the sheet it was chosen in.
class VisibilitySaver : public QObject {
  Q_OBJECT
 public:
  explicit VisibilitySaver(RootScope& scope, QObject* parent = nullptr);

  // Called after the draft took `value`; `previous` is the value it had before.
  void _persistIfPublished(int value, int previous);
  // Saves waiting or running (tests and the bench wait for zero).
  int pending() const;

 Q_SIGNALS:
  void settled(const QString& recordId, bool ok);

 private:
  struct Job {
    QString recordId;
    int value = 0;
    QString spaceKey;  // "" cannot be sent
    QDateTime createdTime;
    bool spaceView = false;
    QString spaceId;
  };
  QCoro::Task<void> _drain(QString recordId);
  QCoro::Task<void> _refresh(bool spaceView, QString spaceId);

  RootScope& _scope;
  QHash<QString, QList<Job>> _queues;
  QHash<QString, int> _onService;  // per record: the last value the service is known to hold
  QSet<QString> _running;
};

VisibilitySaver& visibilitySaverProvider(RootScope& scope);

}  // namespace quarn
