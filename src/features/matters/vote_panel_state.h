#pragma once

#include "features/editor/domain/content_info.h"
#include "features/editor/domain/vote_tally.h"
#include "shared/models/keyed_list_model.h"

#include <QtQml/qqmlregistration.h>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>

#include <qcoro/qcorotask.h>

#include <optional>

namespace quarn {

class RootScope;

// One option of a vote card as the panel reads it.
struct VoteOpt {
  QString key;
  QString label;
  bool operator==(const VoteOpt&) const = default;
};

// One option row, display-ready.
struct VoteRow {
  QString key;
  QString label;
  bool mine = false;
  bool winner = false;
  QString percentText;  // "" while nobody voted
  double share = 0;     // 0..1, the bar's fill
  bool operator==(const VoteRow&) const = default;
};

class VoteRowListModel : public KeyedListModel<VoteRow> {
  Q_OBJECT
 public:
  enum Role { KeyRole = Qt::UserRole + 1, LabelRole, MineRole, WinnerRole, PercentRole, ShareRole };
  using KeyedListModel::KeyedListModel;
  QHash<int, QByteArray> roleNames() const override;

 protected:
  QString keyOf(const VoteRow& row) const override { return row.key; }
  QVariant roleData(const VoteRow& row, int role) const override;
};

// The vote panel of a vote record: its options with counts, shares and bars, the viewer's own
// choice and the winners, a vote on a tap, and the footer. The options and the initial tally are
// taken once, when the panel starts; after that the tally changes only by the panel's own fetch
// after a vote. A panel given a record with another id starts afresh (the walls key it by id).
class VotePanelState : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_NAMED_ELEMENT(VotePanelModel)
  // The walls set the record (id, space id, card data and its tally); the matter sheet sets
  // only the ids.
  Q_PROPERTY(QVariant record READ record WRITE setRecord NOTIFY inputChanged)
  Q_PROPERTY(QString contentId READ contentId WRITE setContentId NOTIFY inputChanged)
  Q_PROPERTY(QString teamId READ teamId WRITE setTeamId NOTIFY inputChanged)
  Q_PROPERTY(QString viewKey READ viewKey NOTIFY inputChanged)
  Q_PROPERTY(QAbstractItemModel* rows READ rows CONSTANT)
  Q_PROPERTY(bool hasOptions READ hasOptions NOTIFY changed)
  Q_PROPERTY(bool hasTally READ hasTally NOTIFY changed)
  Q_PROPERTY(bool closed READ closed NOTIFY changed)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  Q_PROPERTY(QString participatedText READ participatedText NOTIFY changed)
  Q_PROPERTY(QString footerText READ footerText NOTIFY changed)
  Q_PROPERTY(bool footerClosed READ footerClosed NOTIFY changed)
 public:
  explicit VotePanelState(QObject* parent = nullptr);
  // Outside QML (tests): the scope is given; call start() after setting the inputs.
  VotePanelState(RootScope& scope, QObject* parent = nullptr);

  // A tally from a record; none when the record carries no vote counts.
  static std::optional<VoteTally> tallyFromInfo(const ContentInfo& record, const QDateTime& now);
  // The options of a card's "options" value; malformed elements are skipped.
  static QList<VoteOpt> _parseOptions(const Json& value);
  // The closing status; "" when there is none to show.
  static QString _footer(const QList<VoteOpt>& options, const VoteTally& tally, const QDateTime& now);
  // round(100 × count / total), half away from zero; 0 when total < 1.
  static int sharePercent(qint64 count, qint64 total);
  // The winners of a closed tally that name an option.
  static QStringList resolvedWinners(const QList<VoteOpt>& options, const VoteTally& tally);

  QVariant record() const { return _record ? QVariant::fromValue(*_record) : QVariant(); }
  void setRecord(const QVariant& record);
  void setRecord(const ContentInfo& record);
  QString contentId() const { return _contentId; }
  void setContentId(const QString& id);
  QString teamId() const { return _teamId; }
  void setTeamId(const QString& id);
  void setBlockData(const Json& data);
  void setInitialTally(std::optional<VoteTally> tally);
  QString viewKey() const { return QStringLiteral("vote_") + _contentId; }

  QAbstractItemModel* rows() { return &_rows; }
  const QList<VoteOpt>& options() const { return _options; }
  const std::optional<VoteTally>& tally() const { return _tally; }
  bool hasOptions() const { return !_options.isEmpty(); }
  bool hasTally() const { return _tally.has_value(); }
  bool closed() const { return _tally && _tally->closed; }
  bool busy() const { return _busy; }
  QString participatedText() const;
  QString footerText() const;
  bool footerClosed() const { return closed(); }

  // Takes the inputs and loads what is missing; runs once per content id.
  void start();
  // A tap on an option row.
  Q_INVOKABLE void vote(const QString& key);
  QCoro::Task<void> _vote(QString key);

  void classBegin() override {}
  void componentComplete() override;

 Q_SIGNALS:
  void inputChanged();
  void changed();

 private:
  QCoro::Task<void> _load();
  QCoro::Task<void> _loadOptions(quint64 generation);
  void _restart();
  void _sync();
  QDateTime _now() const;

  RootScope* _scope = nullptr;
  bool _complete = false;
  std::optional<ContentInfo> _record;
  QString _contentId;
  QString _teamId;
  Json _blockData;  // null when absent
  std::optional<VoteTally> _initialTally;

  bool _started = false;
  quint64 _generation = 0;  // raised when the panel starts afresh for another record
  QList<VoteOpt> _options;
  std::optional<VoteTally> _tally;
  bool _busy = false;
  VoteRowListModel _rows;
};

}  // namespace quarn
