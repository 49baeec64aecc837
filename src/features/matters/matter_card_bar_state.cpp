/*
 * Turns one record into the texts, the matter map and the pill action of a bar. All properties
 * share the changed signal, so any step that alters the record, the joined flag, the count or the
 * busy flag has to emit it. Loading the joined flag and joining are coroutines: each copies
 * _generation before its await and drops its result if the object is gone or another record id has
 * been set. The pill leads to joining, recording progress or a request to open the matter.
 */
#include "matter_card_bar_state.h"

#include "core/http/api_exception.h"
#include "core/state/root_scope.h"
#include "features/editor/data/focus_api.h"
#include "features/editor/domain/matter_kind.h"
#include "features/editor/presentation/composing_controller.h"
#include "features/editor/presentation/publish_controller.h"
#include "features/focus/focus_matter_variant.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n_bridge.h"
#include "shared/util/toast_util.h"

#include <QPointer>
#include <QQmlEngine>

namespace quarn {

MatterCardBarState::MatterCardBarState(QObject* parent) : QObject(parent) {
  // The texts are translated on reading, so a language change has to make the bindings read them
  // again.
  connect(L10nBridge::instance(), &L10nBridge::changed, this, &MatterCardBarState::changed);
}

MatterCardBarState::MatterCardBarState(RootScope& scope, QObject* parent) : MatterCardBarState(parent) {
  _scope = &scope;
}

void MatterCardBarState::componentComplete() {
  if (!_scope) _scope = RootScope::of(qmlEngine(this));
  // In QML the record can be set before the scope is known, when setRecord cannot load; the
  // request is made up for here. _loaded prevents a second one.
  if (!_loaded && _record.joinable && !_record.id.isEmpty()) _loadJoined();
}

void MatterCardBarState::setRecord(const QVariant& record) {
  // A value of another type is ignored and the former record stays.
  if (!record.canConvert<ContentInfo>()) return;
  setRecord(record.value<ContentInfo>());
}

void MatterCardBarState::setRecord(const ContentInfo& record) {
  if (record == _record) return;
  // New data under the same id keeps the joined flag, the local count and a running join; only
  // another id starts over.
  const bool otherId = record.id != _record.id;
  _record = record;
  if (otherId) {
    ++_generation;
    _joined.reset();
    _localCount.reset();
    // The join of the former record no longer clears this flag, since its generation check makes
    // it return early.
    _busy = false;
    _loaded = false;
    if (_scope && _record.joinable && !_record.id.isEmpty()) _loadJoined();
  }
  Q_EMIT changed();
}

QCoro::Task<void> MatterCardBarState::_loadJoined() {
  // Set before the request, so a failed one is not repeated for this id.
  _loaded = true;
  QPointer<MatterCardBarState> self(this);
  const quint64 generation = _generation;
  FocusApi& api = focusApiProvider(*_scope);
  const QString id = _record.id;
  try {
    const bool joined = co_await api.joined(id);
    // A join tapped meanwhile decides: this answer may predate it.
    if (!self || generation != _generation || _busy || _joined) co_return;
    _joined = joined;
    Q_EMIT changed();
  } catch (...) {
    // Silent: the pill offers joining.
  }
}

QString MatterCardBarState::countText() const {
  const MatterKindSpec spec = MatterKindRegistry::of(_record.matterKind);
  const int n = count();
  // With nobody taking part, the kind's name stands alone instead of a zero count.
  if (n < 1) return spec.name();
  return tr2(enCount(n, QStringLiteral("person"), QStringLiteral("people")) + u' ' + spec.togetherWord(),
             QStringLiteral("%1 人%2").arg(n).arg(spec.togetherWord()));
}

QString MatterCardBarState::pillText() const {
  const MatterKindSpec spec = MatterKindRegistry::of(_record.matterKind);
  return joined() ? spec.contributeVerb() : spec.joinVerb();
}

QString MatterCardBarState::lastText() const {
  if (_record.matterLastText.isEmpty()) return {};
  // Without a name the text is shown bare; with one, Ann and Done give "Ann · Done".
  if (_record.matterLastName.isEmpty()) return _record.matterLastText;
  return _record.matterLastName + QStringLiteral(" · ") + _record.matterLastText;
}

SpaceMatter MatterCardBarState::_matter() const {
  SpaceMatter m;
  m.id = _record.id;
  m.teamId = _record.teamId;
  m.userId = _record.userId;
  // The content serves as the title, and the record's own title is used only when the content is
  // empty.
  m.title = _record.content.isEmpty() ? _record.title : _record.content;
  m.kind = _record.matterKind;
  m.userName = _record.displayName();
  // Uses the local count after a join, so the matter carries the same number as the bar.
  m.participateCount = count();
  m.createdTime = _record.createdTime;
  return m;
}

QVariantMap MatterCardBarState::matterMap() const {
  return focusMatterToVariant(_matter());
}

void MatterCardBarState::tapPill() {
  if (_busy || !_record.joinable) return;
  // Tested before the joined flag, so a vote opens the matter whether or not the user has joined.
  if (MatterKindRegistry::of(_record.matterKind).status == MatterStatus::vote) {
    _openMatter();
    return;
  }
  if (joined())
    _recordProgress();
  else
    _join();
}

QCoro::Task<void> MatterCardBarState::_join() {
  if (!_scope || _busy) co_return;
  QPointer<MatterCardBarState> self(this);
  const quint64 generation = _generation;
  // Taken before the await because the record may be refreshed meanwhile. With 4 before the join
  // the bar shows 5, even if a refresh already brought 5; adding one to that would show 6.
  const int remembered = count();
  FocusApi& api = focusApiProvider(*_scope);
  ToastUtil& toasts = toastProvider(*_scope);
  const SpaceMatter matter = _matter();
  _busy = true;
  Q_EMIT changed();
  std::exception_ptr failure;
  try {
    co_await api.join(matter);
  } catch (...) {
    // Held until after the check below, so a failure for a record no longer shown raises no toast.
    failure = std::current_exception();
  }
  if (!self || generation != _generation) co_return;
  _busy = false;
  if (failure) {
    Q_EMIT changed();
    toasts.fail(httpErrMsg(
        failure, tr2(QStringLiteral("Action failed, try again"), QStringLiteral("操作失败,再试一次"))));
    co_return;
  }
  _joined = true;
  _localCount = remembered + 1;
  Q_EMIT changed();
  toasts.success(tr2(QStringLiteral("Joined — let's do it together"), QStringLiteral("已参与,一起加油")));
}

void MatterCardBarState::_recordProgress() {
  if (!_scope) return;
  // Passes the title from _matter, so progress uses the same choice between content and title as
  // the matter map.
  startComposing(*_scope, true).setMatter(_record.id, _matter().title);
}

void MatterCardBarState::_openMatter() {
  Q_EMIT openMatterRequested();
}

}  // namespace quarn
