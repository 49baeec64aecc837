/*
 * Drives a vote panel from its inputs to display-ready rows and status texts. start takes the
 * options and tally that came with the inputs, and _load fetches whichever of them is absent.
 * _vote casts a choice and then reads the tally again, so the counts shown come from the service
 * rather than from a local guess. Changes to options or tally pass through _sync, which rebuilds
 * the rows and emits changed. Changing the content id raises _generation, and coroutines begun
 * under an older number drop their results.
 */
#include "vote_panel_state.h"

#include "blocks/block_type.h"
#include "core/http/api_exception.h"
#include "core/platform/clock.h"
#include "core/state/root_scope.h"
#include "features/editor/data/content_api.h"
#include "features/editor/data/vote_api.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n_bridge.h"
#include "shared/util/toast_util.h"

#include <QQmlEngine>

#include <cmath>

namespace quarn {

QHash<int, QByteArray> VoteRowListModel::roleNames() const {
  return {{KeyRole, "key"},       {LabelRole, "label"},         {MineRole, "mine"},
          {WinnerRole, "winner"}, {PercentRole, "percentText"}, {ShareRole, "share"}};
}

QVariant VoteRowListModel::roleData(const VoteRow& row, int role) const {
  switch (role) {
    case KeyRole:
      return row.key;
    case Qt::DisplayRole:
    case LabelRole:
      return row.label;
    case MineRole:
      return row.mine;
    case WinnerRole:
      return row.winner;
    case PercentRole:
      return row.percentText;
    case ShareRole:
      return row.share;
  }
  return {};
}

// The block data starts as JSON null, which start reads as "no options given".
VotePanelState::VotePanelState(QObject* parent) : QObject(parent), _blockData(nullptr) {
  connect(L10nBridge::instance(), &L10nBridge::changed, this, &VotePanelState::changed);
}

VotePanelState::VotePanelState(RootScope& scope, QObject* parent) : VotePanelState(parent) {
  _scope = &scope;
}

std::optional<VoteTally> VotePanelState::tallyFromInfo(const ContentInfo& record, const QDateTime& now) {
  if (!record.voteCounts) return std::nullopt;
  VoteTally t;
  t.counts = *record.voteCounts;
  for (qint64 c : t.counts) t.total += c;
  // A record that cannot be joined is closed whatever its deadline. Otherwise it closes only after
  // the deadline: at that exact moment it is still open, and without a deadline it stays open.
  if (!record.joinable)
    t.closed = true;
  else
    t.closed = record.matterDeadline && now > *record.matterDeadline;
  if (t.closed && t.total > 0) {
    qint64 max = 0;
    for (auto it = t.counts.cbegin(); it != t.counts.cend(); ++it) {
      // A higher count starts the winner list over and an equal one joins it: counts 1, 3, 3 read
      // in that order leave the last two as winners. The check on the total above means a vote
      // with no ballots has none.
      if (it.value() > max) {
        max = it.value();
        t.winners = QStringList{it.key()};
      } else if (max > 0 && it.value() == max) {
        t.winners << it.key();
      }
    }
  }
  t.mine = record.voteMine;
  t.deadline = record.matterDeadline;
  return t;
}

QList<VoteOpt> VotePanelState::_parseOptions(const Json& value) {
  QList<VoteOpt> out;
  if (!value.is_array()) return out;
  for (const Json& element : value) {
    if (!element.is_object()) continue;
    const QString key = jsonread::textForm(element, "key");
    if (key.isEmpty()) continue;
    // A missing or null label falls back to the key, so the row still has something to show.
    const bool hasLabel = element.contains("label") && !element["label"].is_null();
    out << VoteOpt{key, hasLabel ? jsonread::textForm(element, "label") : key};
  }
  return out;
}

QStringList VotePanelState::resolvedWinners(const QList<VoteOpt>& options, const VoteTally& tally) {
  QStringList out;
  if (!tally.closed) return out;
  // Walks the options rather than the winners, so the result follows the card's order and leaves
  // out winner keys that match no option.
  for (const VoteOpt& o : options)
    if (tally.winners.contains(o.key)) out << o.key;
  return out;
}

QString VotePanelState::_footer(const QList<VoteOpt>& options, const VoteTally& tally, const QDateTime& now) {
  if (tally.closed) {
    if (tally.total == 0)
      return tr2(QStringLiteral("Closed · no one voted"), QStringLiteral("已截止 · 没人投票"));
    QStringList labels;
    for (const VoteOpt& o : options)
      if (tally.winners.contains(o.key)) labels << o.label;
    // Winners that name no option leave nothing to announce.
    if (labels.isEmpty()) return tr2(QStringLiteral("Closed"), QStringLiteral("已截止"));
    // The tie is judged on the tally's own winners, not on the labels found: two winners of which
    // one names an option still read as a tie.
    if (tally.winners.size() >= 2)
      return tr2(QStringLiteral("Closed · tie"), QStringLiteral("已截止 · 平票"));
    const QString joined = labels.join(QStringLiteral("、"));
    return tr2(QStringLiteral("Closed · “%1” won"), QStringLiteral("已截止 · 「%1」胜出")).arg(joined);
  }
  if (!tally.deadline) return {};
  // The distance is negative once the deadline has passed on a tally still marked open; both
  // divisions then stay below 1 and the text is "Closes today".
  const qint64 ms = now.msecsTo(*tally.deadline);
  const qint64 days = ms / (24 * 3600 * 1000LL);
  // The started day is counted in: 50 hours give 2 whole days and show 3. Hours below are cut
  // instead, so 5 hours 30 minutes show 5.
  if (days >= 1)
    return tr2(QStringLiteral("%1 days until close"), QStringLiteral("还剩 %1 天截止")).arg(days + 1);
  const qint64 hours = ms / (3600 * 1000LL);
  if (hours >= 1)
    return tr2(
        enCount(hours, QStringLiteral("hour"), QStringLiteral("hours")) + QStringLiteral(" until close"),
        QStringLiteral("还剩 %1 小时截止").arg(hours));
  return tr2(QStringLiteral("Closes today"), QStringLiteral("今天截止"));
}

int VotePanelState::sharePercent(qint64 count, qint64 total) {
  if (total < 1) return 0;
  // Each share is rounded alone, so the percentages need not add up to 100: three options with one
  // vote each show 33 apiece.
  return int(std::lround(100.0 * double(count) / double(total)));
}

void VotePanelState::setRecord(const QVariant& record) {
  // A value that is not a record is ignored and the present record stays.
  if (!record.canConvert<ContentInfo>()) return;
  setRecord(record.value<ContentInfo>());
}

void VotePanelState::setRecord(const ContentInfo& record) {
  if (_record && *_record == record) return;
  // The same id with other contents replaces only the stored record; options and tally on show
  // stay as they are.
  const bool fresh = !_record || _record->id != record.id;
  _record = record;
  if (fresh) {
    // A record of its own: its id, space, card data and tally, taken when the panel starts.
    _contentId = record.id;
    _teamId = record.teamId;
    _blockData = record.blockData;
    _initialTally = tallyFromInfo(record, _now());
    _restart();
  }
  Q_EMIT inputChanged();
}

void VotePanelState::setContentId(const QString& id) {
  if (_contentId == id) return;
  // Only the id (the matter sheet): no card data and no tally come with it.
  _record.reset();
  _blockData = Json(nullptr);
  _initialTally.reset();
  _contentId = id;
  _restart();
  Q_EMIT inputChanged();
}

// Does not restart the panel. The id is read when _loadOptions runs, so it has to be set before
// the queued start.
void VotePanelState::setTeamId(const QString& id) {
  if (_teamId == id) return;
  _teamId = id;
  Q_EMIT inputChanged();
}

void VotePanelState::setBlockData(const Json& data) {
  _blockData = data;
}

void VotePanelState::setInitialTally(std::optional<VoteTally> tally) {
  _initialTally = std::move(tally);
}

QDateTime VotePanelState::_now() const {
  return _scope ? _scope->platform().clock->now() : QDateTime::currentDateTime();
}

void VotePanelState::componentComplete() {
  // Must come before start, which refuses to run inside a QML engine until this is set.
  _complete = true;
  if (!_scope) {
    _scope = RootScope::of(qmlEngine(this));
    // A record set before the panel reached its scope was tallied on the system's clock.
    if (_scope && _record) _initialTally = tallyFromInfo(*_record, _now());
  }
  start();
}

void VotePanelState::_restart() {
  // Before the first start there is nothing to clear. This also merges changes: a second one
  // before the queued start returns here, and that single start picks up the latest inputs.
  if (!_started) return;
  // Another record: a fresh panel, and what is on its way for the old one is dropped.
  _started = false;
  ++_generation;
  // A vote still in flight for the old record returns at its generation check without clearing
  // this, so it is cleared here or the new record could not be voted on.
  _busy = false;
  _options.clear();
  _tally.reset();
  _sync();
  // The inputs of the new record may arrive one property at a time: start once they are in.
  QMetaObject::invokeMethod(this, &VotePanelState::start, Qt::QueuedConnection);
}

void VotePanelState::start() {
  if (_started || !_scope || _contentId.isEmpty()) return;
  // A record given whole must be a vote record; the matter sheet gives only the ids.
  if (_record && _record->blockType != blocktype::code(BlockType::vote)) return;
  // Without a QML engine componentComplete is not expected, and an explicit call is enough.
  if (!_complete && qmlEngine(this)) return;
  _started = true;
  _options = _blockData.is_object() && _blockData.contains("options") ? _parseOptions(_blockData["options"])
                                                                      : QList<VoteOpt>{};
  _tally = _initialTally;
  _sync();
  _load();
}

QCoro::Task<void> VotePanelState::_load() {
  QPointer<VotePanelState> self(this);
  const quint64 generation = _generation;
  // Not awaited, so the options and the tally are fetched side by side and either may arrive
  // first; each calls _sync by itself.
  if (_options.isEmpty()) _loadOptions(generation);
  if (_tally) co_return;
  VoteApi& api = voteApiProvider(*_scope);
  const QString id = _contentId;
  try {
    VoteTally tally = co_await api.tally(id);
    // The panel may be gone or showing another record by now; this answer belongs to neither.
    if (!self || generation != _generation) co_return;
    _tally = std::move(tally);
    _sync();
  } catch (...) {
    // The panel stays without a tally.
  }
}

QCoro::Task<void> VotePanelState::_loadOptions(quint64 generation) {
  QPointer<VotePanelState> self(this);
  ContentApi& api = contentApiProvider(*_scope);
  const QString id = _contentId;
  const QString teamId = _teamId;
  try {
    ContentInfo record = co_await api.getContent(id, teamId);
    if (!self || generation != _generation) co_return;
    // Only the options are taken from the fetched record; the tally comes from its own request.
    _options = record.blockData.is_object() && record.blockData.contains("options")
                   ? _parseOptions(record.blockData["options"])
                   : QList<VoteOpt>{};
    _sync();
  } catch (...) {
    // Without options the panel shows nothing.
  }
}

void VotePanelState::vote(const QString& key) {
  _vote(key);
}

QCoro::Task<void> VotePanelState::_vote(QString key) {
  // A tally that has not arrived does not block voting; only one known to be closed does.
  if (!_scope || _busy || key.isEmpty() || (_tally && _tally->closed)) co_return;
  QPointer<VotePanelState> self(this);
  const quint64 generation = _generation;
  // A local copy, since the second request below uses it after a suspension during which the panel
  // may have been destroyed.
  const QString id = _contentId;
  VoteApi& api = voteApiProvider(*_scope);
  ToastUtil& toasts = toastProvider(*_scope);
  _busy = true;
  Q_EMIT changed();
  std::exception_ptr failure;
  try {
    co_await api.cast(id, key);
    VoteTally tally = co_await api.tally(id);
    if (self && generation == _generation) _tally = std::move(tally);
  } catch (...) {
    // Kept for use after the try block, so one check for a stale panel covers success and failure.
    // The earlier tally stays in place on failure.
    failure = std::current_exception();
  }
  if (!self || generation != _generation) co_return;
  if (failure)
    toasts.fail(httpErrMsg(
        failure, tr2(QStringLiteral("Vote failed, please try again"), QStringLiteral("投票失败,再试一次"))));
  // Cleared before _sync, whose changed signal then carries the new busy state along with the
  // rows.
  _busy = false;
  _sync();
}

QString VotePanelState::participatedText() const {
  const qint64 total = _tally ? _tally->total : 0;
  return tr2(QStringLiteral("%1 participated"), QStringLiteral("%1 人参与")).arg(total);
}

QString VotePanelState::footerText() const {
  // Worked out on each read against the current time, but nothing here ticks: bound views read it
  // again when changed is emitted.
  return _tally ? _footer(_options, *_tally, _now()) : QString();
}

void VotePanelState::_sync() {
  const qint64 total = _tally ? _tally->total : 0;
  const QStringList winners = _tally ? resolvedWinners(_options, *_tally) : QStringList{};
  QList<VoteRow> rows;
  for (const VoteOpt& o : _options) {
    const qint64 count = _tally ? _tally->counts.value(o.key, 0) : 0;
    VoteRow row;
    row.key = o.key;
    row.label = o.label;
    row.mine = _tally && !_tally->mine.isEmpty() && _tally->mine == o.key;
    row.winner = winners.contains(o.key);
    // With counts 1 and 2 of 3 the bars fill to about 0.33 and 0.67, next to "33%" and "67%". The
    // clamp holds the fill within 0..1 even if a fetched count exceeds its total.
    row.share = total < 1 ? 0.0 : std::clamp(double(count) / double(total), 0.0, 1.0);
    if (total > 0) row.percentText = QString::number(sharePercent(count, total)) + u'%';
    rows << row;
  }
  _rows.sync(rows);
  Q_EMIT changed();
}

}  // namespace quarn
