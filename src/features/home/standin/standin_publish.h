/*
 * Declares the state the main page works with: a draft, its publish progress, the preferences, and
 * small records of comments and partner notices. The draft, progress and preferences are Holders,
 * changed by copying the state, editing the copy and passing it to setState(). The comment and
 * partner classes are plain objects with public fields and send no signal when those change. All
 * are reached through the provider functions, which take the scope.
 */
#pragma once

// Stand-in for the draft holder, the publish progress, the user preferences, the comment
// holders and the partner updates until they land; only the names the main page uses.
#include "core/state/holder.h"
#include "features/editor/domain/content_info.h"
#include "features/editor/domain/file_type.h"

#include <QDateTime>
#include <QHash>
#include <QList>

#include <qcoro/qcorotask.h>

#include <optional>

namespace quarn {

class RootScope;
// A declaration is enough here, as setMemo() is only declared; its definition and callers need the
// full type.
struct UserDto;

enum class PublishGetType { create, update };

// Describes the record behind the draft. The defaults stand for a new record: no id, no creation
// time, kind create.
struct PublishInfoSetting {
  QString id;
  QString userId;
  std::optional<QDateTime> createdTime;
  int commentCount = 0;
  PublishGetType getType = PublishGetType::create;
  bool operator==(const PublishInfoSetting&) const = default;
};

// The whole draft as one value; an editing step replaces it through the controller.
struct PublishState {
  PublishInfoSetting infoSetting;
  QString content;
  QStringList media;  // local paths or stored addresses
  int blockType = 0;
  bool isCanEdit = true;
  bool operator==(const PublishState&) const = default;
};

// Empty while nothing is being published. publish() refuses to start while a text is set, so
// setting one from elsewhere blocks publishing until it is cleared.
class PublishProgress : public Holder<std::optional<QString>> {
  Q_OBJECT
 public:
  PublishProgress() : Holder(std::nullopt) {}
  void set(std::optional<QString> text) { setState(std::move(text)); }
};

class PublishController : public Holder<PublishState> {
  Q_OBJECT
 public:
  explicit PublishController(RootScope& scope) : _scope(scope) {}
  void startCompose(bool inSpace);
  void loadContent(const ContentInfo& c, bool canEdit = true);
  void setContent(const QString& text);
  // Test hooks of the stand-in: put media or a card into the draft.
  void setMedia(QStringList media) {
    PublishState s = state();
    s.media = std::move(media);
    setState(s);
  }
  void setBlockType(int type) {
    PublishState s = state();
    s.blockType = type;
    setState(s);
  }
  // False means nothing was sent, because of a running publish or an empty draft; a failed request
  // throws instead. The id is taken by value, so it stays valid while the coroutine waits.
  QCoro::Task<bool> publish(QString teamId);

 private:
  RootScope& _scope;
};

// These defaults apply until fetch() succeeds, so the switch effect is on at first. fetch() does
// not touch isAlwaysOnTop.
struct UserPreferences {
  bool isAlwaysOnTop = false;
  bool isCloseInHide = true;
  bool isSwitchEffect = true;
  bool operator==(const UserPreferences&) const = default;
};

class PreferencesController : public Holder<UserPreferences> {
  Q_OBJECT
 public:
  explicit PreferencesController(RootScope& scope);
  QCoro::Task<void> fetch();
  // Changes only the local state; nothing is sent to the service, so a later fetch() that carries
  // the key overwrites it.
  void setSwitchEffect(bool on) {
    UserPreferences p = state();
    p.isSwitchEffect = on;
    setState(p);
  }
  void setCloseInHide(bool on) {
    UserPreferences p = state();
    p.isCloseInHide = on;
    setState(p);
  }

 private:
  RootScope& _scope;
};

class CommentController : public QObject {
  Q_OBJECT
 public:
  QCoro::Task<void> setMemo(ContentInfo record, QHash<QString, UserDto> members);
  QString memoId;
};

class CommentSeenController : public QObject {
  Q_OBJECT
 public:
  // The latest count replaces the earlier one even when it is lower: 5 and then 3 leaves 3.
  void markSeen(const QString& contentId, int commentCount) { seen[contentId] = commentCount; }
  QHash<QString, int> seen;
};

// Drops every notice until the partner updates land.
class PartnerPulseController : public QObject {
  Q_OBJECT
 public:
  // Counts each notice but keeps only the newest message.
  void onInteraction(const Json& message) {
    ++received;
    last = message;
  }
  int received = 0;
  Json last;
};

PublishController& publishProvider(RootScope& scope);
PublishProgress& publishProgressProvider(RootScope& scope);
PreferencesController& preferencesProvider(RootScope& scope);
CommentController& commentControllerProvider(RootScope& scope);
CommentSeenController& commentSeenProvider(RootScope& scope);
PartnerPulseController& partnerPulseProvider(RootScope& scope);

}  // namespace quarn
