#pragma once

#include "features/editor/domain/space_matter.h"
#include "shared/models/keyed_list_model.h"

#include <QMetaObject>
#include <QQmlEngine>
#include <QQmlParserStatus>
#include <QVariantList>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

namespace quarn {

class RootScope;

// The focus pill at the end of the group chips: whether it shows (a space whose matters are
// on), its face per phase, and what a tap opens. The view opens the panel or a session view on
// the signals.
class FocusButtonModel : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_PROPERTY(bool shown READ shown NOTIFY changed)
  Q_PROPERTY(QString face READ face NOTIFY changed)
  Q_PROPERTY(QString label READ label NOTIFY changed)
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  Q_PROPERTY(QString spaceId READ spaceId NOTIFY changed)
 public:
  explicit FocusButtonModel(QObject* parent = nullptr);
  explicit FocusButtonModel(RootScope& scope, QObject* parent = nullptr);

  void classBegin() override {}
  void componentComplete() override;

  bool shown() const { return _shown; }
  QString face() const;  // "idle", "running" or "finished"
  QString label() const;
  bool loading() const { return _loading; }
  QString spaceId() const { return _spaceId; }

  // "mm:ss" of a number of seconds; minutes are not capped.
  Q_INVOKABLE static QString _fmt(int seconds);
  // Idle: loads the matters, then asks for the panel if the pill still shows the same space.
  Q_INVOKABLE void tap();
  // A draft that starts a matter of `kind` in the space.
  Q_INVOKABLE void _startComposeWithKind(int kind);
  // After a start or a finish asked for from the pill's views (also when the view that asked is
  // gone): the session view or the finished sheet opens only while the pill still shows.
  void showRunning();
  void showFinished();

 Q_SIGNALS:
  void changed();
  void openMattersPanel();
  void openRunning();
  void openFinished();

 private:
  void _bind(RootScope& scope);
  void _followSpace();
  void _update();
  QCoro::Task<> _loadThenOpen(QString spaceId);
  // The pill shows: its space has matters on, and its item (the model's parent) is visible.
  bool _pillShows() const;

  RootScope* _scope = nullptr;
  QString _spaceId;
  QMetaObject::Connection _capability;
  bool _shown = false;
  bool _loading = false;
};

// One row of the matters panel, display-ready.
struct FocusPanelRow {
  QString id;
  QString kindTag;
  QString title;
  QString subtitle;
  QString presenceText;  // "" when no presence line shows
  bool presenceKind = false;
  QVariantMap matter;
  bool operator==(const FocusPanelRow&) const = default;
};

// The matters panel: the focus state's matters at the moment it is filled (they do not change
// while the panel is open) and the kinds offered under "Start:".
class FocusPanelModel : public KeyedListModel<FocusPanelRow>, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_PROPERTY(QVariantList kinds READ kinds NOTIFY filled)
  Q_PROPERTY(bool empty READ empty NOTIFY filled)
 public:
  enum Role {
    IdRole = Qt::UserRole + 1,
    KindTagRole,
    TitleRole,
    SubtitleRole,
    PresenceRole,
    PresenceKindRole,
    MatterRole
  };
  explicit FocusPanelModel(QObject* parent = nullptr);
  explicit FocusPanelModel(RootScope& scope, QObject* parent = nullptr);

  void classBegin() override {}
  void componentComplete() override;
  QHash<int, QByteArray> roleNames() const override;

  // The kinds of the footer: {code, shortName, presence}.
  QVariantList kinds() const;
  bool empty() const { return items().isEmpty(); }
  void fill();

  // A "Start:" button: a presence kind asks for the start sheet of a new matter; any other kind
  // opens the composer on a draft that starts a matter of that kind.
  Q_INVOKABLE void startKind(int code);

 Q_SIGNALS:
  void filled();
  void startSheetRequested();

 protected:
  QString keyOf(const FocusPanelRow& row) const override { return row.id; }
  QVariant roleData(const FocusPanelRow& row, int role) const override;

 private:
  void _rebuild();

  RootScope* _scope = nullptr;
  QList<SpaceMatter> _matters;
  QMap<QString, int> _counts;
  QMetaObject::Connection _relabel;
};

}  // namespace quarn
