#pragma once

#include "shared/models/keyed_list_model.h"

#include <QQmlEngine>
#include <QQmlParserStatus>

namespace quarn {

class RootScope;

// The rows of the space switcher: "My records", then each joined space in display order, with
// the one shown now chosen. It follows the joined list and the watched space while open.
class SpaceSwitchModel : public KeyedListModel, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
 public:
  enum Role { TitleRole = Qt::UserRole + 1, ChosenRole, PersonalRole, AvatarRole, SpaceIdRole };

  explicit SpaceSwitchModel(QObject* parent = nullptr);
  explicit SpaceSwitchModel(RootScope& scope, QObject* parent = nullptr);

  void classBegin() override {}
  void componentComplete() override;

  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : int(_rows.size());
  }
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  // A tap on a row: the personal view (and today's records again), or entering the space.
  // Either way the sheet closes.
  Q_INVOKABLE void choose(int row);
  // The settings button: the sheet closes, then "/setting" opens.
  Q_INVOKABLE void openSettings();
  void _enterSpace(int row);

 Q_SIGNALS:
  void closeRequested();

 private:
  struct Row {
    QString key;
    QString title;
    bool chosen = false;
    bool personal = false;
    QString avatarUrl;
    QString spaceId;
    bool operator==(const Row&) const = default;
  };
  void _bind(RootScope& scope);
  void _rebuild();

  RootScope* _scope = nullptr;
  QList<Row> _rows;
};

}  // namespace quarn
