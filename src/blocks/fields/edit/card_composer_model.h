#pragma once

#include "blocks/card_definition.h"
#include "shared/models/keyed_list_model.h"
#include "shared/util/json_reader.h"

#include <QtQml/qqmlregistration.h>
#include <QQmlParserStatus>
#include <QVariant>

namespace quarn {

// One field of the card form, ready for its editor.
struct FieldEditRow {
  QString key;
  QString kind;    // "text", "number", ... (CardFieldModel::kindName)
  QString editor;  // "TextFieldEdit", ... (EditField)
  QString label;
  QString unit;
  QString hint;          // text fields: "Fill in " + label
  QString valueText;     // BlockValue.text of the value
  QString numberText;    // the number's text form, "" when none
  int level = 0;         // rating and mood, 0..5
  QString dateText;      // "yyyy-MM-dd", "" when none
  QVariantList options;  // [{value, label, selected}]
  QStringList chosen;    // multiSelect
  QVariant value;        // the raw value, for the editors that read it once

  bool operator==(const FieldEditRow&) const = default;
};

// The form of one card (CardComposer): one row per field of the card type, keyed by field key
// and changed in place when the card data changes, so each editor keeps its delegate, focus
// and caret while the form follows the draft.
class CardComposerModel : public KeyedListModel<FieldEditRow>, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_PROPERTY(int blockType READ blockType WRITE setBlockType NOTIFY blockTypeChanged)
  Q_PROPERTY(QVariantMap values READ values WRITE setValues NOTIFY valuesChanged)
  Q_PROPERTY(int count READ count NOTIFY countChanged)
 public:
  enum Role {
    KeyRole = Qt::UserRole + 1,
    KindRole,
    EditorRole,
    LabelRole,
    UnitRole,
    HintRole,
    ValueTextRole,
    NumberTextRole,
    LevelRole,
    DateTextRole,
    OptionsRole,
    ChosenRole,
    ValueRole,
  };

  explicit CardComposerModel(QObject* parent = nullptr);

  // From QML the rows are first built once both the type and the values are set, so that an
  // editor that reads its value once never sees a placeholder.
  void classBegin() override { _complete = false; }
  void componentComplete() override;

  int blockType() const { return _type; }
  void setBlockType(int type);
  QVariantMap values() const { return _values; }
  void setValues(const QVariantMap& values);
  int count() const { return rowCount(); }

  // Rows for `type` over the card data `data`.
  static QList<FieldEditRow> rowsFor(int type, const Json& data);
  static FieldEditRow rowFor(const FieldSpec& spec, const Json& value);

  QHash<int, QByteArray> roleNames() const override;

  // Texts again (a change of language).
  Q_INVOKABLE void rebuild();

 Q_SIGNALS:
  void blockTypeChanged();
  void valuesChanged();
  void countChanged();

 protected:
  QString keyOf(const FieldEditRow& row) const override { return row.key; }
  QVariant roleData(const FieldEditRow& row, int role) const override;

 private:
  int _type = 0;
  QVariantMap _values;
  bool _complete = true;
};

}  // namespace quarn
