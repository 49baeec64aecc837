/*
 * Implements the draft, its publishing and the loading of preferences on top of state holders. A
 * draft is started or loaded, edited by replacing the state, and then sent by publish(), which
 * uses the progress holder both as the shown text and as its lock. The provider functions at the
 * end tie the controllers to a scope.
 */
#include "standin_publish.h"

#include "core/http/http_client.h"
#include "core/http/http_providers.h"
#include "core/state/root_scope.h"
#include "features/editor/data/content_api.h"
#include "features/home/standin/standin_virtual_watch.h"
#include "l10n/app_localizations.h"

#include <QTimer>

namespace quarn {

// Starts from a fresh state, so text, media and record details of an earlier draft are dropped.
void PublishController::startCompose(bool inSpace) {
  PublishState s;
  s.isCanEdit = true;
  (void)inSpace;
  setState(s);
}

void PublishController::loadContent(const ContentInfo& c, bool canEdit) {
  PublishState s;
  // The id decides the kind: a record without one counts as create, any other as update.
  s.infoSetting = {c.id, c.userId, c.createdTime, c.commentCount,
                   c.id.isEmpty() ? PublishGetType::create : PublishGetType::update};
  s.content = c.content;
  for (const FileInfo& f : c.files) s.media.append(f.url());
  s.blockType = c.blockType;
  s.isCanEdit = canEdit;
  setState(s);
}

void PublishController::setContent(const QString& text) {
  PublishState s = state();
  s.content = text;
  setState(s);
}

QCoro::Task<bool> PublishController::publish(QString teamId) {
  PublishProgress& progress = publishProgressProvider(_scope);
  // A progress text means a publish is under way, so a second call returns false without sending.
  if (progress.state()) co_return false;
  // A copy, so edits made while the request runs do not change what is sent.
  const PublishState draft = state();
  // A draft with only spaces, no media and block type 0 is refused; a block type other than 0
  // passes even without text.
  if (draft.content.trimmed().isEmpty() && draft.media.isEmpty() && draft.blockType == 0) co_return false;
  progress.set(tr2("Posting", "发布中"));
  try {
    CreateContentArgs args;
    if (!teamId.isEmpty()) args.teamId = teamId;
    args.title = QStringLiteral("Note");
    args.content = draft.content.trimmed();
    args.permissions = teamId.isEmpty() ? 2 : 1;
    co_await contentApiProvider(_scope).createContent(args);
  } catch (...) {
    // The progress is cleared before the error goes on to the caller; left set, it would make
    // every later publish return false.
    progress.set(std::nullopt);
    throw;
  }
  progress.set(std::nullopt);
  co_return true;
}

PreferencesController::PreferencesController(RootScope& scope) : _scope(scope) {}

QCoro::Task<void> PreferencesController::fetch() {
  try {
    const Json j = co_await authHttpProvider(_scope).get(QStringLiteral("/user/preferences"));
    // Read after the await, so a preference changed during the request is kept unless the answer
    // carries that key.
    UserPreferences p = state();
    if (j.is_object()) {
      // A key that is absent or not a boolean leaves the present value alone.
      if (j.contains("is_close_in_hide") && j["is_close_in_hide"].is_boolean())
        p.isCloseInHide = j["is_close_in_hide"].get<bool>();
      if (j.contains("is_switch_effect") && j["is_switch_effect"].is_boolean())
        p.isSwitchEffect = j["is_switch_effect"].get<bool>();
    }
    // One setState for both keys. If the request or the parsing throws, this is not reached and
    // the earlier preferences stay.
    setState(p);
  } catch (const std::exception&) {
  }
}

QCoro::Task<void> CommentController::setMemo(ContentInfo record, QHash<QString, UserDto> members) {
  (void)members;
  memoId = record.id;
  co_return;
}

PublishController& publishProvider(RootScope& scope) {
  // The controller keeps a reference to the scope, so the scope has to outlive it.
  return scope.provide<PublishController>([&scope] { return new PublishController(scope); });
}
PublishProgress& publishProgressProvider(RootScope& scope) {
  return scope.provide<PublishProgress>([] { return new PublishProgress; });
}
PreferencesController& preferencesProvider(RootScope& scope) {
  return scope.provide<PreferencesController>([&scope] { return new PreferencesController(scope); });
}
CommentController& commentControllerProvider(RootScope& scope) {
  return scope.provide<CommentController>([] { return new CommentController; });
}
CommentSeenController& commentSeenProvider(RootScope& scope) {
  return scope.provide<CommentSeenController>([] { return new CommentSeenController; });
}
PartnerPulseController& partnerPulseProvider(RootScope& scope) {
  return scope.provide<PartnerPulseController>([] { return new PartnerPulseController; });
}

}  // namespace quarn
