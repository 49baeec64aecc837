#pragma once

#include "features/editor/domain/space_matter.h"
#include "shared/models/keyed_list_model.h"

#include <QPointer>
#include <QQmlEngine>
#include <QQmlParserStatus>
#include <QVariantList>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

namespace quarn {

class FocusButtonModel;
class RootScope;

struct FocusStartChip {
  QString id;
  QString title;
  bool chosen = false;
  bool operator==(const FocusStartChip&) const = default;
};

// The start sheet: the focus matters offered when it opened, the chosen one (none: a new matter
// is named), the length and the new matter's title. One start at a time: taps while a start runs
// are ignored. `done(ok)` tells the view to close; a failure has shown its toast.
class FocusStartModel : public KeyedListModel<FocusStartChip>, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_PROPERTY(bool creating READ creating NOTIFY changed)
  Q_PROPERTY(QString chosenId READ chosenId NOTIFY changed)
  Q_PROPERTY(int minutes READ minutes WRITE setMinutes NOTIFY changed)
  Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  Q_PROPERTY(QString newChipLabel READ newChipLabel NOTIFY changed)
  Q_PROPERTY(QString buttonLabel READ buttonLabel NOTIFY changed)
  Q_PROPERTY(QVariantList lengths READ lengths CONSTANT)
  // The pill whose sheet this is: a successful start opens its session view while it shows,
  // also when the sheet was closed meanwhile.
  Q_PROPERTY(quarn::FocusButtonModel* pill READ pill WRITE setPill NOTIFY pillChanged)
 public:
  enum Role { IdRole = Qt::UserRole + 1, TitleRole, ChosenRole };
  explicit FocusStartModel(QObject* parent = nullptr);
  explicit FocusStartModel(RootScope& scope, QObject* parent = nullptr);

  void classBegin() override {}
  void componentComplete() override;
  QHash<int, QByteArray> roleNames() const override;

  // Fills the sheet as it opens: creating, or with `preselected` (a matter map, or empty) chosen.
  Q_INVOKABLE void open(bool creating, const QVariantMap& preselected);
  Q_INVOKABLE void choose(const QString& matterId);
  Q_INVOKABLE void chooseNew() { choose(QString()); }
  Q_INVOKABLE void start();

  bool creating() const { return _chosen.id.isEmpty(); }
  QString chosenId() const { return _chosen.id; }
  int minutes() const { return _minutes; }
  void setMinutes(int m);
  QString title() const { return _title; }
  void setTitle(const QString& t);
  bool busy() const { return _busy; }
  QString newChipLabel() const;
  QString buttonLabel() const;
  QVariantList lengths() const { return {15, 25, 45, 60}; }
  FocusButtonModel* pill() const;
  void setPill(FocusButtonModel* pill);

 Q_SIGNALS:
  void changed();
  void done(bool ok);
  void pillChanged();

 protected:
  QString keyOf(const FocusStartChip& row) const override { return row.id; }
  QVariant roleData(const FocusStartChip& row, int role) const override;

 private:
  void _sync();
  QCoro::Task<> _run(bool creating, SpaceMatter matter, QString spaceId, QString title, int minutes);

  RootScope* _scope = nullptr;
  QList<SpaceMatter> _offered;
  SpaceMatter _chosen;
  int _minutes = 25;
  QString _title;
  bool _busy = false;
  QPointer<FocusButtonModel> _pill;
};

}  // namespace quarn
