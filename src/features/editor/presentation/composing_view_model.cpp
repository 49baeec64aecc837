/*
 * Mirrors the draft into plain values for the composing view and sends the view's edits back. Each
 * publish notification runs _sync, which recomputes the cached values and then emits the signals
 * in a fixed order. The calls for single controls do not touch the cache: they write to the
 * publish controller, and the result returns through the same watch. Before a scope is bound those
 * calls do nothing.
 */
#include "composing_view_model.h"

#include "blocks/card_registry.h"
#include "blocks/fields/block_value.h"
#include "core/platform/clock.h"
#include "core/state/root_scope.h"
#include "features/records/record_view_rules.h"
#include "l10n/l10n_bridge.h"
#include "publish_controller.h"
#include "shared/widgets/shared_views.h"

#include <QQmlEngine>
#include <QQuickItem>

namespace quarn {

ComposingViewModel::ComposingViewModel(QObject* parent) : QObject(parent) {}

ComposingViewModel::ComposingViewModel(RootScope& scope, QObject* parent) : QObject(parent) {
  _bind(scope);
}

void ComposingViewModel::componentComplete() {
  if (RootScope* scope = RootScope::of(qmlEngine(this))) _bind(*scope);
}

void ComposingViewModel::_bind(RootScope& scope) {
  // Binding twice would subscribe twice, so the scope from the constructor or the first
  // componentComplete stays.
  if (_scope) return;
  _scope = &scope;
  publishProvider(scope).watch(this, [this](const PublishState&) { _sync(); });
  connect(L10nBridge::instance(), &L10nBridge::changed, this, &ComposingViewModel::refresh);
  _sync();
}

void ComposingViewModel::refresh() {
  _sync();
  Q_EMIT changed();
}

void ComposingViewModel::_sync() {
  if (!_scope) return;
  const PublishState& draft = publishProvider(*_scope).state();
  const QDateTime now = _scope->platform().clock->now();
  _goalVisible = draft.okrSetting.isUse;
  _goalText = _goalVisible ? composing::goalLineText(draft.okrSetting) : QString();
  // Computed against the clock at this moment. The line does not follow the passing of time by
  // itself, only the next sync renews it.
  _matter = composing::matterLine(draft, now);
  _blockType = draft.blockSetting.type;
  // Code 0 means no card, so label and icon are emptied instead of looked up in the registry.
  if (_blockType != 0) {
    const BlockType type = blocktype::fromCode(_blockType);
    _blockLabel = CardRegistry::of(type).label;
    _blockIcon = recordview::cardTypeIcon(type);
  } else {
    _blockLabel.clear();
    _blockIcon.clear();
  }
  const QVariantMap values = publishProvider(*_scope).blockData();
  const PublishAVSetting& media = draft.aVSetting;
  // An empty list comes first, so a draft without files reads none whatever its file type says.
  if (media.uploadedList.isEmpty())
    _mediaMode = QStringLiteral("none");
  else if (media.isVideoMode())
    _mediaMode = QStringLiteral("video");
  else if (media.isAudioMode())
    _mediaMode = QStringLiteral("audio");
  else
    _mediaMode = QStringLiteral("grid");
  // Both lists are rebuilt together from the same files, so an index into addresses names the same
  // file in _ids. deleteMedia depends on that.
  _addresses.clear();
  _ids.clear();
  for (const UploadedFile& f : media.uploadedList) {
    _addresses.append(f.url);
    _ids.append(f.id);
  }
  _canEdit = draft.isCanEdit;
  // The values first: a card editor created on `changed` reads them at once.
  const bool valuesChanged = values != _blockValues;
  // Stored before any signal goes out, and announced only on a real difference, so an unrelated
  // draft change does not make the card's fields read their values again.
  _blockValues = values;
  if (valuesChanged) Q_EMIT blockValuesChanged();
  const int form = publishProvider(*_scope).cardGeneration();
  const bool formChanged = form != _blockForm;
  // Updated before changed is emitted, while its own signal comes last. A form rebuilt on
  // blockFormChanged therefore finds the type, label and values of the new card in place.
  _blockForm = form;
  Q_EMIT changed();
  if (formChanged) Q_EMIT blockFormChanged();
}

QString ComposingViewModel::matterMode() const {
  switch (_matter.mode) {
    case composing::MatterLine::Mode::linked:
      return QStringLiteral("linked");
    case composing::MatterLine::Mode::start:
      return QStringLiteral("start");
    default:
      return QStringLiteral("none");
  }
}

QString ComposingViewModel::matterControl() const {
  switch (_matter.control) {
    case composing::MatterLine::Control::deadline:
      return QStringLiteral("deadline");
    case composing::MatterLine::Control::streak:
      return QStringLiteral("streak");
    default:
      return QStringLiteral("none");
  }
}

QStringList ComposingViewModel::streakChoices() const {
  return {composing::streakText(7), composing::streakText(21), composing::streakText(30)};
}

// Votes and footprints have editors of their own. Any other card uses the general field editor,
// and no card gives an empty name.
QString ComposingViewModel::blockEditor() const {
  if (_blockType == 0) return {};
  if (_blockType == blocktype::code(BlockType::vote)) return QStringLiteral("vote");
  if (_blockType == blocktype::code(BlockType::aiFootprint)) return QStringLiteral("footprint");
  return QStringLiteral("fields");
}

void ComposingViewModel::closeGoal() {
  if (_scope) publishProvider(*_scope).setOkrSetting({.isUse = false});
}

void ComposingViewModel::unlinkMatter() {
  if (_scope) publishProvider(*_scope).setMatter(QString(), QString());
}

void ComposingViewModel::closeMatter() {
  if (_scope) publishProvider(*_scope).setJoinable(false);
}

void ComposingViewModel::chooseStreak(int days) {
  // Only the three lengths of the menu are accepted, so a stray number from QML cannot become a
  // deadline.
  if (!_scope || (days != 7 && days != 21 && days != 30)) return;
  publishProvider(*_scope).setMatterDeadline(
      composing::streakDeadline(days, _scope->platform().clock->now()));
}

QVariantMap ComposingViewModel::deadlineRange() const {
  if (!_scope) return {};
  return _deadlineRange().toVariantMap();
}

// Uses the scope unchecked, so callers test it first. The range is built anew on each call and
// moves with the date.
DayRange ComposingViewModel::_deadlineRange() const {
  return composing::deadlineRange(publishProvider(*_scope).state().matterDeadline,
                                  _scope->platform().clock->now());
}

QJSValue ComposingViewModel::pickMatterDeadline(QQuickItem* context) {
  // Without a scope the caller gets undefined and not a promise.
  if (!_scope) return QJSValue(QJSValue::UndefinedValue);
  return SharedViews::showCleanDatePicker(context, _deadlineRange());
}

int ComposingViewModel::draftGeneration() const {
  return _scope ? publishProvider(*_scope).draftGeneration() : 0;
}

void ComposingViewModel::deadlinePicked(const QDateTime& day, int generation) {
  // The picker answers later, when the draft may have been replaced. A generation taken before it
  // opened then no longer matches, and the day is dropped instead of landing in the new draft.
  if (!_scope || !day.isValid() || generation != draftGeneration()) return;
  const QDate local = day.toLocalTime().date();
  // Checked against the range as it is now: if midnight passed while the picker was open, the day
  // before is no longer accepted.
  if (!_deadlineRange().contains(local)) return;
  publishProvider(*_scope).setMatterDeadline(composing::deadlineOf(local));
}

void ComposingViewModel::clearBlock() {
  if (_scope) publishProvider(*_scope).clearBlock();
}

void ComposingViewModel::setField(const QString& key, const QVariant& value) {
  if (!_scope) return;
  PublishController& draft = publishProvider(*_scope);
  // A checklist arrives from QML as maps with sorted keys: stored in its canonical form.
  const CardSpec card = CardRegistry::of(blocktype::fromCode(draft.state().blockSetting.type));
  // Looks for a checklist field with this key. Keys of other kinds, and keys the card does not
  // declare, fall through to setBlockValue unchanged.
  for (const FieldSpec& spec : card.fields) {
    if (spec.key != key || spec.kind != FieldKind::check) continue;
    bool tooDeep = false;
    const std::optional<Json> list = PublishController::jsonFromVariant(value, &tooDeep);
    // A value nested too deeply is dropped and the stored list stays as it was. A value that gives
    // no JSON is parsed as a null one.
    if (!tooDeep)
      draft.setBlockField(key, CheckItem::encodeList(CheckItem::parseList(list.value_or(Json()))));
    return;
  }
  draft.setBlockValue(key, value);
}

void ComposingViewModel::deleteMedia(int index) {
  // The index comes from the last sync, so it is checked and turned into an id here, and the
  // deletion goes by id instead of position.
  if (!_scope || index < 0 || index >= _ids.size()) return;
  publishProvider(*_scope).deleteAudioVideo({_ids.at(index)});
}

}  // namespace quarn
