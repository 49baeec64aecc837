/*
 * Builds the partner notices from two sources and keeps them merged, sorted and capped. The poll
 * compares each partner's record and comment count with the previous answer, while live messages
 * gather in a pending list until a short timer fires; both then go through _absorb(), which sets
 * the new state. A change of user clears the baseline, the pending list and the state, and raises
 * a generation number by which a poll under way notices it. The first answer for an account only
 * sets the baseline and gives no notices.
 */
#include "features/partner/partner_pulse_controller.h"

#include "core/platform/clock.h"
#include "core/state/root_scope.h"
#include "core/window/window_visible_controller.h"
#include "features/partner/partner_api.h"
#include "features/user/user_info_controller.h"

#include <QLoggingCategory>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace quarn {

namespace {

Q_LOGGING_CATEGORY(lcPartner, "partner")

QString textOf(const QVariantMap& m, const char* key) {
  const QVariant v = m.value(QLatin1String(key));
  return v.isValid() && !v.isNull() ? v.toString() : QString();
}

}  // namespace

// The key decides what merges: a partner's newer post replaces the older one, while comment
// notices stay apart by record and by replyToMe. A post by u1 gives "post|u1", a reply on record
// r9 gives "c|true|r9".
QString PartnerNotice::key() const {
  if (isPost) return QStringLiteral("post|") + userId;
  return QStringLiteral("c|") + (replyToMe ? QStringLiteral("true") : QStringLiteral("false")) + u'|' +
         contentId;
}

PartnerNotice PartnerNotice::copyWith(bool readFlag, std::optional<int> delta) const {
  PartnerNotice next = *this;
  next.read = readFlag;
  if (delta) next.commentDelta = *delta;
  return next;
}

int PartnerPulseState::unread() const {
  return int(std::count_if(notices.begin(), notices.end(), [](const PartnerNotice& n) { return !n.read; }));
}

// _clock must stay declared before _burstTimer, since members are initialised in declaration order
// and the timer is made from the clock.
PartnerPulseController::PartnerPulseController(std::function<PartnerApi&()> api, std::shared_ptr<Clock> clock,
                                               WindowVisibleController& visible, UserInfoController& userInfo,
                                               QObject* parent)
    : Holder({}, parent),
      _api(std::move(api)),
      _clock(std::move(clock)),
      _userInfo(userInfo),
      _burstTimer(_clock->createTimer()),
      _userId(userInfo.userId()) {
  connect(_burstTimer.get(), &ClockTimer::timeout, this, &PartnerPulseController::_absorbPending);
  userInfo.watch(this, [this](const UserInfoState& s) {
    const QString id = s.user ? s.user->id : QString();
    // Other changes to the user's data arrive here too; only a new id resets anything.
    if (id == _userId) return;
    // Another account: its notices and baseline start afresh; polls under way are dropped.
    _userId = id;
    ++_accountGeneration;
    _baseline.reset();
    _pending.clear();
    _burstTimer->stop();
    setState({});
  });
  visible.watch(this, [this](const bool& v) { _gate(v); });
  _gate(visible.state());
}

// Defined here because the header only forward-declares ClockTimer, and destroying the unique_ptr
// members needs the full type.
PartnerPulseController::~PartnerPulseController() = default;

QDateTime PartnerPulseController::_now() const {
  return _clock->now().toLocalTime();
}

void PartnerPulseController::_gate(bool visible) {
  // Dropping the timer ends the polling while hidden. On return a new interval starts together
  // with an immediate poll; a request already under way is not cancelled.
  _timer.reset();
  if (!visible) return;
  _timer = _clock->createTimer();
  connect(_timer.get(), &ClockTimer::timeout, this, [this] { _poll(); });
  _timer->start(std::chrono::duration_cast<std::chrono::milliseconds>(kPollInterval), false);
  _poll();
}

QCoro::Task<> PartnerPulseController::_poll() {
  // A poll that finds another one running is skipped, not queued; the next tick tries again.
  if (!_userInfo.hasUser() || _polling) co_return;
  // The controller may be destroyed during the wait, so self is checked before any member is
  // touched afterwards.
  QPointer<PartnerPulseController> self(this);
  const quint64 generation = _accountGeneration;
  _polling = true;
  QList<PartnerUpdate> rows;
  try {
    rows = co_await _api().updates();
  } catch (const std::exception& e) {
    if (self) {
      _polling = false;
      qCWarning(lcPartner).noquote() << "[partner] 拉伙伴动态失败: " + QString::fromUtf8(e.what());
    }
    co_return;
  }
  if (!self) co_return;
  // Cleared before the generation check: a dropped answer must still free the way for later polls.
  _polling = false;
  if (generation != _accountGeneration) co_return;

  QHash<QString, Baseline> next;
  // The baseline is replaced as a whole, so a partner missing from this answer counts as new when
  // next seen. If a user comes twice, the last row wins.
  for (const PartnerUpdate& r : rows) next.insert(r.userId, Baseline{r.contentId, r.commentCount});
  const std::optional<QHash<QString, Baseline>> old = std::exchange(_baseline, std::move(next));
  if (!old) co_return;

  QList<PartnerNotice> fresh;
  const QDateTime now = _now();
  for (const PartnerUpdate& r : rows) {
    const auto before = old->constFind(r.userId);
    // Filled by position, so the order must match the fields of PartnerNotice; the two zero-like
    // values after the snippet are isPost and commentDelta.
    PartnerNotice n{r.userId, r.name, r.teamId, r.contentId, r.snippet, false, 0, now, false, false};
    if (before == old->constEnd() || before->contentId != r.contentId) {
      n.isPost = true;
      // A post carries its creation time rather than the poll's, so one already older than the
      // keep period is dropped at the merge.
      n.time = r.createdTime;
      fresh << n;
    } else if (r.commentCount > before->commentCount) {
      // A count going from 3 to 5 gives 2. An equal or lower count gives no notice, but still
      // becomes the baseline for the next poll.
      n.commentDelta = r.commentCount - before->commentCount;
      fresh << n;
    }
  }
  if (!fresh.isEmpty()) _absorb(fresh);
}

