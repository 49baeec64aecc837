#pragma once

#include "shared/models/keyed_list_model.h"

#include <QtQml/qqmlregistration.h>
#include <QQmlParserStatus>

namespace quarn {

class PublishController;
class RootScope;

// One chip of the launch sheet; code -1 is "Don't start".
struct MatterLaunchChip {
  int code = -1;
  QString label;
  bool chosen = false;
  bool operator==(const MatterLaunchChip&) const = default;
};

// The chips of the matter launch sheet: the pickable kinds, then "Don't start", chosen after
// the draft's joinable flag and matter kind, which they follow.
class MatterLaunchModel : public KeyedListModel<MatterLaunchChip>, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
 public:
  enum Role { CodeRole = Qt::UserRole + 1, LabelRole, ChosenRole };
  explicit MatterLaunchModel(QObject* parent = nullptr);
  MatterLaunchModel(RootScope& scope, QObject* parent = nullptr);

  QHash<int, QByteArray> roleNames() const override;
  // Switches the draft's matter on with the kind, or off for -1.
  Q_INVOKABLE void choose(int code);

  void classBegin() override {}
  void componentComplete() override;

 protected:
  QString keyOf(const MatterLaunchChip& chip) const override { return QString::number(chip.code); }
  QVariant roleData(const MatterLaunchChip& chip, int role) const override;

 private:
  void _attach(RootScope& scope);
  void _sync();
  PublishController* _publish = nullptr;
};

}  // namespace quarn
