/*
 * Presents the draft's attached files as list rows and updates them in place, so a view keeps its
 * delegates. sync does the work in order: remove the ids that are gone, walk the wanted list to
 * insert, move or update, then announce the video flag and the count. Rows are matched by file id
 * alone.
 */
#include "draft_media_model.h"

#include <QSet>
#include <QUrl>

namespace quarn {

namespace {
bool isStored(const QString& url) {
  return url.startsWith(QLatin1String("http"));
}
}  // namespace

int DraftMediaModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(_rows.size());
}

QVariant DraftMediaModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
  const UploadedFile& row = _rows.at(index.row());
  switch (role) {
    case FileIdRole:
      return row.id;
    case UrlRole:
      return row.url;
    case SourceRole:
      // An empty url is passed through, since making a file url of it would give the image element
      // something to load.
      return isStored(row.url) || row.url.isEmpty() ? row.url : QUrl::fromLocalFile(row.url).toString();
    case IsLocalRole:
      return !isStored(row.url);
    case IsVideoRole:
      return _video;
    default:
      return {};
  }
}

QHash<int, QByteArray> DraftMediaModel::roleNames() const {
  return {{FileIdRole, "fileId"},
          {UrlRole, "url"},
          {SourceRole, "source"},
          {IsLocalRole, "isLocal"},
          {IsVideoRole, "isVideo"}};
}

void DraftMediaModel::sync(const PublishAVSetting& media) {
  const int before = int(_rows.size());
  const QList<UploadedFile>& next = media.uploadedList;
  QSet<QString> wanted;
  for (const UploadedFile& f : next) wanted.insert(f.id);

  // From the end backwards, so a removal does not shift the rows still to be checked.
  for (int i = int(_rows.size()) - 1; i >= 0; --i) {
    if (wanted.contains(_rows.at(i).id)) continue;
    beginRemoveRows({}, i, i);
    _rows.removeAt(i);
    endRemoveRows();
  }

  QSet<QString> placed;
  for (int i = 0; i < int(next.size()); ++i) {
    const UploadedFile& want = next.at(i);
    // An id listed twice is shown once.
    if (placed.contains(want.id)) continue;
    placed.insert(want.id);
    // The target row counts the distinct ids placed so far, not i, so a duplicate leaves no gap.
    // Rows before it are already final. With rows a, b, c and wanted c, a: b is removed, c moves
    // from 1 to 0, and a is found at 1.
    const int at = int(placed.size()) - 1;
    int found = -1;
    for (int j = at; j < int(_rows.size()); ++j) {
      if (_rows.at(j).id == want.id) {
        found = j;
        break;
      }
    }
    if (found < 0) {
      beginInsertRows({}, at, at);
      _rows.insert(at, want);
      endInsertRows();
      continue;
    }
    if (found != at) {
      // The search starts at the target row, so a move goes upwards, where the destination row
      // equals the final index.
      beginMoveRows({}, found, found, {}, at);
      _rows.move(found, at);
      endMoveRows();
    }
    if (_rows.at(at).url != want.url) {
      _rows[at].url = want.url;
      // Source and the local flag are derived from the url, so they are announced with it.
      emit dataChanged(index(at), index(at), {UrlRole, SourceRole, IsLocalRole});
    }
  }

  const bool video = media.fileType == FileType::VIDEO;
  if (video != _video) {
    _video = video;
    // The flag belongs to the whole draft, so a change touches every row.
    if (!_rows.isEmpty()) emit dataChanged(index(0), index(int(_rows.size()) - 1), {IsVideoRole});
  }
  // Compares only the sizes before and after: swapping one file for another changes rows but not
  // the count.
  if (int(_rows.size()) != before) emit countChanged();
}

}  // namespace quarn
