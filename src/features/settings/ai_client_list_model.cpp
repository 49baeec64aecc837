/*
 * Holds one row per registry client and hands its flags, and the texts derived from them, to
 * views. The constructor fills ids and names with the flags still false; update() later swaps in
 * whole rows by id, and relabel() announces the texts again. subtitle(), action() and
 * actionEnabled() work from a row alone, so nothing derived is stored.
 */
#include "ai_client_list_model.h"

#include "core/bridge/ai_client_registry.h"
#include "l10n/app_localizations.h"

namespace quarn {

AiClientListModel::AiClientListModel(QObject* parent) : QAbstractListModel(parent) {
  for (const AiClient& c : aiClientRegistry()) _rows.append(AiClientRow{c.id, c.name});
}

int AiClientListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(_rows.size());
}

// Detection comes first: a client that is connected but not installed reads Not detected, while
// its action is Disconnect and stays enabled.
QString AiClientListModel::subtitle(const AiClientRow& row) {
  if (!row.installed) return tr2(QStringLiteral("Not detected"), QStringLiteral("没检测到"));
  if (row.connected)
    return tr2(QStringLiteral("Config written · restart it to take effect"),
               QStringLiteral("已写入配置 · 重开它生效"));
  return {};
}

QString AiClientListModel::action(const AiClientRow& row) {
  return row.connected ? tr2(QStringLiteral("Disconnect"), QStringLiteral("断开"))
                       : tr2(QStringLiteral("Connect"), QStringLiteral("接入"));
}

QVariant AiClientListModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
  const AiClientRow& r = _rows.at(index.row());
  switch (role) {
    case ClientIdRole:
      return r.id;
    case Qt::DisplayRole:
    case NameRole:
      return r.name;
    case InstalledRole:
      return r.installed;
    case ConnectedRole:
      return r.connected;
    case SubtitleRole:
      return subtitle(r);
    case CanCopyRole:
      return r.hasEntry;
    case ActionRole:
      return action(r);
    case ActionEnabledRole:
      return actionEnabled(r);
    default:
      return {};
  }
}

QHash<int, QByteArray> AiClientListModel::roleNames() const {
  return {{ClientIdRole, "clientId"},   {NameRole, "name"},
          {InstalledRole, "installed"}, {ConnectedRole, "connected"},
          {SubtitleRole, "subtitle"},   {CanCopyRole, "canCopy"},
          {ActionRole, "action"},       {ActionEnabledRole, "actionEnabled"}};
}

// An unknown id is ignored, as rows are neither added nor removed here. The signal names no roles
// because a changed flag can also alter the subtitle, the action and its enabled state.
void AiClientListModel::update(const AiClientRow& row) {
  for (qsizetype i = 0; i < _rows.size(); ++i) {
    if (_rows[i].id != row.id) continue;
    if (_rows[i] == row) return;
    _rows[i] = row;
    const QModelIndex at = index(int(i));
    Q_EMIT dataChanged(at, at);
    return;
  }
}

void AiClientListModel::relabel() {
  if (_rows.isEmpty()) return;
  Q_EMIT dataChanged(index(0), index(int(_rows.size()) - 1), {SubtitleRole, ActionRole});
}

QVariantMap AiClientListModel::get(int row) const {
  QVariantMap out;
  if (row < 0 || row >= _rows.size()) return out;
  const QHash<int, QByteArray> names = roleNames();
  // The keys come from roleNames(), so a role added there shows up here too; a row out of range
  // gives an empty map.
  for (auto it = names.cbegin(); it != names.cend(); ++it)
    out.insert(QString::fromLatin1(it.value()), data(index(row), it.key()));
  return out;
}

}  // namespace quarn
