/*
 * Backs the sheet that starts a focus: a list of chips for the existing focus matters, plus a
 * title and a length. open() takes a snapshot of the controller's matters, choose() and the
 * setters change the selection, and _sync() rebuilds the chips from it. start() checks the input
 * and hands copies to _run(), which waits for the FocusController and reports the outcome.
 */
#include "focus_start_model.h"

#include "core/state/root_scope.h"
#include "features/team/watch_controller.h"
#include "focus_button_model.h"
#include "focus_controller.h"
#include "focus_matter_variant.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n_bridge.h"
#include "shared/util/toast_util.h"

#include <QPointer>

namespace quarn {

FocusStartModel::FocusStartModel(QObject* parent) : KeyedListModel<FocusStartChip>(parent) {
  connect(L10nBridge::instance(), &L10nBridge::changed, this, &FocusStartModel::changed);
}

FocusStartModel::FocusStartModel(RootScope& scope, QObject* parent) : FocusStartModel(parent) {
  _scope = &scope;
}

void FocusStartModel::componentComplete() {
  if (!_scope) _scope = RootScope::of(qmlEngine(this));
}

// Clears what an earlier opening left behind and sets the length to 25 minutes. Matters loaded
// while the sheet is open do not appear until it is opened again.
void FocusStartModel::open(bool creating, const QVariantMap& preselected) {
  if (!_scope) return;
  _offered.clear();
  for (const SpaceMatter& m : focusProvider(*_scope).state().matters)
    if (m.kind == 3) _offered << m;
  _chosen = creating ? SpaceMatter{} : focusMatterFromVariant(preselected);
  _minutes = 25;
  _title.clear();
  _sync();
}

// An id that is not on offer, such as an empty one, leaves an empty matter and so clears the
// selection.
void FocusStartModel::choose(const QString& matterId) {
  SpaceMatter next;
  for (const SpaceMatter& m : _offered)
    if (m.id == matterId) next = m;
  _chosen = next;
  _sync();
}

// Lengths below one minute are ignored and the previous value stays.
void FocusStartModel::setMinutes(int m) {
  if (m == _minutes || m < 1) return;
  _minutes = m;
  Q_EMIT changed();
}

void FocusStartModel::setTitle(const QString& t) {
  if (t == _title) return;
  _title = t;
  Q_EMIT changed();
}

QString FocusStartModel::newChipLabel() const {
  return _offered.isEmpty() ? tr2("Start a focus", "发起一个专注") : tr2("+ Start new", "+ 发起新的");
}

QString FocusStartModel::buttonLabel() const {
  return creating() ? tr2("Launch and start", "发起并开始") : tr2("Start focus", "开始专注");
}

void FocusStartModel::_sync() {
  QList<FocusStartChip> chips;
  for (const SpaceMatter& m : _offered) chips << FocusStartChip{m.id, m.title, m.id == _chosen.id};
  sync(chips);
  Q_EMIT changed();
}

void FocusStartModel::start() {
  if (!_scope || _busy) return;
  // Checked here to give a precise message; the controller would refuse a blank title with a plain
  // false.
  if (creating() && _title.trimmed().isEmpty()) {
    toastProvider(*_scope).fail(tr2("Write what you'll focus on first", "先写一句要专注做什么"));
    return;
  }
  const WatchState& w = watchProvider(*_scope).state();
  // Without a watched space the id is empty; startNew() then returns false and the general failure
  // message appears.
  const QString spaceId = w.virtualInfoObject ? w.virtualInfoObject->id : QString();
  _run(creating(), _chosen, spaceId, _title, _minutes);
}

// Takes its arguments by value because the fields can change, or the model go away, while the
// request is out.
QCoro::Task<> FocusStartModel::_run(bool creating, SpaceMatter matter, QString spaceId, QString title,
                                    int minutes) {
  QPointer<FocusStartModel> self(this);
  // Taken before the wait, so the failure message can be shown even when this model no longer
  // exists.
  RootScope& scope = *_scope;
  _busy = true;
  Q_EMIT changed();
  FocusController& focus = focusProvider(scope);
  const QPointer<FocusButtonModel> pill = _pill;
  bool ok = false;
  if (creating)
    ok = co_await focus.startNew(spaceId, title, minutes);
  else
    ok = co_await focus.start(matter, minutes);
  if (!ok) toastProvider(scope).fail(tr2("Couldn't start, please try again", "开始失败，请重试"));
  if (self) {
    _busy = false;
    Q_EMIT changed();
    Q_EMIT done(ok);  // the sheet closes
  }
  // The pill is told last, after done has let the sheet close, and only if it still exists.
  if (ok && pill) pill->showRunning();
}

FocusButtonModel* FocusStartModel::pill() const {
  return _pill;
}

void FocusStartModel::setPill(FocusButtonModel* pill) {
  if (_pill == pill) return;
  _pill = pill;
  Q_EMIT pillChanged();
}

QVariant FocusStartModel::roleData(const FocusStartChip& r, int role) const {
  switch (role) {
    case IdRole:
      return r.id;
    case TitleRole:
      return r.title;
    case ChosenRole:
      return r.chosen;
    default:
      return {};
  }
}

QHash<int, QByteArray> FocusStartModel::roleNames() const {
  return {{IdRole, "matterId"}, {TitleRole, "title"}, {ChosenRole, "selected"}};
}

}  // namespace quarn
