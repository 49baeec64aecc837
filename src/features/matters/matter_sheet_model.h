#pragma once

#include "features/editor/domain/space_matter.h"
#include "shared/models/keyed_list_model.h"

#include <QQmlEngine>
#include <QQmlParserStatus>
#include <QVariant>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

namespace quarn {

class RootScope;

struct MatterSheetAvatar {
  QString userId;
  QString name;
  QVariant avatar;  // FileInfo, or nothing
  bool operator==(const MatterSheetAvatar&) const = default;
};

// The header of a matter sheet: the participants wall (the first eight avatars and the count)
// and the matter actions (joined flag, join, contribute, wrap up). Join and wrap-up run one at
// a time; taps meanwhile are ignored. Answers after the sheet is gone are dropped.
class MatterSheetModel : public KeyedListModel<MatterSheetAvatar>, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_PROPERTY(QVariantMap matter READ matter WRITE setMatter NOTIFY matterChanged)
  Q_PROPERTY(QString countText READ countText NOTIFY changed)
  Q_PROPERTY(int participantCount READ participantCount NOTIFY changed)
  Q_PROPERTY(bool joined READ joined NOTIFY changed)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  Q_PROPERTY(bool isInitiator READ isInitiator NOTIFY changed)
  Q_PROPERTY(bool isVote READ isVote NOTIFY matterChanged)
  Q_PROPERTY(QString joinVerb READ joinVerb NOTIFY changed)
  Q_PROPERTY(QString contributeVerb READ contributeVerb NOTIFY changed)
 public:
  enum Role { UserIdRole = Qt::UserRole + 1, NameRole, AvatarRole };
  explicit MatterSheetModel(QObject* parent = nullptr);
  explicit MatterSheetModel(RootScope& scope, QObject* parent = nullptr);

  void classBegin() override {}
  void componentComplete() override;
  QHash<int, QByteArray> roleNames() const override;

  QVariantMap matter() const;
  void setMatter(const QVariantMap& m);
  QString countText() const;
  int participantCount() const { return int(_participants.size()); }
  bool joined() const { return _joined; }
  bool busy() const { return _busy; }
  bool isInitiator() const;
  bool isVote() const;
  QString joinVerb() const;
  QString contributeVerb() const;

  // Asks who takes part and whether the user joined (once per model).
  Q_INVOKABLE void load();
  Q_INVOKABLE void join();
  // Opens a draft linked to the matter; the view closes the sheet on `closeRequested`.
  Q_INVOKABLE void contribute();
  // After the user confirmed: closes the matter.
  Q_INVOKABLE void wrapUp();
  // "Wrap up": asks the view for the confirmation (one question at a time, none while busy);
  // only a yes to the open question wraps up.
  Q_INVOKABLE void askWrapUp();
  Q_INVOKABLE void answerWrapUp(bool yes);

  static void registerRecordsLoader();

 Q_SIGNALS:
  void matterChanged();
  void changed();
  void closeRequested();
  void wrapUpQuestionRequested();

 protected:
  QString keyOf(const MatterSheetAvatar& row) const override { return row.userId; }
  QVariant roleData(const MatterSheetAvatar& row, int role) const override;

 private:
  QCoro::Task<> _loadParticipants();
  QCoro::Task<> _loadJoined();
  QCoro::Task<> _join();
  QCoro::Task<> _close();

  RootScope* _scope = nullptr;
  SpaceMatter _matter;
  QStringList _participants;
  bool _loaded = false;
  bool _joined = false;
  bool _busy = false;
  bool _asking = false;
};

// Registers the matter sheet's records loader with the timeline sheet (idempotent).
class MatterSheetLoaders : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
 public:
  using QObject::QObject;
  Q_INVOKABLE void prepare() { MatterSheetModel::registerRecordsLoader(); }
};

}  // namespace quarn
