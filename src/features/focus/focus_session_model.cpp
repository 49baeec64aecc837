/*
 * Carries the actions of a session's end from the view to the FocusController. finish() ends the
 * session and hands over to the pill, takeElapsed() fixes the minutes, and then either notNow() or
 * logTakeaway() resets the controller. The minutes must be taken before that reset, since it
 * discards the session they are computed from.
 */
#include "focus_session_model.h"

#include "core/state/root_scope.h"
#include "features/editor/presentation/composing_controller.h"
#include "features/editor/presentation/publish_controller.h"
#include "focus_button_model.h"
#include "focus_controller.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n_bridge.h"

#include <QPointer>

namespace quarn {

FocusSessionModel::FocusSessionModel(QObject* parent) : QObject(parent) {
  connect(L10nBridge::instance(), &L10nBridge::changed, this, &FocusSessionModel::changed);
}

FocusSessionModel::FocusSessionModel(RootScope& scope, QObject* parent) : FocusSessionModel(parent) {
  _scope = &scope;
}

// A model created by QML gets its scope only here; until then the actions return without effect. A
// scope passed to the constructor is kept.
void FocusSessionModel::componentComplete() {
  if (!_scope) _scope = RootScope::of(qmlEngine(this));
}

QString FocusSessionModel::finishedTitle() const {
  const QString n = QString::number(_elapsed);
  return tr2(QStringLiteral("Focused for ") + n + QStringLiteral(" min"),
             QStringLiteral("专注了 ") + n + QStringLiteral(" 分钟"));
}

void FocusSessionModel::finish() {
  if (!_scope || _busy) return;
  _finish();
}

QCoro::Task<> FocusSessionModel::_finish() {
  QPointer<FocusSessionModel> self(this);
  // Held locally because the view may close on finishDone and destroy this model, while the pill
  // still has to be told.
  const QPointer<FocusButtonModel> pill = _pill;
  _busy = true;
  Q_EMIT changed();
  co_await focusProvider(*_scope).finishEarly();
  if (self) {
    _busy = false;
    Q_EMIT changed();
    Q_EMIT finishDone();
  }
  if (pill) pill->showFinished();
}

FocusButtonModel* FocusSessionModel::pill() const {
  return _pill;
}

void FocusSessionModel::setPill(FocusButtonModel* pill) {
  if (_pill == pill) return;
  _pill = pill;
  Q_EMIT pillChanged();
}

void FocusSessionModel::takeElapsed() {
  if (!_scope) return;
  _elapsed = focusProvider(*_scope).elapsedMinutes();
  Q_EMIT changed();
}

void FocusSessionModel::notNow() {
  if (_scope) focusProvider(*_scope).reset();
}

void FocusSessionModel::logTakeaway() {
  if (!_scope) return;
  FocusController& focus = focusProvider(*_scope);
  // Copied, because the reset at the end clears the active matter.
  const std::optional<SpaceMatter> active = focus.state().active;
  PublishController& publish = startComposing(*_scope, true);
  // Uses the minutes fixed by takeElapsed(), so the draft states the same number as the sheet.
  const QString n = QString::number(_elapsed);
  publish.setContent(tr2(QStringLiteral("Focused for ") + n + QStringLiteral(" min, "),
                         QStringLiteral("专注了 ") + n + QStringLiteral(" 分钟，")));
  if (active) publish.setMatter(active->id, active->title);
  focus.reset();
}

}  // namespace quarn
