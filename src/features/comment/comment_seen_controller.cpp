/*
 * Remembers, for the signed-in account, the comment count seen per record as the holder's state
 * and the last opening times in a separate map, both stored as JSON objects. A change of account
 * runs _build, which empties the memory and starts an asynchronous restore. Marks made during the
 * restore stay in memory, win over the stored values in the merge and are written at its end.
 * watermark() waits for the restore, while the mark methods do not.
 */
#include "features/comment/comment_seen_controller.h"

#include "shared/util/bounded_json.h"

#include "core/platform/clock.h"
#include "core/platform/stores.h"
#include "core/state/root_scope.h"
#include "core/storage/account_prefs.h"
#include "features/editor/domain/model_json.h"
#include "features/user/user_info_controller.h"
#include "shared/util/json_reader.h"
#include "shared/util/shared_result.h"

#include <QLoggingCategory>
#include <QPointer>

#include <qcoro/qcorofuture.h>

namespace quarn {

namespace {

Q_LOGGING_CATEGORY(lcCommentSeen, "commentSeen")

const QString kCountsKey = QStringLiteral("comment_seen_counts");
const QString kTimesKey = QStringLiteral("comment_seen_times");

// Both refusals throw, so one catch at the caller covers them: "[1]" parses but is refused as not
// being an object.
Json parseObject(const QString& text) {
  std::optional<Json> json = parseBoundedJson(text.toUtf8());
  if (!json) throw JsonReadError(QStringLiteral("not JSON"));
  if (!json->is_object()) throw JsonReadError(QStringLiteral("expected an object"));
  return std::move(*json);
}

}  // namespace

// _createdAt must read the member _clock, since the parameter has been moved from by then; this
// relies on _clock being declared before _createdAt. The time is taken once and not renewed by
// _build, so the fallback watermark stays the same across account changes.
CommentSeenController::CommentSeenController(AccountPrefs& accountPrefs, std::shared_ptr<PrefsStore> prefs,
                                             std::shared_ptr<Clock> clock, UserInfoController& userInfo,
                                             QObject* parent)
    : Holder({}, parent),
      _accountPrefs(accountPrefs),
      _prefsSource(std::move(prefs)),
      _clock(std::move(clock)),
      _createdAt(_clock->now().toLocalTime()),
      _userId(userInfo.userId()) {
  userInfo.watch(this, [this](const UserInfoState& s) {
    const QString id = s.user ? s.user->id : QString();
    // The user state can change without the account changing; rebuilding then would drop the maps
    // and read the store again for nothing.
    if (id == _userId) return;
    _userId = id;
    _build();
  });
  _build();
}

CommentSeenController::~CommentSeenController() = default;

void CommentSeenController::_build() {
  // Makes a restore still under way discard its result when it resumes.
  ++_generation;
  // Without a store and keys the write methods do nothing, so marks for the new account cannot
  // land under the previous account's keys.
  _prefs.reset();
  _countsKey.reset();
  _timesKey.reset();
  _openTimes.clear();
  _markedCounts.clear();
  _markedTimes.clear();
  // Releases callers waiting on the superseded restore, which returns before reaching its own
  // finish. They then loop in watermark() and wait for the new result.
  if (_restored) _restored->finish(false);
  _restored = std::make_shared<SharedResult<bool>>();
  setState({});
  _restore(_generation);
}

QCoro::Task<> CommentSeenController::_restore(quint64 generation) {
  QPointer<CommentSeenController> self(this);
  std::shared_ptr<PrefsStore> prefs = _prefsSource;
  std::optional<QString> counts;
  std::optional<QString> times;
  QString countsKey;
  QString timesKey;
  try {
    countsKey = co_await _accountPrefs.scopedKey(kCountsKey);
    timesKey = co_await _accountPrefs.scopedKey(kTimesKey);
    if (prefs && prefs->open()) {
      counts = co_await _accountPrefs.readStringMigrating(prefs, kCountsKey);
      times = co_await _accountPrefs.readStringMigrating(prefs, kTimesKey);
    }
  } catch (const std::exception&) {
    // An unreadable token store leaves the keys unscoped; nothing was restored.
  }
  // A restore for an account that is no longer signed in is discarded.
  if (!self || generation != _generation) co_return;

  // Set only after the generation check; from here on marks are written through. If the store is
  // not open this stays null and marks live in memory only.
  _prefs = prefs && prefs->open() ? prefs : nullptr;
  _countsKey = countsKey;
  _timesKey = timesKey;

  if (counts && !counts->isEmpty()) {
    try {
      const Json json = parseObject(*counts);
      // Collected apart from the state so that a bad value throws before anything is merged:
      // {"a":3,"b":"x"} restores neither entry.
      QHash<QString, int> restored;
      for (const auto& [key, value] : json.items()) {
        if (!value.is_number())
          throw JsonReadError(QStringLiteral("count of %1 is not a number").arg(QString::fromStdString(key)));
        restored.insert(QString::fromStdString(key), int(jsonread::truncated(value)));
      }
      // Starts from the current state, which already holds the marks made during the restore.
      // Stored a=3 and b=5 with a marked as 4 meanwhile give a=4 and b=5.
      QHash<QString, int> merged = state();
      for (auto it = restored.cbegin(); it != restored.cend(); ++it)
        if (!_markedCounts.contains(it.key())) merged.insert(it.key(), it.value());
      setState(std::move(merged));
    } catch (const std::exception& e) {
      qCWarning(lcCommentSeen).noquote()
          << "[commentSeen] 解析本地已读基准失败,忽略: " + QString::fromUtf8(e.what());
    }
  }
  if (times && !times->isEmpty()) {
    try {
      const Json json = parseObject(*times);
      for (const auto& [key, value] : json.items()) {
        const QString id = QString::fromStdString(key);
        // Unlike the counts, a time that is not a string or does not parse is skipped alone, and
        // the other entries are kept.
        if (_markedTimes.contains(id) || !value.is_string()) continue;
        if (std::optional<QDateTime> t = jsonread::parseIsoDate(toQString(value)))
          _openTimes.insert(id, t->toLocalTime());
      }
    } catch (const std::exception& e) {
      qCWarning(lcCommentSeen).noquote()
          << "[commentSeen] 解析已读时间水位失败,忽略: " + QString::fromUtf8(e.what());
    }
  }
  // Marks made during the restore could not be written then. Writing must follow the merge,
  // because the whole map is stored: earlier, it would replace the stored entries with the new
  // marks alone.
  if (!_markedCounts.isEmpty()) _writeCounts();
  if (!_markedTimes.isEmpty()) _writeTimes();
  // Comes last, so that callers released from watermark() find the restored times in place.
  _restored->finish(true);
}

void CommentSeenController::markSeen(const QString& recordId, int count) {
  // Because a missing record reads as -1, marking an unseen one with 0 is a change and gets
  // stored, while repeating the same count costs no write.
  if (recordId.isEmpty() || state().value(recordId, -1) == count) return;
  QHash<QString, int> next = state();
  next.insert(recordId, count);
  _markedCounts.insert(recordId);
  setState(std::move(next));
  _writeCounts();
}

void CommentSeenController::markSeenTime(const QString& recordId) {
  if (recordId.isEmpty()) return;
  // The times are not part of the holder's state, so no setState is made for them.
  _openTimes.insert(recordId, _clock->now().toLocalTime());
  _markedTimes.insert(recordId);
  _writeTimes();
}

// The id is taken by value because it is read after the wait, when a caller's string might be
// gone.
QCoro::Task<QDateTime> CommentSeenController::watermark(QString recordId) {
  QPointer<CommentSeenController> self(this);
  // A loop, since an account change during the wait replaces _restored and the new restore must be
  // awaited as well.
  while (self && !_restored->done()) {
    // The local pointer keeps this result alive while it is awaited, even if _build replaces the
    // member.
    std::shared_ptr<SharedResult<bool>> pending = _restored;
    QFuture<bool> done = pending->future();
    co_await done;
  }
  if (!self) co_return QDateTime();
  co_return _openTimes.value(recordId, _createdAt);
}

QString CommentSeenController::formatLocalTime(const QDateTime& time) {
  // QDateTime carries milliseconds, so the microsecond digits never apply.
  return time.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

void CommentSeenController::_writeCounts() {
  if (!_prefs || !_countsKey) return;
  Json json = Json::object();
  QStringList ids = state().keys();
  ids.sort();  // a stable text for the same map
  for (const QString& id : ids) json[toStd(id)] = state().value(id);
  _prefs->setValue(*_countsKey, QString::fromStdString(json.dump()));
}

void CommentSeenController::_writeTimes() {
  if (!_prefs || !_timesKey) return;
  Json json = Json::object();
  QStringList ids = _openTimes.keys();
  ids.sort();
  for (const QString& id : ids) json[toStd(id)] = toStd(formatLocalTime(_openTimes.value(id)));
  _prefs->setValue(*_timesKey, QString::fromStdString(json.dump()));
}

CommentSeenController& commentSeenProvider(RootScope& scope) {
  return scope.provide<CommentSeenController>([&] {
    return new CommentSeenController(accountPrefsProvider(scope), scope.platform().prefs,
                                     scope.platform().clock, userInfoProvider(scope));
  });
}

}  // namespace quarn
