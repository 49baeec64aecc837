/*
 * Answers which composing tools are shown, enabled or highlighted, and runs the media pick from
 * dialog to draft. The pick is a coroutine: it claims a process-wide flag, awaits the file dialog,
 * lets planPick decide what the files mean for the draft, has images verified on a media worker,
 * then plans again and applies the result. It can outlive the model, so it tests a guarded pointer
 * after each wait.
 */
#include "editor_toolbar_model.h"

#include "core/media/image_codec.h"
#include "core/media/media_log.h"
#include "core/media/media_worker.h"
#include "core/media/oss_uploader.h"
#include "core/platform/file_picker.h"
#include "core/state/root_scope.h"
#include "features/team/team.h"
#include "features/team/team_capability.h"
#include "l10n/app_localizations.h"
#include "publish_controller.h"
#include "shared/util/toast_util.h"

#include <QFileInfo>
#include <QPointer>

#include <qcoro/qcorofuture.h>

namespace quarn {

bool EditorToolbarModel::s_picking = false;

// In this class the list only feeds the dialog's filter; planPick takes any path without a video
// suffix as an image.
const QStringList& EditorToolbarModel::imageExtensions() {
  static const QStringList list{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                QStringLiteral("gif"), QStringLiteral("webp"), QStringLiteral("bmp")};
  return list;
}

const QStringList& EditorToolbarModel::videoExtensions() {
  return OssUploader::videoExtensions();
}

// Reads no draft state itself, so _pickMedia can call it twice with different counts. A refusal
// leaves type unset and sets only a toast.
EditorToolbarModel::PickPlan EditorToolbarModel::planPick(FileType draftType, int draftCount,
                                                          const QStringList& picked) {
  PickPlan plan;
  if (picked.isEmpty()) return plan;
  for (const QString& path : picked) {
    // The suffix is lowered first, so "CLIP.MP4" matches an "mp4" entry.
    if (!videoExtensions().contains(QFileInfo(path).suffix().toLower())) continue;
    plan.type = FileType::VIDEO;
    plan.paths = {path};
    // The first video wins wherever it stands in the pick: images picked with it are dropped, and
    // the draft's type and count are not consulted.
    plan.replace = true;
    if (picked.size() > 1)
      plan.toast = tr2(QStringLiteral("Only one video at a time; kept the first"),
                       QStringLiteral("一次只发一个视频,已取第一个"));
    return plan;
  }
  if (draftType == FileType::VIDEO) {
    plan.toast = tr2(QStringLiteral("Video and images can't be sent together"),
                     QStringLiteral("视频和图片不能一起发"));
    return plan;
  }
  // The whole pick is refused, not trimmed: 7 images in the draft plus 3 picked makes 10 and adds
  // none, while 7 plus 2 passes.
  if (draftCount + picked.size() > 9) {
    plan.toast = tr2(QStringLiteral("Up to nine images"), QStringLiteral("图片最多九张"));
    return plan;
  }
  plan.type = FileType::PICTURE;
  plan.paths = picked;
  return plan;
}

bool EditorToolbarModel::mediaEnabled() const {
  if (!scope()) return true;
  const FileType t = publishProvider(*scope()).state().aVSetting.fileType;
  return t == FileType::NO_FILE || t == FileType::PICTURE;
}

bool EditorToolbarModel::cardActive() const {
  return scope() && publishProvider(*scope()).state().blockSetting.type != 0;
}

bool EditorToolbarModel::goalShown() const {
  const Team* team = loadedTeam();
  // Until the team is loaded the goal tool shows, whereas matterShown stays false.
  return !team || team->goalEnabled;
}

bool EditorToolbarModel::goalActive() const {
  return scope() && publishProvider(*scope()).state().okrSetting.isUse;
}

bool EditorToolbarModel::matterShown() const {
  const Team* team = loadedTeam();
  return team && team->topicEnabled;
}

bool EditorToolbarModel::matterActive() const {
  return scope() && publishProvider(*scope()).state().joinable;
}

QCoro::Task<void> EditorToolbarModel::_pickMedia(QObject* context) {
  // No wait lies between this test and setting the flag, so a second tap on the same thread cannot
  // slip in.
  if (s_picking || !scope()) co_return;
  const std::shared_ptr<FilePicker> picker = scope()->platform().filePicker;
  if (!picker) co_return;
  s_picking = true;
  Q_EMIT pickingChanged();
  QPointer<EditorToolbarModel> self(this);
  // Taken now because scope() is a member call and cannot be made once the model is gone.
  RootScope* rootScope = scope();
  // Clears the flag on every way out, a thrown failure included.
  struct Clear {
    QPointer<EditorToolbarModel> model;
    ~Clear() {
      // The flag is static, so it is cleared even if the model died during a wait; only the signal
      // needs a living model.
      s_picking = false;
      if (model) Q_EMIT model->pickingChanged();
    }
  } clear{self};
  const QString title = tr2(QStringLiteral("Choose image or video"), QStringLiteral("选择图片或视频"));
  std::optional<QStringList> files;
  try {
    files = co_await picker->open(context, title, imageExtensions() + videoExtensions(), true);
  } catch (const FilePickerError& e) {
    qCWarning(lcMedia).noquote() << "[media] 打开文件对话框失败: " + QString::fromUtf8(e.what());
    if (self)
      toastProvider(*rootScope)
          .fail(tr2(QStringLiteral("The file dialog could not open"), QStringLiteral("文件对话框无法打开")));
    co_return;
  }
  if (!files || !self) co_return;
  QStringList picked;
  for (const QString& f : *files)
    if (!f.isEmpty()) picked << f;
  if (picked.isEmpty()) co_return;
  PublishController& draft = publishProvider(*rootScope);
  const PublishAVSetting& av = draft.state().aVSetting;
  const PickPlan plan = planPick(av.fileType, int(av.uploadedList.size()), picked);
  if (plan.type == FileType::PICTURE) {
    // A file that is no whole picture would post a blank tile: the pick is refused.
    const QStringList paths = plan.paths;
    // The paths are captured by value because the check runs apart from this frame. It returns the
    // first unreadable path, or an empty string when all pass.
    auto check = [paths] {
      for (const QString& path : paths)
        if (!imagecodec::isWholePicture(path)) return path;
      return QString();
    };
    QFuture<QString> work = mediaWorkerProvider(*rootScope).run(std::move(check));
    const QString bad = co_await work;
    if (!self) co_return;
    if (!bad.isEmpty()) {
      const QString name = QFileInfo(bad).fileName();
      toastProvider(*rootScope)
          .fail(tr2(QStringLiteral("“%1” is not a picture that can be read").arg(name),
                    QStringLiteral("“%1”不是可读取的图片").arg(name)));
      co_return;
    }
  }
  // The draft may have changed during the check: plan again on what it holds now.
  const PublishAVSetting& now = draft.state().aVSetting;
  // With 8 images in the draft and 1 picked the first plan passes; if another was added meanwhile,
  // 9 plus 1 now yields the toast instead.
  const PickPlan chosen = planPick(now.fileType, int(now.uploadedList.size()), picked);
  // Not either-or: a pick of several files with a video both attaches the video and shows a toast.
  if (chosen.type) draft.setAssetsList(*chosen.type, chosen.paths, chosen.replace);
  if (!chosen.toast.isEmpty()) toastProvider(*rootScope).fail(chosen.toast);
}

}  // namespace quarn
