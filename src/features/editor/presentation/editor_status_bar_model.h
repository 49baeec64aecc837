#pragma once

#include "compose_view_model.h"

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QDateTime>

namespace quarn {

// The status bar under the body: whether it takes room, the goal pill, the visibility and
// whether the user may change it.
class EditorStatusBarModel : public ComposeViewModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool shown READ shown NOTIFY changed)
  Q_PROPERTY(bool goalPillShown READ goalPillShown NOTIFY changed)
  Q_PROPERTY(QString goalText READ goalText NOTIFY changed)
  Q_PROPERTY(QColor goalColor READ goalColor NOTIFY changed)
  Q_PROPERTY(QString visIcon READ visIcon NOTIFY changed)
  Q_PROPERTY(QString visText READ visText NOTIFY changed)
  Q_PROPERTY(bool canChangeVisibility READ canChangeVisibility NOTIFY changed)
  // What `_openGoalPeriod` hands to the goal period sheet.
  Q_PROPERTY(QDateTime goalStart READ goalStart NOTIFY changed)
  Q_PROPERTY(QDateTime goalEnd READ goalEnd NOTIFY changed)
  Q_PROPERTY(QString recordId READ recordId NOTIFY changed)
  Q_PROPERTY(QString authorId READ authorId NOTIFY changed)
  Q_PROPERTY(QString goalSpaceId READ goalSpaceId NOTIFY changed)
 public:
  using ComposeViewModel::ComposeViewModel;

  // "MM.dd" of the time's local day.
  static QString _md(const QDateTime& time);
  // The visibility icon: one for 1, another for 2, a third for every other value.
  static QString _visIcon(int value);

  bool shown() const;
  bool goalPillShown() const;
  QString goalText() const;
  QColor goalColor() const;
  QString visIcon() const;
  QString visText() const;
  bool canChangeVisibility() const;
  QDateTime goalStart() const;
  QDateTime goalEnd() const;
  QString recordId() const;
  QString authorId() const;
  QString goalSpaceId() const { return isTeam() ? spaceId() : QString(); }
};

}  // namespace quarn