int PartnerPulseController::_asInt(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
      const double d = value.toDouble();
      // Clamped before the cast, because converting an out-of-range double to int is undefined.
      // 2.9 gives 2, -2.9 gives -2, 1e12 gives 2147483647, and NaN or infinity gives 0.
      return std::isfinite(d) ? int(std::trunc(std::clamp(d, -2147483648.0, 2147483647.0))) : 0;
    }
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
      return int(value.toLongLong());
    case QMetaType::QString: {
      bool ok = false;
      // Only a whole number passes: " 2 " gives 2, but "2.0" gives 0.
      const int n = value.toString().trimmed().toInt(&ok);
      return ok ? n : 0;
    }
    default:
      return 0;
  }
}

void PartnerPulseController::onInteraction(const QVariantMap& message) {
  if (_asInt(message.value(QStringLiteral("common_message_type"))) != 2) return;
  const QString from = textOf(message, "from_user_id");
  if (from.isEmpty()) return;
  PartnerNotice n;
  n.userId = from;
  n.name = textOf(message, "from_name");
  n.teamId = textOf(message, "team_id");
  n.contentId = textOf(message, "content_id");
  n.snippet = textOf(message, "content");
  n.commentDelta = 1;
  n.time = _clock->now();  // made local when merged: converting costs a look at the time zone
  n.replyToMe = true;
  // A flood of notices costs one merge and one state change per burst, not one per notice.
  // Every pending notice is a reply to me, so the record alone tells their keys apart.
  const auto same = std::find_if(_pending.begin(), _pending.end(),
                                 [&](const PartnerNotice& p) { return p.contentId == n.contentId; });
  if (same != _pending.end()) {
    // The newest message supplies name, snippet and time, while the counts add up: three replies
    // on one record within a burst become one notice with 3. Appending it again at the end keeps
    // the least recently changed notice in front, where the cap removes it.
    n.commentDelta += same->commentDelta;
    _pending.erase(same);
  }
  _pending << n;
  if (_pending.size() > kMaxNotices) _pending.removeFirst();
  // A running timer is not restarted, so a steady stream still merges after each window instead of
  // being put off.
  if (!_burstTimer->isActive()) _burstTimer->start(kBurstWindow, true);
}

void PartnerPulseController::_absorbPending() {
  if (_pending.isEmpty()) return;
  // Emptied before the merge, so a message that arrives while the new state is being announced
  // starts a burst of its own.
  QList<PartnerNotice> fresh = std::exchange(_pending, {});
  for (PartnerNotice& n : fresh) n.time = n.time.toLocalTime();
  _absorb(fresh);
}

void PartnerPulseController::_sort(QList<PartnerNotice>& notices) {
  // Stable, so notices with equal times, such as the comment notices of one poll, keep their
  // order.
  std::stable_sort(notices.begin(), notices.end(), [](const PartnerNotice& a, const PartnerNotice& b) {
    if (a.read != b.read) return !a.read;
    return a.time > b.time;
  });
}

void PartnerPulseController::_absorb(const QList<PartnerNotice>& fresh) {
  QList<PartnerNotice> list = state().notices;
  QHash<QString, qsizetype> byKey;
  // The stored positions hold through the loop below, which only overwrites or appends; erasing
  // and sorting must come after it.
  for (qsizetype i = 0; i < list.size(); ++i) byKey.insert(list[i].key(), i);
  for (const PartnerNotice& n : fresh) {
    const QString key = n.key();
    if (const auto at = byKey.constFind(key); at != byKey.constEnd()) {
      PartnerNotice merged = n;
      // Comment counts add to the stored notice even if it was already read: 2 and then 3 gives 5,
      // unread again.
      merged.commentDelta = n.isPost ? 0 : list[*at].commentDelta + n.commentDelta;
      merged.read = false;
      list[*at] = merged;
    } else {
      byKey.insert(key, list.size());
      list << n;
    }
  }
  const QDateTime oldest = _now().addSecs(-kKeepSeconds);
  // A notice exactly as old as the limit goes too.
  list.erase(
      std::remove_if(list.begin(), list.end(), [&](const PartnerNotice& n) { return !(n.time > oldest); }),
      list.end());
  _sort(list);
  // Cut after sorting, so the oldest read notices are the first to go.
  if (list.size() > kMaxNotices) list.resize(kMaxNotices);
  setState(PartnerPulseState{std::move(list)});
}

void PartnerPulseController::markItemRead(const QString& key) {
  QList<PartnerNotice> list = state().notices;
  // An unknown key or a notice already read causes no state change.
  if (std::none_of(list.begin(), list.end(),
                   [&](const PartnerNotice& n) { return !n.read && n.key() == key; }))
    return;
  for (PartnerNotice& n : list)
    if (n.key() == key) n.read = true;
  _sort(list);
  setState(PartnerPulseState{std::move(list)});
}

PartnerPulseController& partnerPulseProvider(RootScope& scope) {
  return scope.provide<PartnerPulseController>([&] {
    RootScope* s = &scope;
    // The API is looked up at each poll rather than when the controller is built; the captured
    // scope must outlive the controller.
    return new PartnerPulseController([s]() -> PartnerApi& { return partnerApiProvider(*s); },
                                      scope.platform().clock, windowVisibleProvider(scope),
                                      userInfoProvider(scope));
  });
}

}  // namespace quarn
