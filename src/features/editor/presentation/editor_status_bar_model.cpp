/*
 * Derives what the status bar displays from the scope's publish draft and the editor's view
 * status. Nothing is cached here: the getters read provider state on each call, and without a
 * scope they give false, an empty string, or an invalid colour or date.
 */
#include "editor_status_bar_model.h"

#include "core/state/root_scope.h"
#include "editor_controller.h"
#include "publish_controller.h"

namespace quarn {

QString EditorStatusBarModel::_md(const QDateTime& time) {
  return time.isValid() ? time.toLocalTime().toString(QStringLiteral("MM.dd")) : QString();
}

QString EditorStatusBarModel::_visIcon(int value) {
  if (value == 1) return QStringLiteral("users");
  if (value == 2) return QStringLiteral("lock");
  return QStringLiteral("globe");
}

bool EditorStatusBarModel::shown() const {
  if (!scope()) return false;
  const PublishState& d = publishProvider(*scope()).state();
  // One reason is enough: an existing record being updated keeps the bar even when its text is
  // empty, and so does editing an empty draft.
  return d.infoSetting.getType == PublishGetType::update || !d.contentSetting.content.isEmpty() ||
         editorControllerProvider(*scope()).editable();
}

bool EditorStatusBarModel::goalPillShown() const {
  if (!scope()) return false;
  const PublishOkrSetting& g = publishProvider(*scope()).state().okrSetting;
  return g.isUse && g.startTime && g.endTime;
}

QString EditorStatusBarModel::goalText() const {
  if (!goalPillShown()) return {};
  // U+2013 is an en dash, giving for example "03.01–03.31".
  return _md(goalStart()) + QChar(0x2013) + _md(goalEnd());
}

QColor EditorStatusBarModel::goalColor() const {
  // fromRgba keeps the alpha byte, which the QColor(QRgb) constructor would ignore.
  return scope() ? QColor::fromRgba(publishProvider(*scope()).state().okrSetting.color) : QColor();
}

QString EditorStatusBarModel::visIcon() const {
  return scope() ? _visIcon(publishProvider(*scope()).state().targetSetting.value) : QString();
}

QString EditorStatusBarModel::visText() const {
  return scope() ? PublishTargetSetting::getVisibleDesc(publishProvider(*scope()).state().targetSetting.value)
                 : QString();
}

bool EditorStatusBarModel::canChangeVisibility() const {
  if (!scope()) return false;
  const PublishState& d = publishProvider(*scope()).state();
  if (d.isCanEdit) return true;
  const QString me = signedInUserId();
  // Both emptiness tests matter: a signed-out user has an empty id, which would otherwise equal
  // the empty userId of a draft without an author.
  return !d.infoSetting.id.isEmpty() && !me.isEmpty() && d.infoSetting.userId == me;
}

QDateTime EditorStatusBarModel::goalStart() const {
  return scope() ? publishProvider(*scope()).goalStart() : QDateTime();
}

QDateTime EditorStatusBarModel::goalEnd() const {
  return scope() ? publishProvider(*scope()).goalEnd() : QDateTime();
}

QString EditorStatusBarModel::recordId() const {
  return scope() ? publishProvider(*scope()).state().infoSetting.id : QString();
}

QString EditorStatusBarModel::authorId() const {
  return scope() ? publishProvider(*scope()).state().infoSetting.userId : QString();
}

}  // namespace quarn
