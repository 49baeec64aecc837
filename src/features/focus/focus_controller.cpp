/*
 * Runs the countdown of one focus session at a time and keeps a space's matters together with the
 * people present in them. start() and startNew() pass through _single() to _start(), which enters
 * the matter at the service, while loadMatters() may find a session still running. Both paths meet
 * in _beginSession(), which publishes the running state and starts a ticker that re-arms itself
 * until the end time. Answers can arrive after the user, the load or the session has changed, so
 * the awaiting methods compare _epoch, _loadSeq or _session with the value they noted before and
 * drop what is outdated.
 */
#include "focus_controller.h"

#include "core/platform/clock.h"
#include "core/platform/stores.h"
#include "core/state/qml_scope.h"
#include "core/state/root_scope.h"
#include "features/editor/data/focus_api.h"
#include "features/user/user_id_watch.h"
#include "features/user/user_info_controller.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n_bridge.h"
#include "shared/util/bounded_json.h"
#include "shared/util/json_reader.h"
#include "shared/util/shared_result.h"

#include <QLoggingCategory>
#include <QPointer>

#include <qcoro/qcorofuture.h>

#include <algorithm>

namespace quarn {

namespace {

Q_LOGGING_CATEGORY(lcFocus, "focus")

using namespace std::chrono_literals;

// Ticks come about once a second, so the presence list is asked for again about every 30 seconds.
constexpr int kRefreshEveryTicks = 30;
// Each tick lands this long after the shown second changes, so a late timer never shows a
// second twice or skips one.
constexpr std::chrono::milliseconds kTickSlack = 20ms;

QString errorText(const std::exception& e) {
  return QString::fromUtf8(e.what());
}

// One presence request of a load; a failure leaves that matter without a list.
QCoro::Task<std::optional<QList<FocusPresent>>> presentOrNone(FocusApi& api, QString matterId) {
  // Catching inside the task keeps one failed request from ending the loop in loadMatters() that
  // awaits them all.
  try {
    QList<FocusPresent> list = co_await api.present(matterId);
    co_return std::optional<QList<FocusPresent>>(std::move(list));
  } catch (const std::exception&) {
    co_return std::nullopt;
  }
}

}  // namespace

FocusController::FocusController(FocusApi& api, UserInfoController& user, std::shared_ptr<Clock> clock,
                                 std::shared_ptr<PrefsStore> prefs, QObject* parent)
    : Holder(FocusState{}, parent),
      _api(api),
      _user(user),
      _clock(std::move(clock)),
      _prefs(std::move(prefs)) {
  // The texts depend on both the state and the language, so either change has to announce them.
  connect(this, &HolderBase::stateChanged, this, &FocusController::textsChanged);
  connect(L10nBridge::instance(), &L10nBridge::changed, this, &FocusController::textsChanged);
  // Raising both counters makes suspended requests of the previous account drop their answers.
  // Callers waiting on a pending start get false, and the slot is emptied before finish() so that
  // whatever it resumes no longer sees a pending start.
  onUserIdChanged(user, this, [this] {
    ++_epoch;
    ++_session;
    _stopTicker();
    _presentTicks = 0;
    if (_pendingStart) std::exchange(_pendingStart, nullptr)->finish(false);
    setState(FocusState{});
  });
}

// Defined here because the header only forward-declares ClockTimer, and destroying the unique_ptr
// needs the complete type.
FocusController::~FocusController() = default;

FocusController* FocusController::create(QQmlEngine* engine, QJSEngine*) {
  return qmlFromScope(engine, focusProvider);
}

// Empty while nobody is signed in; the callers that remember or recover sessions then do nothing.
QString FocusController::_userId() const {
  return _user.state().user ? _user.state().user->id : QString();
}

QCoro::Task<> FocusController::loadMatters(QString spaceId) {
  // The controller can be destroyed while a request is out, so self is tested before members are
  // touched again after a wait.
  QPointer<FocusController> self(this);
  const quint64 epoch = _epoch;
  // Raised before the check for an empty id, so clearing the list also invalidates a load still
  // under way.
  const quint64 seq = ++_loadSeq;
  if (spaceId.isEmpty()) {
    setState(state().copyWith({.matters = QList<SpaceMatter>{}}));
    co_return;
  }
  try {
    QList<SpaceMatter> matters = co_await _api.spaceMatters(spaceId);
    if (!self || epoch != _epoch || seq != _loadSeq) co_return;
    // The matters are published before presence is known, so the list need not wait for the slower
    // part. Counts of the previous load stay until the new ones are complete.
    setState(state().copyWith({.matters = matters}));

    QList<SpaceMatter> focusMatters;
    for (const SpaceMatter& m : matters)
      if (m.kind == 3) focusMatters << m;
    // All presence requests run at once; each is awaited in turn.
    std::vector<QCoro::Task<std::optional<QList<FocusPresent>>>> pending;
    pending.reserve(size_t(focusMatters.size()));
    for (const SpaceMatter& m : focusMatters) pending.push_back(presentOrNone(_api, m.id));
    QMap<QString, int> counts;
    QMap<QString, QList<FocusPresent>> lists;
    // The loop touches only locals, so it can run on even if the controller is gone; the check
    // follows it. Index i ties each answer to its matter.
    for (qsizetype i = 0; i < focusMatters.size(); ++i) {
      std::optional<QList<FocusPresent>> list = co_await std::move(pending[size_t(i)]);
      // A matter whose request failed gets no count at all, which differs from a count of 0.
      if (!list) continue;
      counts.insert(focusMatters[i].id, int(list->size()));
      lists.insert(focusMatters[i].id, *list);
    }
    if (!self || epoch != _epoch || seq != _loadSeq) co_return;
    setState(state().copyWith({.presentCounts = counts}));
    _recoverIfInProgress(focusMatters, lists);
  } catch (const std::exception& e) {
    if (!self) co_return;
    qCWarning(lcFocus).noquote() << "[focus] 拉取空间事情失败: " + errorText(e);
  }
}

// Resumes the first matter, in list order, where the user is listed with an end still ahead. It
// steps back when a session is shown or a start is pending, so a load never replaces what the user
// is doing.
void FocusController::_recoverIfInProgress(const QList<SpaceMatter>& focusMatters,
                                           const QMap<QString, QList<FocusPresent>>& lists) {
  if (state().phase != FocusPhase::idle || state().active || _pendingStart) return;
  const QString me = _userId();
  if (me.isEmpty()) return;
  const QDateTime now = _clock->now();
  for (const SpaceMatter& matter : focusMatters) {
    const auto it = lists.constFind(matter.id);
    if (it == lists.constEnd()) continue;
    const auto entry =
        std::find_if(it->begin(), it->end(), [&](const FocusPresent& p) { return p.userId == me; });
    if (entry == it->end()) continue;
    const qint64 left = now.msecsTo(entry->until);
    if (left <= 0) continue;
    // The service may still list a session that was ended early here, for instance after a failed
    // leave, and it must not come back.
    if (_finishedHere(matter.id, entry->until)) continue;
    // The entry is used only for its end time, so the length is taken from the time left, moved up
    // to the next minute: 24 min 30 s left is 1470000 / 60000 = 24, plus 1 gives 25. The length
    // therefore covers the time left and the ring starts almost full.
    _beginSession(matter, entry->until, int(left / 60000) + 1);
    return;
  }
}

// When a start is already pending, the matter and minutes given here are ignored and only its
// result is passed on.
QCoro::Task<bool> FocusController::start(SpaceMatter matter, int minutes) {
  if (_pendingStart) {
    QFuture<bool> shared = _pendingStart->future();
    const bool ok = co_await shared;
    co_return ok;
  }
  auto pending = std::make_shared<SharedResult<bool>>();
  // Set before _start() is called, because a QCoro task runs at once up to its first suspension
  // and the slot must be taken by then.
  _pendingStart = pending;
  QCoro::Task<bool> work = _start(std::move(matter), minutes, _epoch);
  const bool ok = co_await _single(pending, std::move(work));
  co_return ok;
}

// Shares the slot with start(), so a second tap while one is pending creates no second matter.
QCoro::Task<bool> FocusController::startNew(QString spaceId, QString title, int minutes) {
  if (_pendingStart) {
    QFuture<bool> shared = _pendingStart->future();
    const bool ok = co_await shared;
    co_return ok;
  }
  auto pending = std::make_shared<SharedResult<bool>>();
  _pendingStart = pending;
  QCoro::Task<bool> work = _startNew(std::move(spaceId), std::move(title), minutes, _epoch);
  const bool ok = co_await _single(pending, std::move(work));
  co_return ok;
}

// Frees the slot before releasing the waiting callers, so they can start again at once. The slot
// is cleared only if it still holds this start: a change of user may have emptied it and a newer
// start taken it. The shared pointer lets the waiters be answered even when the controller is
// gone.
QCoro::Task<bool> FocusController::_single(std::shared_ptr<SharedResult<bool>> pending,
                                           QCoro::Task<bool> work) {
  QPointer<FocusController> self(this);
  const bool ok = co_await std::move(work);
  if (self && _pendingStart == pending) _pendingStart.reset();
  pending->finish(ok);
  co_return ok;
}

// The epoch comes from the caller, so in startNew() one value covers both creating and entering.
// The name sent is the nickname, else the account name, else empty.
QCoro::Task<bool> FocusController::_start(SpaceMatter matter, int minutes, quint64 epoch) {
  QPointer<FocusController> self(this);
  const User* user = _user.state().user ? &*_user.state().user : nullptr;
  const QString name = !user ? QString() : !user->nickname.isEmpty() ? user->nickname : user->name;
  try {
    const std::optional<QDateTime> until = co_await _api.enter(matter.id, minutes, name);
    if (!self || epoch != _epoch) co_return false;
    // Without an end time there is nothing to count down to, so the state stays as it was.
    if (!until) co_return false;
    _beginSession(matter, *until, minutes);
    co_return true;
  } catch (const std::exception& e) {
    if (!self) co_return false;
    qCWarning(lcFocus).noquote() << "[focus] 开始专注失败: " + errorText(e);
    co_return false;
  }
}

QCoro::Task<bool> FocusController::_startNew(QString spaceId, QString title, int minutes, quint64 epoch) {
  QPointer<FocusController> self(this);
  const QString trimmed = title.trimmed();
  if (spaceId.isEmpty() || trimmed.isEmpty()) co_return false;
  QString id;
  try {
    id = co_await _api.createFocusMatter(spaceId, trimmed);
  } catch (const std::exception& e) {
    if (!self) co_return false;
    qCWarning(lcFocus).noquote() << "[focus] 发起专注失败: " + errorText(e);
    co_return false;
  }
  if (!self || epoch != _epoch || id.isEmpty()) co_return false;
  // Builds the new matter locally so that it heads the list without a reload. It stays there even
  // if entering it fails afterwards.
  SpaceMatter matter;
  matter.id = id;
  matter.teamId = spaceId;
  matter.userId = _userId();
  matter.title = trimmed;
  matter.kind = 3;
  matter.participateCount = 1;
  matter.createdTime = _clock->now().toLocalTime();
  // Read after the request, so that matters loaded in the meantime are kept.
  QList<SpaceMatter> matters = state().matters;
  matters.prepend(matter);
  setState(state().copyWith({.matters = matters}));
  const bool ok = co_await _start(matter, minutes, epoch);
  co_return ok;
}

// The state must be set before the last two calls: _refreshPresent() returns without an active
// matter and _armTick() without an end time. Raising _session first drops presence answers meant
// for an earlier session.
void FocusController::_beginSession(const SpaceMatter& matter, const QDateTime& until, int minutes) {
  ++_session;
  _endedAt.reset();
  setState(state().copyWith({.active = matter,
                             .until = until,
                             .minutes = minutes,
                             .remaining = std::chrono::milliseconds(_clock->now().msecsTo(until)),
                             .phase = FocusPhase::running}));
  _refreshPresent();
  _startTicker();
}

bool FocusController::ticking() const {
  return _ticker && _ticker->isActive();
}

void FocusController::_startTicker() {
  _stopTicker();
  // _beginSession() has just requested the list, so the first repeat waits a full round.
  _presentTicks = kRefreshEveryTicks;
  _ticker = _clock->createTimer();
  connect(_ticker.get(), &ClockTimer::timeout, this, &FocusController::_tick);
  _armTick();
}

void FocusController::_stopTicker() {
  if (!_ticker) return;
  _ticker->stop();
  _ticker.reset();
}

// The delay is measured anew from the clock each time, so lateness does not add up. With 61500 ms
// left it waits 500 + 20 ms; then 60980 ms remain and the display goes from 61 to 60 seconds. In
// the last second, 500 ms left leads to a tick at -20 ms, which finishes the session.
void FocusController::_armTick() {
  if (!_ticker || !state().until) return;
  // Just after the shown second changes: when the remaining milliseconds drop below the whole
  // second on display.
  const qint64 left = _clock->now().msecsTo(*state().until);
  const qint64 toNext = left > 0 ? left % 1000 : 0;
  _ticker->start(std::chrono::milliseconds(toNext) + kTickSlack, true);
}

void FocusController::_tick() {
  if (!state().until) return;
  const qint64 left = _clock->now().msecsTo(*state().until);
  if (left > 0) {
    setState(state().copyWith({.remaining = std::chrono::milliseconds(left)}));
    if (--_presentTicks <= 0) {
      _presentTicks = kRefreshEveryTicks;
      _refreshPresent();
    }
    _armTick();
    return;
  }
  _stopTicker();
  ++_session;
  // The planned end is stored, not the current time, so a tick that comes late, say after the
  // computer slept, adds nothing to the session.
  _endedAt = *state().until;
  setState(state().copyWith({.remaining = 0ms, .phase = FocusPhase::finished}));
}

// Safe to leave unawaited: failures are caught here, and an answer for another user or session is
// dropped.
QCoro::Task<> FocusController::_refreshPresent() {
  if (!state().active) co_return;
  QPointer<FocusController> self(this);
  const quint64 epoch = _epoch;
  const quint64 session = _session;
  const QString matterId = state().active->id;
  try {
    QList<FocusPresent> present = co_await _api.present(matterId);
    if (!self || epoch != _epoch || session != _session) co_return;
    // Only the list: a service that lists a newcomer late must not end the session, which ends
    // on its own time or by "Finish this focus".
    setState(state().copyWith({.present = present}));
  } catch (const std::exception&) {
    // The previous list stays.
  }
}

// The ticker stops and the end is stamped before the request, so waiting for the service does not
// count as focus time. The phase turns to finished only once the leave has been answered or has
// failed.
QCoro::Task<> FocusController::finishEarly() {
  QPointer<FocusController> self(this);
  const std::optional<SpaceMatter> active = state().active;
  const std::optional<QDateTime> until = state().until;
  const quint64 epoch = _epoch;
  _stopTicker();
  // Noted after raising it: if a reset or a new session follows during the leave, the numbers
  // differ and the newer state is left alone.
  const quint64 session = ++_session;
  _endedAt = _clock->now();
  if (active) {
    // Stored before leaving, so that even after a failed leave the next load does not resume this
    // session.
    if (until) _rememberFinished(active->id, *until);
    try {
      co_await _api.leave(active->id);
    } catch (const std::exception&) {
      // The session ends here all the same.
    }
  }
  if (!self || epoch != _epoch || session != _session) co_return;
  setState(state().copyWith({.phase = FocusPhase::finished}));
}

// Returns to idle but keeps the loaded matters, so the list need not be fetched again. The
// presence counts are cleared with the rest.
void FocusController::reset() {
  _stopTicker();
  ++_session;
  _endedAt.reset();
  FocusState next;
  next.matters = state().matters;
  setState(next);
}

// Derives the start from the end and the length. For 25 minutes ending at 10:25, finishing at
// 10:07:40 gives 7 full minutes; finishing after 20 seconds gives 1, the lower limit.
int FocusController::elapsedMinutes() const {
  const FocusState& s = state();
  if (!s.until) return s.minutes;
  const QDateTime started = s.until->addSecs(-qint64(s.minutes) * 60);
  // A finished session counts up to its end, however long the finished sheet waits.
  const QDateTime end = _endedAt && s.phase == FocusPhase::finished ? *_endedAt : _clock->now();
  const qint64 elapsed = started.msecsTo(end) / 60000;
  // The inner max keeps the upper bound from falling below 1, which std::clamp does not allow.
  return int(std::clamp<qint64>(elapsed, 1, std::max(1, s.minutes)));
}

QString FocusController::finishedKey(const QString& userId) {
  return QStringLiteral("focus_finished:") + userId;
}

// The end time has to match as well as the matter, because the same matter can be entered again
// later. Ends less than a second apart count as equal: 10:25:00.000 matches 10:25:00.400 but not
// 10:25:01.000. Missing or unreadable data counts as not finished here.
bool FocusController::_finishedHere(const QString& matterId, const QDateTime& until) const {
  const QString me = _userId();
  if (me.isEmpty() || !_prefs) return false;
  const std::optional<QString> text = _prefs->value(finishedKey(me));
  if (!text) return false;
  const std::optional<Json> list = parseBoundedJson(text->toUtf8());
  if (!list || !list->is_array()) return false;
  for (const Json& e : *list) {
    if (!e.is_object() || !e.contains("matter_id") || !e["matter_id"].is_string() || !e.contains("until") ||
        !e["until"].is_string())
      continue;
    const QDateTime at = QDateTime::fromString(toQString(e["until"]), Qt::ISODateWithMs);
    if (toQString(e["matter_id"]) == matterId && at.isValid() && std::abs(at.msecsTo(until)) < 1000)
      return true;
  }
  return false;
}

// Rewrites the whole list, keeping only ends still ahead. Past ones are not needed, since recovery
// skips them anyway, and so the list stays short.
void FocusController::_rememberFinished(const QString& matterId, const QDateTime& until) {
  const QString me = _userId();
  if (me.isEmpty() || !_prefs) return;
  const QDateTime now = _clock->now();
  Json kept = Json::array();
  if (const std::optional<QString> text = _prefs->value(finishedKey(me))) {
    const std::optional<Json> list = parseBoundedJson(text->toUtf8());
    if (list && list->is_array())
      for (const Json& e : *list) {
        if (!e.is_object() || !e.contains("until") || !e["until"].is_string()) continue;
        const QDateTime at = QDateTime::fromString(toQString(e["until"]), Qt::ISODateWithMs);
        if (at.isValid() && at > now) kept.push_back(e);  // sessions whose end passed are forgotten
      }
  }
  Json entry = Json::object();
  entry["matter_id"] = matterId.toStdString();
  // Stored in UTC with milliseconds, so it reads back as the same instant after a change of time
  // zone.
  entry["until"] = until.toUTC().toString(Qt::ISODateWithMs).toStdString();
  kept.push_back(entry);
  if (!_prefs->setValue(finishedKey(me), QString::fromStdString(kept.dump())))
    qCWarning(lcFocus).noquote() << "[focus] 保存已结束的专注失败: " + finishedKey(me);
}

int FocusController::remainingSeconds() const {
  const qint64 ms = state().remaining.count();
  return ms > 0 ? int(ms / 1000) : 0;
}

QString FocusController::timeText() const {
  return focusClockText(state().remaining);
}

// Uses the whole seconds on display, so ring and digits move together: 750 s left of 25 minutes is
// 750 / 1500 = 0.5. The clamp covers an end time further off than the chosen minutes.
double FocusController::ringProgress() const {
  const FocusState& s = state();
  if (s.minutes < 1) return 0;
  return std::clamp(double(remainingSeconds()) / (double(s.minutes) * 60.0), 0.0, 1.0);
}

QString FocusController::headline() const {
  return state().active ? state().active->title : tr2("Focus together", "一起专注");
}

QString FocusController::totalText() const {
  const QString m = QString::number(state().minutes);
  return tr2(m + QStringLiteral(" min total"), QStringLiteral("共 ") + m + QStringLiteral(" 分钟"));
}

// People without a name are left out of both the names and the number, so the two agree.
QString FocusController::presenceLine() const {
  QStringList names;
  for (const FocusPresent& p : state().present)
    if (!p.name.isEmpty()) names << p.name;
  if (names.isEmpty()) return tr2("You're the only one focusing right now", "此刻只有你在专注");
  const QString n = QString::number(names.size());
  const QString joined = names.join(QStringLiteral("、"));
  return tr2(n + QStringLiteral(" here now: ") + joined,
             QStringLiteral("此刻 ") + n + QStringLiteral(" 人:") + joined);
}

FocusController& focusProvider(RootScope& scope) {
  return scope.provide<FocusController>([&] {
    return new FocusController(focusApiProvider(scope), userInfoProvider(scope), scope.platform().clock,
                               scope.platform().prefs);
  });
}

}  // namespace quarn
