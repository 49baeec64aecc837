#pragma once

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QList>
#include <QString>

namespace quarn {

// One AI client as the connection screen shows it.
struct AiClientRow {
  QString id;
  QString name;
  bool installed = false;
  bool connected = false;
  bool hasEntry = false;  // an entry to write or copy exists (bridge URL or component path)
  bool operator==(const AiClientRow&) const = default;
};

// The registry's AI clients in registry order, one row each, changed in place. The text roles
// are in the active language; relabel() re-sends them after a change of language.
class AiClientListModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by AiConnectPageState")
 public:
  enum Role {
    ClientIdRole = Qt::UserRole + 1,
    NameRole,
    InstalledRole,
    ConnectedRole,
    SubtitleRole,  // "" when installed and not connected
    CanCopyRole,
    ActionRole,  // "Connect" or "Disconnect"
    ActionEnabledRole,
  };

  explicit AiClientListModel(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  const QList<AiClientRow>& rows() const { return _rows; }
  // Replaces the row of the same id; signals only when it changed.
  void update(const AiClientRow& row);
  void relabel();
  Q_INVOKABLE QVariantMap get(int row) const;

  static QString subtitle(const AiClientRow& row);
  static QString action(const AiClientRow& row);
  static bool actionEnabled(const AiClientRow& row) {
    return row.connected || (row.installed && row.hasEntry);
  }

 private:
  QList<AiClientRow> _rows;
};

}  // namespace quarn
