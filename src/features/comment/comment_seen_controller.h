#pragma once

#include "core/state/holder.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace quarn {

class AccountPrefs;
class Clock;
class PrefsStore;
class RootScope;
class UserInfoController;
template <typename T>
class SharedResult;

// Per account and record: the comment count seen and the last time the record's comments were
// opened (the watermark from which comments count as new). Both live in the plain preferences
// store under account-scoped keys.
class CommentSeenController : public Holder<QHash<QString, int>> {
  Q_OBJECT
 public:
  CommentSeenController(AccountPrefs& accountPrefs, std::shared_ptr<PrefsStore> prefs,
                        std::shared_ptr<Clock> clock, UserInfoController& userInfo,
                        QObject* parent = nullptr);
  ~CommentSeenController() override;

  // Records the comment count seen (a missing entry counts as -1); "" changes nothing.
  void markSeen(const QString& recordId, int count);
  // Records now as the record's last opening.
  void markSeenTime(const QString& recordId);
  // The record's last opening, else this holder's creation time. Waits for the account's restore.
  QCoro::Task<QDateTime> watermark(QString recordId);

  // Local time as the store keeps it: zoneless ISO-8601 with milliseconds.
  static QString formatLocalTime(const QDateTime& time);

 private:
  void _build();
  QCoro::Task<> _restore(quint64 generation);
  void _writeCounts();
  void _writeTimes();

  AccountPrefs& _accountPrefs;
  std::shared_ptr<PrefsStore> _prefsSource;
  std::shared_ptr<Clock> _clock;
  QDateTime _createdAt;
  QString _userId;

  quint64 _generation = 0;
  std::shared_ptr<PrefsStore> _prefs;  // set once the restore has fetched it
  std::optional<QString> _countsKey;
  std::optional<QString> _timesKey;
  QHash<QString, QDateTime> _openTimes;
  // Marks made since the current restore began; restored values never replace them.
  QSet<QString> _markedCounts;
  QSet<QString> _markedTimes;
  std::shared_ptr<SharedResult<bool>> _restored;
};

CommentSeenController& commentSeenProvider(RootScope& scope);

}  // namespace quarn
