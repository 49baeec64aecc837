/*
 * Holds the editable option texts of a vote draft as list rows and writes them back to the publish
 * controller. _attach seeds the rows once from the draft's block data; from then on the rows lead,
 * and _emit rebuilds the whole "options" field from them. Row ids come from a counter and stay
 * with their input, while option keys follow the current position and can change after a removal.
 */
#include "vote_inline_editor_model.h"

#include "core/state/root_scope.h"
#include "features/editor/presentation/publish_controller.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n_bridge.h"
#include "shared/util/json_reader.h"

#include <QQmlEngine>

namespace quarn {

VoteInlineEditorModel::VoteInlineEditorModel(QObject* parent) : QAbstractListModel(parent) {
  connect(L10nBridge::instance(), &L10nBridge::changed, this, [this] {
    // Placeholders are the only translated role. Before the rows are seeded there is no valid
    // first or last index to announce.
    if (!_inputs.isEmpty()) Q_EMIT dataChanged(index(0), index(int(_inputs.size()) - 1), {PlaceholderRole});
  });
}

VoteInlineEditorModel::VoteInlineEditorModel(RootScope& scope, QObject* parent)
    : VoteInlineEditorModel(parent) {
  _attach(scope);
}

void VoteInlineEditorModel::componentComplete() {
  // The constructor that takes a scope has attached already; attaching again would seed the rows
  // anew and lose edits.
  if (_publish) return;
  if (RootScope* scope = RootScope::of(qmlEngine(this))) _attach(*scope);
}

void VoteInlineEditorModel::_attach(RootScope& scope) {
  _publish = &publishProvider(scope);
  QList<Input> seeded;
  const Json& data = _publish->state().blockSetting.data;
  const Json* options = data.is_object() ? jsonread::find(data, "options") : nullptr;
  // An element that is not an object still takes up a row, with empty text, so later options keep
  // their positions.
  if (options && options->is_array())
    for (const Json& o : *options)
      seeded << Input{_nextId++, o.is_object() ? jsonread::textForm(o, "label") : QString()};
  // More options than inputs can show are cut to the most the editor holds.
  if (seeded.size() > kMax) seeded.resize(kMax);
  while (seeded.size() < kMin) seeded << Input{_nextId++, QString()};
  beginResetModel();
  _inputs = std::move(seeded);
  endResetModel();
  Q_EMIT countChanged();
}

int VoteInlineEditorModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(_inputs.size());
}

QVariant VoteInlineEditorModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
  const Input& input = _inputs.at(index.row());
  switch (role) {
    case IdRole:
      return input.id;
    case Qt::DisplayRole:
    case TextRole:
      return input.text;
    case PlaceholderRole:
      return tr2(QStringLiteral("Option %1"), QStringLiteral("选项 %1")).arg(index.row() + 1);
  }
  return {};
}

QHash<int, QByteArray> VoteInlineEditorModel::roleNames() const {
  return {{IdRole, "inputId"}, {TextRole, "text"}, {PlaceholderRole, "placeholder"}};
}

QStringList VoteInlineEditorModel::texts() const {
  QStringList out;
  for (const Input& i : _inputs) out << i.text;
  return out;
}

void VoteInlineEditorModel::setText(int row, const QString& text) {
  // Returning on equal text keeps a view that echoes the value back from writing the draft again.
  if (row < 0 || row >= _inputs.size() || _inputs.at(row).text == text) return;
  _inputs[row].text = text;
  Q_EMIT dataChanged(index(row), index(row), {TextRole, Qt::DisplayRole});
  _emit();
}

void VoteInlineEditorModel::_add() {
  if (!canAdd()) return;
  const int row = int(_inputs.size());
  beginInsertRows({}, row, row);
  _inputs << Input{_nextId++, QString()};
  endInsertRows();
  Q_EMIT countChanged();
}

void VoteInlineEditorModel::_remove(int row) {
  // Removing row 1 of 3 turns the third input's placeholder from "Option 3" into "Option 2", and
  // its written key from o2 into o1.
  if (!canRemove() || row < 0 || row >= _inputs.size()) return;
  beginRemoveRows({}, row, row);
  _inputs.removeAt(row);
  endRemoveRows();
  // The placeholders after it count from a new place.
  if (row < _inputs.size()) Q_EMIT dataChanged(index(row), index(int(_inputs.size()) - 1), {PlaceholderRole});
  Q_EMIT countChanged();
  _emit();
}

void VoteInlineEditorModel::_emit() {
  if (!_publish) return;
  Json options = Json::array();
  for (int i = 0; i < _inputs.size(); ++i) {
    // Only the written label is trimmed; the row keeps the text as typed. Inputs "Tea", blank and
    // "Milk" are written as o0 and o2.
    const QString label = _inputs.at(i).text.trimmed();
    if (label.isEmpty()) continue;
    Json o = Json::object();
    o["key"] = toStd(QStringLiteral("o") + QString::number(i));
    o["label"] = toStd(label);
    options.push_back(std::move(o));
  }
  _publish->setBlockField(QStringLiteral("options"), std::move(options));
}

}  // namespace quarn
