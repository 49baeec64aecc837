#pragma once

#include "shared/models/keyed_list_model.h"

#include <QQmlEngine>
#include <QQmlParserStatus>

namespace quarn {

class RootScope;

struct SpaceSwitchRow {
  QString key;
  QString title;
  bool chosen = false;
  bool personal = false;
  QString avatarUrl;
  QString spaceId;
  bool operator==(const SpaceSwitchRow&) const = default;
};

// The rows of the space switcher: "My records", then each joined space in display order, with
// the one shown now chosen. It follows the joined list and the watched space while open.
class SpaceSwitchModel : public KeyedListModel<SpaceSwitchRow>, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
 public:
  enum Role { TitleRole = Qt::UserRole + 1, ChosenRole, PersonalRole, AvatarRole, SpaceIdRole };

  explicit SpaceSwitchModel(QObject* parent = nullptr);
  explicit SpaceSwitchModel(RootScope& scope, QObject* parent = nullptr);

  void classBegin() override {}
  void componentComplete() override;

  QHash<int, QByteArray> roleNames() const override;

  // A tap on a row: the personal view (and today's records again), or entering the space.
  // Either way the sheet closes.
  Q_INVOKABLE void choose(int row);
  // The settings button: the sheet closes, then "/setting" opens.
  Q_INVOKABLE void openSettings();
  void _enterSpace(int row);

 Q_SIGNALS:
  void closeRequested();

 protected:
  QString keyOf(const SpaceSwitchRow& row) const override { return row.key; }
  QVariant roleData(const SpaceSwitchRow& row, int role) const override;

 private:
  void _bind(RootScope& scope);
  void _rebuild();

  RootScope* _scope = nullptr;
};

}  // namespace quarn
