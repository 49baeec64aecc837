/*
 * Turns one record into the values a page binds to and passes the page's actions to the shared
 * controller. The getters work from the stored record, the controller's local values and the clock
 * without caching, so a single changed signal refreshes every property. Until a scope is attached,
 * likes come from the record itself and the actions do nothing. An attached view counts as showing
 * its record until it takes another or is destroyed.
 */
#include "record_view_model.h"

#include "blocks/card_registry.h"
#include "core/state/root_scope.h"
#include "features/user/user_info_controller.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n_bridge.h"
#include "record_actions_controller.h"
#include "record_view_rules.h"
#include "shared/util/external_url.h"
#include "shared/util/time_util.h"

#include <QQmlEngine>

namespace quarn {

using namespace recordview;

RecordViewModel::RecordViewModel(QObject* parent) : QObject(parent) {
  // Labels and texts are built in the getters, so a language change has to make the bindings read
  // them again.
  connect(L10nBridge::instance(), &L10nBridge::changed, this, &RecordViewModel::changed);
}

RecordViewModel::RecordViewModel(RootScope& scope, QObject* parent) : RecordViewModel(parent) {
  _attach(scope);
}

RecordViewModel::~RecordViewModel() {
  // Balances the showing() of the current record. The pointer is null when no scope was attached
  // or the controller was destroyed first.
  if (_actions) _actions->leaving(_record.id);
}

void RecordViewModel::componentComplete() {
  // A scope given to the constructor is kept; attaching twice would count this view twice.
  if (_scope) return;
  if (RootScope* scope = RootScope::of(qmlEngine(this))) _attach(*scope);
}

void RecordViewModel::_attach(RootScope& scope) {
  _scope = &scope;
  _actions = &recordActionsProvider(scope);
  // QML may have set the record before the scope was known, and setRecord() could not count it
  // then.
  _actions->showing(_record.id);
  connect(_actions, &HolderBase::stateChanged, this, &RecordViewModel::changed);
  // Ownership, and with it the right to delete, depends on the signed-in user.
  connect(&userInfoProvider(scope), &HolderBase::stateChanged, this, &RecordViewModel::changed);
  Q_EMIT changed();
}

void RecordViewModel::setRecord(const QVariant& record) {
  ContentInfo next = record.value<ContentInfo>();
  if (next == _record) return;
  const QString was = _record.id;
  _record = std::move(next);
  // A new version of the same record keeps its count. For another id, _record is already replaced
  // here, because leaving() may change the shared state and make the page read the getters at
  // once.
  if (_actions && was != _record.id) {
    _actions->showing(_record.id);
    _actions->leaving(was);
  }
  Q_EMIT changed();
}

QString RecordViewModel::whenText() const {
  if (!_record.createdTime || !_scope) return {};
  // Qualified, because the member of the same name hides the free function.
  return recordview::whenText(*_record.createdTime, _scope->platform().clock->now());
}

bool RecordViewModel::today() const {
  return _scope && TimeUtil::isToday(_record.createdTime, _scope->platform().clock->now());
}

bool RecordViewModel::isOwn() const {
  const QString me = _actions ? _actions->userId() : QString();
  // Without the empty test, a record with no author would count as own while no user is loaded.
  return !me.isEmpty() && me == _record.userId;
}

QStringList RecordViewModel::steps() const {
  return bodySteps(_record);
}

bool RecordViewModel::shows(const QString& step) const {
  return steps().contains(step);
}

QString RecordViewModel::goalText() const {
  return goalChipText(_record).value_or(QString());
}

QString RecordViewModel::summaryText() const {
  return cardSummaryText(_record).value_or(QString());
}

QString RecordViewModel::cardView() const {
  switch (recordview::cardView(_record)) {
    case CardView::none:
      return QStringLiteral("none");
    case CardView::footprint:
      return QStringLiteral("footprint");
    case CardView::link:
      return QStringLiteral("link");
    case CardView::fields:
      return QStringLiteral("fields");
    case CardView::summary:
      return QStringLiteral("summary");
  }
  // Reached just by a value outside the enumerators. With no default label, compilers can warn
  // when a new one is not handled.
  return {};
}

QString RecordViewModel::cardIcon() const {
  return cardTypeIcon(blocktype::fromCode(_record.blockType));
}

QString RecordViewModel::cardLabel() const {
  return CardRegistry::of(blocktype::fromCode(_record.blockType)).label;
}

QString RecordViewModel::linkText() const {
  const std::optional<LinkRow> row = linkRow(_record);
  return row ? row->text : QString();
}

QString RecordViewModel::mediaKind() const {
  switch (media(_record).kind) {
    case Media::Kind::none:
      return QStringLiteral("none");
    case Media::Kind::voice:
      return QStringLiteral("voice");
    case Media::Kind::video:
      return QStringLiteral("video");
    case Media::Kind::grid:
      return QStringLiteral("grid");
  }
  return {};
}

QStringList RecordViewModel::mediaUrls() const {
  return media(_record).urls;
}

bool RecordViewModel::liked() const {
  return _actions ? _actions->liked(_record) : _record.viewerLiked;
}

int RecordViewModel::likeCount() const {
  return _actions ? _actions->count(_record) : _record.appreciateCount;
}

bool RecordViewModel::busy() const {
  return _actions && _actions->busy(_record.id);
}

bool RecordViewModel::canDelete() const {
  return isOwn();
}

void RecordViewModel::toggleLike() {
  // The task is not awaited: it starts at once and runs on by itself. It has its own copy of the
  // record, and the QPointer turns null if this view is destroyed meanwhile.
  if (_actions) _actions->toggleLike(_record, QPointer<QObject>(this));
}

void RecordViewModel::remove() {
  if (_actions) _actions->deleteRecord(_record, QPointer<QObject>(this));
}

void RecordViewModel::toggleCheckItem(const QString& key, int index, bool done) {
  if (_actions) _actions->toggleCheckItem(_record, key, index, done, QPointer<QObject>(this));
}

bool RecordViewModel::openLink() {
  const std::optional<LinkRow> row = linkRow(_record);
  // Evaluated left to right, so a record without a link, or a view without a scope, gives false
  // before any open is tried.
  return row && _scope && openExternalUrl(*_scope, row->url);
}

}  // namespace quarn
