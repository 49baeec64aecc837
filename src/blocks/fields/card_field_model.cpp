/*
 * Offers the read-only fields of one record's card to views as list rows. A new record, a changed
 * toggleable flag or a change of language leads to rebuild, which has CardRenderer make all rows
 * afresh, syncs them into the list and then signals. Ticking a box alters nothing here: toggle
 * only emits a request, and the rows change once a new record is set.
 */
#include "card_field_model.h"

#include "features/editor/domain/content_info.h"
#include "l10n/l10n_bridge.h"

#include <QVariantMap>

namespace quarn {

CardFieldModel::CardFieldModel(QObject* parent) : KeyedListModel<FieldRowData>(parent) {
  // Rows hold finished texts, so a change of language needs them rebuilt.
  connect(L10nBridge::instance(), &L10nBridge::changed, this, &CardFieldModel::rebuild);
}

// CardComposerModel uses these names as well, so a changed name reaches the views of both models.
QString CardFieldModel::kindName(FieldKind kind) {
  switch (kind) {
    case FieldKind::text:
      return QStringLiteral("text");
    case FieldKind::number:
      return QStringLiteral("number");
    case FieldKind::date:
      return QStringLiteral("date");
    case FieldKind::dateRange:
      return QStringLiteral("dateRange");
    case FieldKind::rating:
      return QStringLiteral("rating");
    case FieldKind::mood:
      return QStringLiteral("mood");
    case FieldKind::select:
      return QStringLiteral("select");
    case FieldKind::multiSelect:
      return QStringLiteral("multiSelect");
    case FieldKind::check:
      return QStringLiteral("check");
  }
  return {};
}

void CardFieldModel::setRecord(const QVariant& record) {
  _record = record;
  rebuild();
}

void CardFieldModel::setToggleable(bool on) {
  if (_toggleable == on) return;
  _toggleable = on;
  rebuild();
}

void CardFieldModel::rebuild() {
  const ContentInfo info = _record.value<ContentInfo>();
  const std::optional<QList<FieldRowData>> built = CardRenderer::fields(info, _toggleable);
  // A card without fields becomes an empty list, which clears the rows of the record before it.
  const QList<FieldRowData> next = built.value_or(QList<FieldRowData>{});
  // Set before the signal, so handlers that read hasFields get the new value.
  _hasFields = built.has_value();

  sync(next);
  Q_EMIT recordChanged();
}

QVariant CardFieldModel::roleData(const FieldRowData& row, int role) const {
  switch (role) {
    case KeyRole:
      return row.key;
    case KindRole:
      return kindName(row.kind);
    case Qt::DisplayRole:
    case LabelRole:
      return row.label;
    case ValueTextRole:
      return row.valueText;
    case LevelRole:
      return row.level;
    case MoodWordRole:
      return CardRenderer::moodWord(row.level);
    case ItemsRole: {
      QVariantList items;
      // Each item becomes a map, since CheckItem has no properties that QML could read.
      for (const CheckItem& item : row.items)
        items << QVariantMap{{QStringLiteral("text"), item.text}, {QStringLiteral("done"), item.done}};
      return items;
    }
    case CheckCountRole:
      return row.checkCount;
    case ShownRole:
      return row.shown;
    case TappableRole:
      return row.tappable;
    case ChipRole:
      return row.chip;
    default:
      return {};
  }
}

QHash<int, QByteArray> CardFieldModel::roleNames() const {
  return {
      {KeyRole, "key"},     {KindRole, "kind"},         {LabelRole, "label"}, {ValueTextRole, "valueText"},
      {LevelRole, "level"}, {MoodWordRole, "moodWord"}, {ItemsRole, "items"}, {CheckCountRole, "checkCount"},
      {ShownRole, "shown"}, {TappableRole, "tappable"}, {ChipRole, "chip"}};
}

void CardFieldModel::toggle(int row, int item) {
  // Ignores a row or item out of range, and rows that take no taps.
  if (row < 0 || row >= items().size()) return;
  const FieldRowData& r = items()[row];
  if (!r.tappable || item < 0 || item >= r.items.size()) return;
  Q_EMIT toggleRequested(r.key, item, !r.items[item].done);
}

}  // namespace quarn
