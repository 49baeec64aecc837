#include "ai_footprint_model.h"

#include "features/editor/domain/content_info.h"
#include "l10n/l10n_bridge.h"

namespace quarn {

AiFootprintModel::AiFootprintModel(QObject* parent) : QAbstractListModel(parent) {
  connect(L10nBridge::instance(), &L10nBridge::changed, this, &AiFootprintModel::rebuild);
}

void AiFootprintModel::setRecord(const QVariant& record) {
  _record = record;
  rebuild();
}

void AiFootprintModel::rebuild() {
  AiFootprintCard next = AiFootprintCard::build(_record.value<ContentInfo>().blockData);
  bool sameKeys = next.blocks.size() == _card.blocks.size();
  for (int i = 0; sameKeys && i < next.blocks.size(); ++i)
    sameKeys = next.blocks[i].project == _card.blocks[i].project;
  if (sameKeys) {
    const QList<AiFootprintCard::Block> before = _card.blocks;
    _card = next;
    for (int i = 0; i < next.blocks.size(); ++i)
      if (!(before[i] == next.blocks[i])) Q_EMIT dataChanged(index(i), index(i));
  } else {
    if (!_card.blocks.isEmpty()) {
      beginRemoveRows({}, 0, int(_card.blocks.size()) - 1);
      _card.blocks.clear();
      endRemoveRows();
    }
    const QList<AiFootprintCard::Block> blocks = next.blocks;
    next.blocks.clear();
    _card = next;
    if (!blocks.isEmpty()) {
      beginInsertRows({}, 0, int(blocks.size()) - 1);
      _card.blocks = blocks;
      endInsertRows();
    }
  }
  Q_EMIT changed();
}

int AiFootprintModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(_card.blocks.size());
}

QVariant AiFootprintModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
  const AiFootprintCard::Block& b = _card.blocks[index.row()];
  switch (role) {
    case Qt::DisplayRole:
    case ProjectRole:
      return b.project;
    case DurationRole:
      return b.duration;
    case LinesRole:
      return b.lines;
    case CommitLinesRole:
      return b.commitLines;
    case FilesLineRole:
      return b.filesLine;
    default:
      return {};
  }
}

QHash<int, QByteArray> AiFootprintModel::roleNames() const {
  return {{ProjectRole, "project"},
          {DurationRole, "duration"},
          {LinesRole, "lines"},
          {CommitLinesRole, "commitLines"},
          {FilesLineRole, "filesLine"}};
}

}  // namespace quarn
