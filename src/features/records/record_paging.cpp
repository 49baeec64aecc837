/*
 * Looks up records and their authors by row in a model that names a "record" role, whatever number
 * the model gives it. A missing model, a missing role or a row outside the list ends in an invalid
 * value, an empty id or -1.
 */
#include "record_paging.h"

#include "features/editor/domain/content_info.h"

namespace quarn {

namespace {

int recordRole(QAbstractItemModel* model) {
  return model ? model->roleNames().key("record", -1) : -1;
}

}  // namespace

QVariant RecordPaging::recordAt(QAbstractItemModel* model, int index) {
  const int role = recordRole(model);
  // The role is tested first: it is -1 for a null model, so the model is not touched then.
  if (role < 0 || index < 0 || index >= model->rowCount()) return {};
  return model->data(model->index(index, 0), role);
}

QString RecordPaging::authorAt(QAbstractItemModel* model, int index) {
  const QVariant record = recordAt(model, index);
  return record.isValid() ? record.value<ContentInfo>().userId : QString();
}

int RecordPaging::indexOfAuthor(QAbstractItemModel* model, const QString& userId) {
  const int rows = model ? model->rowCount() : 0;
  for (int i = 0; i < rows; ++i)
    if (authorAt(model, i) == userId) return i;
  return -1;
}

QString RecordPaging::selectionFor(QAbstractItemModel* model, int index, const QString& selectedUserId) {
  const QString author = authorAt(model, index);
  // Choosing the selected author again clears the selection: with "a" selected, a page by "a"
  // gives "" and one by "b" gives "b".
  return author == selectedUserId ? QString() : author;
}

}  // namespace quarn
