#pragma once

#include "features/editor/domain/content_info.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QStringList>
#include <QVariant>

namespace quarn {

class RecordActionsController;
class RootScope;

// One record on a wall, display-ready: the pills, the card step, the text, the media, the action
// row and the empty note, and the actions a page offers.
// `record` is a ContentInfo in a QVariant. The page is this object: an answer that arrives after
// it is gone changes the shared state but shows no toast.
class RecordViewModel : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_PROPERTY(QVariant record READ record WRITE setRecord NOTIFY changed)
  Q_PROPERTY(QString recordId READ recordId NOTIFY changed)
  Q_PROPERTY(QString authorId READ authorId NOTIFY changed)
  Q_PROPERTY(QString teamId READ teamId NOTIFY changed)
  Q_PROPERTY(QString displayName READ displayName NOTIFY changed)
  Q_PROPERTY(QVariant avatar READ avatar NOTIFY changed)
  Q_PROPERTY(QString text READ text NOTIFY changed)
  Q_PROPERTY(bool hasTime READ hasTime NOTIFY changed)
  Q_PROPERTY(QString whenText READ whenText NOTIFY changed)
  Q_PROPERTY(bool today READ today NOTIFY changed)
  Q_PROPERTY(bool isOwn READ isOwn NOTIFY changed)
  Q_PROPERTY(QStringList steps READ steps NOTIFY changed)
  Q_PROPERTY(QString goalText READ goalText NOTIFY changed)
  Q_PROPERTY(QDateTime goalStart READ goalStart NOTIFY changed)
  Q_PROPERTY(QDateTime goalEnd READ goalEnd NOTIFY changed)
  Q_PROPERTY(QString summaryText READ summaryText NOTIFY changed)
  // "none", "footprint", "link", "fields", "summary".
  Q_PROPERTY(QString cardView READ cardView NOTIFY changed)
  Q_PROPERTY(QString cardIcon READ cardIcon NOTIFY changed)
  Q_PROPERTY(QString cardLabel READ cardLabel NOTIFY changed)
  Q_PROPERTY(QString linkText READ linkText NOTIFY changed)
  // "none", "voice", "video", "grid".
  Q_PROPERTY(QString mediaKind READ mediaKind NOTIFY changed)
  Q_PROPERTY(QStringList mediaUrls READ mediaUrls NOTIFY changed)
  Q_PROPERTY(bool liked READ liked NOTIFY changed)
  Q_PROPERTY(int likeCount READ likeCount NOTIFY changed)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  Q_PROPERTY(bool canDelete READ canDelete NOTIFY changed)
 public:
  explicit RecordViewModel(QObject* parent = nullptr);
  // Outside QML (tests): the scope is given.
  RecordViewModel(RootScope& scope, QObject* parent = nullptr);
  ~RecordViewModel() override;

  QVariant record() const { return QVariant::fromValue(_record); }
  void setRecord(const QVariant& record);
  const ContentInfo& info() const { return _record; }

  QString recordId() const { return _record.id; }
  QString authorId() const { return _record.userId; }
  QString teamId() const { return _record.teamId; }
  QString displayName() const { return _record.displayName(); }
  QVariant avatar() const { return QVariant::fromValue(_record.userAvatar); }
  QString text() const { return _record.content; }
  bool hasTime() const { return _record.createdTime.has_value(); }
  QString whenText() const;
  bool today() const;
  bool isOwn() const;
  QStringList steps() const;
  // Whether the body shows `step` (one of `steps`).
  Q_INVOKABLE bool shows(const QString& step) const;
  QString goalText() const;
  QDateTime goalStart() const { return _record.okrFrom.value_or(QDateTime()); }
  QDateTime goalEnd() const { return _record.okrTo.value_or(QDateTime()); }
  QString summaryText() const;
  QString cardView() const;
  QString cardIcon() const;
  QString cardLabel() const;
  QString linkText() const;
  QString mediaKind() const;
  QStringList mediaUrls() const;
  bool liked() const;
  int likeCount() const;
  bool busy() const;
  bool canDelete() const;

  // The page's actions.
  Q_INVOKABLE void toggleLike();
  Q_INVOKABLE void remove();
  Q_INVOKABLE void toggleCheckItem(const QString& key, int index, bool done);
  // Opens the link card's address (http and https only); false when nothing was opened.
  Q_INVOKABLE bool openLink();

  void classBegin() override {}
  void componentComplete() override;

 Q_SIGNALS:
  void changed();

 private:
  void _attach(RootScope& scope);
  RootScope* _scope = nullptr;
  QPointer<RecordActionsController> _actions;
  ContentInfo _record;
};

}  // namespace quarn
