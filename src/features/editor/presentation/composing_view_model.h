#pragma once

#include "composing_rules.h"

#include <QtQml/qqmlregistration.h>
#include <QDateTime>
#include <QJSValue>
#include <QObject>
#include <QQmlParserStatus>
#include <QStringList>
#include <QVariantMap>

#include <QQuickItem>

namespace quarn {

class RootScope;

// What the composing view shows of the draft, ready to display, and one call per control:
// the goal line, the shared-matter line, the card section and the media.
class ComposingViewModel : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_PROPERTY(bool goalVisible READ goalVisible NOTIFY changed)
  Q_PROPERTY(QString goalText READ goalText NOTIFY changed)
  // "none", "linked", "start"
  Q_PROPERTY(QString matterMode READ matterMode NOTIFY changed)
  Q_PROPERTY(QString matterText READ matterText NOTIFY changed)
  // "none", "deadline", "streak"
  Q_PROPERTY(QString matterControl READ matterControl NOTIFY changed)
  Q_PROPERTY(QString matterControlText READ matterControlText NOTIFY changed)
  Q_PROPERTY(QStringList streakChoices READ streakChoices NOTIFY changed)
  Q_PROPERTY(int blockType READ blockType NOTIFY changed)
  Q_PROPERTY(QString blockLabel READ blockLabel NOTIFY changed)
  Q_PROPERTY(QString blockIcon READ blockIcon NOTIFY changed)
  // "", "vote", "footprint", "fields"
  Q_PROPERTY(QString blockEditor READ blockEditor NOTIFY changed)
  Q_PROPERTY(QVariantMap blockValues READ blockValues NOTIFY blockValuesChanged)
  // Changes whenever the card is set anew: the card's editor is then built afresh.
  Q_PROPERTY(int blockForm READ blockForm NOTIFY blockFormChanged)
  // "none", "grid", "video", "audio"
  Q_PROPERTY(QString mediaMode READ mediaMode NOTIFY changed)
  Q_PROPERTY(QStringList addresses READ addresses NOTIFY changed)
  Q_PROPERTY(bool canEdit READ canEdit NOTIFY changed)
 public:
  explicit ComposingViewModel(QObject* parent = nullptr);
  explicit ComposingViewModel(RootScope& scope, QObject* parent = nullptr);

  void classBegin() override {}
  void componentComplete() override;

  bool goalVisible() const { return _goalVisible; }
  QString goalText() const { return _goalText; }
  QString matterMode() const;
  QString matterText() const { return _matter.text; }
  QString matterControl() const;
  QString matterControlText() const { return _matter.controlText; }
  QStringList streakChoices() const;
  int blockType() const { return _blockType; }
  QString blockLabel() const { return _blockLabel; }
  QString blockIcon() const { return _blockIcon; }
  QString blockEditor() const;
  QVariantMap blockValues() const { return _blockValues; }
  int blockForm() const { return _blockForm; }
  QString mediaMode() const { return _mediaMode; }
  QStringList addresses() const { return _addresses; }
  bool canEdit() const { return _canEdit; }

  // The goal line's close icon.
  Q_INVOKABLE void closeGoal();
  // The linked matter's close icon.
  Q_INVOKABLE void unlinkMatter();
  // The matter-start line's close icon.
  Q_INVOKABLE void closeMatter();
  // A choice of the stretch menu (`_pickStreakPeriod`): 7, 21 or 30 days.
  Q_INVOKABLE void chooseStreak(int days);
  // `_pickMatterDeadline`: opens the date picker; the promise resolves with the picked day (a
  // JavaScript Date) or null, to be handed to deadlinePicked with the generation taken before.
  Q_INVOKABLE QJSValue pickMatterDeadline(QQuickItem* context);
  Q_INVOKABLE int draftGeneration() const;
  // {first, initial, last} as "yyyy-MM-dd".
  Q_INVOKABLE QVariantMap deadlineRange() const;
  // A day picked for the deadline: 23:59:59 local of that day, unless the draft is another one
  // by now or the day lies outside the picker's range.
  Q_INVOKABLE void deadlinePicked(const QDateTime& day, int generation);
  Q_INVOKABLE void clearBlock();
  Q_INVOKABLE void setField(const QString& key, const QVariant& value);
  // Deletes thumbnail `index` by its id, when it is still in the list.
  Q_INVOKABLE void deleteMedia(int index);
  // Texts again (a change of language).
  Q_INVOKABLE void refresh();

 Q_SIGNALS:
  void changed();
  void blockValuesChanged();
  void blockFormChanged();

 private:
  DayRange _deadlineRange() const;
  void _bind(RootScope& scope);
  void _sync();

  RootScope* _scope = nullptr;
  bool _goalVisible = false;
  QString _goalText;
  composing::MatterLine _matter;
  int _blockType = 0;
  QString _blockLabel;
  QString _blockIcon;
  QVariantMap _blockValues;
  int _blockForm = -1;
  QString _mediaMode = QStringLiteral("none");
  QStringList _addresses;
  QStringList _ids;
  bool _canEdit = true;
};

}  // namespace quarn
