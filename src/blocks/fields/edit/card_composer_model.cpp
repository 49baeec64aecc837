/*
 * Supplies the rows of a card's edit form from a card code and a map of values. The setters store
 * their input and call rebuild, which does nothing until componentComplete has run; from then on
 * each change makes all rows anew through rowsFor and rowFor and syncs them into the list. Data
 * flows one way: the rows are derived from the values, and nothing here writes edits back.
 */
#include "card_composer_model.h"

#include "blocks/card_registry.h"
#include "blocks/fields/block_value.h"
#include "blocks/fields/card_field_model.h"
#include "features/editor/presentation/publish_controller.h"
#include "field_edit_rules.h"
#include "l10n/app_localizations.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace quarn {

CardComposerModel::CardComposerModel(QObject* parent) : KeyedListModel<FieldEditRow>(parent) {
  connect(this, &QAbstractItemModel::rowsInserted, this, &CardComposerModel::countChanged);
  connect(this, &QAbstractItemModel::rowsRemoved, this, &CardComposerModel::countChanged);
}

void CardComposerModel::setBlockType(int type) {
  // Setting an equal value stops here, which also keeps a two-way binding from looping; setValues
  // does the same.
  if (_type == type) return;
  _type = type;
  rebuild();
  Q_EMIT blockTypeChanged();
}

void CardComposerModel::setValues(const QVariantMap& values) {
  if (_values == values) return;
  _values = values;
  rebuild();
  Q_EMIT valuesChanged();
}

void CardComposerModel::componentComplete() {
  _complete = true;
  rebuild();
}

void CardComposerModel::rebuild() {
  // While QML creates the component, type and values may arrive in either order; waiting makes one
  // build from both instead of one from a half-set state.
  if (!_complete) return;
  // Values that cannot be converted count as an empty object, so the form shows blank fields.
  const Json data = PublishController::jsonFromVariant(_values).value_or(Json::object());
  sync(rowsFor(_type, data));
}

QList<FieldEditRow> CardComposerModel::rowsFor(int type, const Json& data) {
  QList<FieldEditRow> rows;
  if (!blocktype::isCode(type)) return rows;
  const CardSpec card = CardRegistry::of(blocktype::fromCode(type));
  for (const FieldSpec& spec : card.fields) {
    // A field without a stored value still gets its row, with a null value, because the form has
    // to offer it for filling in.
    const Json* value = data.is_object() ? jsonread::find(data, spec.key.toUtf8().constData()) : nullptr;
    rows.append(rowFor(spec, value ? *value : Json()));
  }
  return rows;
}

// Fills each form of the value whatever the field's kind, leaving the view to read the one its
// editor needs. A rating of 3 thus also has "3" as value and number text, and even a date text
// close to the epoch.
FieldEditRow CardComposerModel::rowFor(const FieldSpec& spec, const Json& value) {
  FieldEditRow row;
  row.key = spec.key;
  row.kind = CardFieldModel::kindName(spec.kind);
  row.editor = FieldEditRules::editorFor(spec.kind);
  row.label = spec.label;
  row.unit = spec.unit.value_or(QString());
  row.hint = tr2(QStringLiteral("Fill in ") + spec.label, QStringLiteral("填写") + spec.label);
  row.valueText = BlockValue::text(value);
  // Stays empty when the value is no number, while valueText keeps what was stored.
  if (const std::optional<double> n = BlockValue::number(value)) row.numberText = BlockValue::numberText(*n);
  row.level = BlockValue::roundedClamped(value, 0, 5);
  if (const std::optional<QDateTime> d = BlockValue::date(value))
    row.dateText = d->toLocalTime().date().toString(QStringLiteral("yyyy-MM-dd"));
  if (value.is_array())
    for (const Json& item : value) {
      const QString t = BlockValue::text(item);
      row.chosen.append(t);
    }
  for (const FieldOption& option : spec.options) {
    // A multi-select looks the option up among the chosen texts; other kinds compare it with the
    // single value. A chosen text that matches no option stays in chosen but marks nothing.
    const bool selected = spec.kind == FieldKind::multiSelect ? row.chosen.contains(option.value)
                                                              : option.value == row.valueText;
    row.options.append(QVariantMap{{QStringLiteral("value"), option.value},
                                   {QStringLiteral("label"), option.label},
                                   {QStringLiteral("selected"), selected}});
  }
  // Wrapped in a one-element array because a JSON document in Qt has an array or object as its
  // root, while the value may be a bare number or text. For null, row.value is left unset.
  if (!value.is_null())
    row.value = QJsonDocument::fromJson(QByteArray::fromStdString(Json::array({value}).dump()))
                    .array()
                    .at(0)
                    .toVariant();
  return row;
}

QHash<int, QByteArray> CardComposerModel::roleNames() const {
  return {{KeyRole, "key"},
          {KindRole, "kind"},
          {EditorRole, "editor"},
          {LabelRole, "label"},
          {UnitRole, "unit"},
          {HintRole, "hint"},
          {ValueTextRole, "valueText"},
          {NumberTextRole, "numberText"},
          {LevelRole, "level"},
          {DateTextRole, "dateText"},
          {OptionsRole, "options"},
          {ChosenRole, "chosen"},
          {ValueRole, "value"}};
}

QVariant CardComposerModel::roleData(const FieldEditRow& row, int role) const {
  switch (role) {
    case KeyRole:
      return row.key;
    case KindRole:
      return row.kind;
    case EditorRole:
      return row.editor;
    case LabelRole:
      return row.label;
    case UnitRole:
      return row.unit;
    case HintRole:
      return row.hint;
    case ValueTextRole:
      return row.valueText;
    case NumberTextRole:
      return row.numberText;
    case LevelRole:
      return row.level;
    case DateTextRole:
      return row.dateText;
    case OptionsRole:
      return row.options;
    case ChosenRole:
      return row.chosen;
    case ValueRole:
      return row.value;
    default:
      return {};
  }
}

}  // namespace quarn
