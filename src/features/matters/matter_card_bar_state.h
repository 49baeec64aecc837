#pragma once

#include "features/editor/domain/content_info.h"
#include "features/editor/domain/space_matter.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QQmlParserStatus>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

#include <optional>

namespace quarn {

class RootScope;

// The matter bar of a posted, still joinable record: how many take part, the latest
// contribution and one pill (join, contribute or vote). The joined flag and the local count
// belong to one record id: another id resets both and reloads the flag, and answers for the
// id shown before are dropped.
class MatterCardBarState : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_NAMED_ELEMENT(MatterCardBarModel)
  Q_PROPERTY(QVariant record READ record WRITE setRecord NOTIFY changed)
  Q_PROPERTY(bool shown READ shown NOTIFY changed)
  Q_PROPERTY(QString countText READ countText NOTIFY changed)
  Q_PROPERTY(QString pillText READ pillText NOTIFY changed)
  Q_PROPERTY(QString lastText READ lastText NOTIFY changed)
  Q_PROPERTY(bool joined READ joined NOTIFY changed)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  // The matter for the matter sheet: id, teamId, userId, title, kind, userName,
  // participateCount, createdTime.
  Q_PROPERTY(QVariantMap matter READ matterMap NOTIFY changed)
 public:
  explicit MatterCardBarState(QObject* parent = nullptr);
  MatterCardBarState(RootScope& scope, QObject* parent = nullptr);

  QVariant record() const { return QVariant::fromValue(_record); }
  void setRecord(const QVariant& record);
  void setRecord(const ContentInfo& record);

  bool shown() const { return _record.joinable; }
  QString countText() const;
  QString pillText() const;
  QString lastText() const;
  bool joined() const { return _joined.value_or(false); }
  bool busy() const { return _busy; }
  int count() const { return _localCount.value_or(_record.participateCount); }
  SpaceMatter _matter() const;
  QVariantMap matterMap() const;

  // The pill: nothing while busy; the vote kind opens the matter sheet, otherwise record
  // progress when joined and join when not.
  Q_INVOKABLE void tapPill();
  Q_INVOKABLE void openMatter() { _openMatter(); }

  QCoro::Task<void> _join();
  void _recordProgress();
  void _openMatter();

  void classBegin() override {}
  void componentComplete() override;

 Q_SIGNALS:
  void changed();
  // Asks the view to open the matter sheet for `matter`.
  void openMatterRequested();

 private:
  QCoro::Task<void> _loadJoined();

  RootScope* _scope = nullptr;
  ContentInfo _record;
  std::optional<bool> _joined;
  std::optional<int> _localCount;
  bool _busy = false;
  quint64 _generation = 0;  // raised when the bar shows another record id
  bool _loaded = false;     // the joined flag was asked for the record id shown
};

}  // namespace quarn
