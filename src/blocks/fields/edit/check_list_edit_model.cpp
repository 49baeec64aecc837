/*
 * Fills the rows from the first value it is given and from then on treats its own rows as the
 * truth. Each edit copies the current rows, changes the copy and passes it to _report, which syncs
 * the model and emits the whole list. Row ids come from a counter and serve only to find rows
 * here; the emitted list is encoded from the check items without them.
 */
#include "check_list_edit_model.h"

#include "features/editor/presentation/publish_controller.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace quarn {

CheckListEditModel::CheckListEditModel(QObject* parent) : KeyedListModel<CheckEditItem>(parent) {
  connect(this, &QAbstractItemModel::rowsInserted, this, &CheckListEditModel::countChanged);
  connect(this, &QAbstractItemModel::rowsRemoved, this, &CheckListEditModel::countChanged);
}

void CheckListEditModel::setInitialValue(const QVariant& value) {
  // Later values are ignored, so a binding that hands this model's own edits back cannot rebuild
  // the rows under new ids.
  if (_read) return;
  _read = true;
  _initial = value;
  const Json json = PublishController::jsonFromVariant(value).value_or(Json());
  QList<CheckEditItem> rows;
  for (const CheckItem& item : CheckItem::parseList(json)) rows.append({_nextId(), item});
  sync(rows);
  Q_EMIT initialValueChanged();
}

QList<CheckItem> CheckListEditModel::checkItems() const {
  QList<CheckItem> out;
  for (const CheckEditItem& row : items()) out.append(row.item);
  return out;
}

void CheckListEditModel::add() {
  // A row added before any initial value also closes the reading, otherwise a value set afterwards
  // would replace that row.
  _read = true;
  QList<CheckEditItem> next = items();
  next.append({_nextId(), CheckItem{}});
  _report(std::move(next));
}

void CheckListEditModel::remove(const QString& id) {
  QList<CheckEditItem> next = items();
  const int at = rowOf(id);
  if (at < 0) return;
  next.removeAt(at);
  _report(std::move(next));
}

void CheckListEditModel::toggle(const QString& id) {
  QList<CheckEditItem> next = items();
  const int at = rowOf(id);
  if (at < 0) return;
  next[at].item.done = !next[at].item.done;
  _report(std::move(next));
}

void CheckListEditModel::setText(const QString& id, const QString& text) {
  QList<CheckEditItem> next = items();
  const int at = rowOf(id);
  // Equal text stops here, so an input that echoes its row's text causes no edited signal.
  if (at < 0 || next[at].item.text == text) return;
  next[at].item.text = text;
  _report(std::move(next));
}

void CheckListEditModel::_report(QList<CheckEditItem> next) {
  sync(next);
  const Json list = CheckItem::encodeList(checkItems());
  Q_EMIT edited(QJsonDocument::fromJson(QByteArray::fromStdString(list.dump())).array().toVariantList());
}

QHash<int, QByteArray> CheckListEditModel::roleNames() const {
  return {{IdRole, "itemId"}, {TextRole, "text"}, {DoneRole, "done"}};
}

QVariant CheckListEditModel::roleData(const CheckEditItem& row, int role) const {
  switch (role) {
    case IdRole:
      return row.id;
    case TextRole:
      return row.item.text;
    case DoneRole:
      return row.item.done;
    default:
      return {};
  }
}

}  // namespace quarn
