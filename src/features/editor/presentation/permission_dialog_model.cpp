/*
 * Works out which visibility values a draft may take and carries out a choice among them. On
 * refresh the values become option rows and the draft's present value is marked; a choice goes
 * first to the draft and then to the visibility saver. A row holds just the number, and its texts,
 * icon and mark are worked out when a view asks.
 */
#include "permission_dialog_model.h"

#include "core/state/root_scope.h"
#include "features/team/team.h"
#include "l10n/app_localizations.h"
#include "publish_controller.h"
#include "visibility_saver.h"

namespace quarn {

QHash<int, QByteArray> VisibilityOptModel::roleNames() const {
  return {{ValueRole, "value"},
          {TitleRole, "title"},
          {SubtitleRole, "subtitle"},
          {IconRole, "glyph"},
          {ChosenRole, "chosen"}};
}

QVariant VisibilityOptModel::roleData(const VisibilityOpt& o, int role) const {
  switch (role) {
    case ValueRole:
      return o.value;
    case TitleRole:
      if (o.value == 0) return tr2(QStringLiteral("Visible to everyone"), QStringLiteral("所有人可见"));
      if (o.value == 1) return tr2(QStringLiteral("Space members only"), QStringLiteral("仅空间成员"));
      return tr2(QStringLiteral("Only me"), QStringLiteral("仅自己"));
    case SubtitleRole:
      if (o.value == 0)
        return tr2(QStringLiteral("People outside the space can see it too"),
                   QStringLiteral("空间外的人也能看到"));
      if (o.value == 1)
        return tr2(QStringLiteral("Visible to members of the same space"), QStringLiteral("同空间成员可见"));
      return tr2(QStringLiteral("No one else can see it, only you"), QStringLiteral("谁都看不到,只有你"));
    case IconRole:
      return o.value == 0   ? QStringLiteral("globe")
             : o.value == 1 ? QStringLiteral("users")
                            : QStringLiteral("lock");
    case ChosenRole:
      return o.value == _chosen;
  }
  return {};
}

void VisibilityOptModel::setChosen(int value) {
  if (value == _chosen) return;
  // Only the rows that lose and gain the mark are announced. The new value is stored before the
  // signals, because views read ChosenRole again in answer to them. A value without a row, such as
  // the initial -1, is skipped.
  const int before = rowOf(QString::number(_chosen));
  _chosen = value;
  const int after = rowOf(QString::number(value));
  for (int row : {before, after})
    if (row >= 0) Q_EMIT dataChanged(index(row), index(row), {ChosenRole});
}

PermissionDialogModel::PermissionDialogModel(QObject* parent)
    : ComposeViewModel(parent), _options(new VisibilityOptModel(this)) {}

PermissionDialogModel::PermissionDialogModel(RootScope& scope, QObject* parent)
    : ComposeViewModel(parent), _options(new VisibilityOptModel(this)) {
  bind(scope);
}

QList<int> PermissionDialogModel::offered(bool spaceView, bool hasSpaceId, const Team* team) {
  QList<int> values;
  // Inside a space with an id, value 0 needs a loaded team whose visibility is 1; while the team
  // is null the result is 1, 2. Outside a space it is 0, 2.
  if (!spaceView || !hasSpaceId || (team && team->visibility == 1)) values << 0;
  if (spaceView) values << 1;
  values << 2;
  return values;
}

void PermissionDialogModel::refresh() {
  if (!scope()) return;
  QList<VisibilityOpt> opts;
  for (int v : offered(isTeam(), !spaceId().isEmpty(), loadedTeam())) opts.append(VisibilityOpt{v});
  // The rows come first so that setChosen can find the row to mark. Relabelling is separate
  // because the texts are not part of a row's value, so equal rows can still need new texts.
  _options->sync(opts);
  _options->setChosen(publishProvider(*scope()).state().targetSetting.value);
  _options->relabel();
}

void PermissionDialogModel::choose(int value) {
  if (!scope()) return;
  PublishController& draft = publishProvider(*scope());
  // Read before the draft is overwritten, since the saver needs the old value as well.
  const int previous = draft.state().targetSetting.value;
  draft.setVisibleSelectedData(value);
  visibilitySaverProvider(*scope())._persistIfPublished(value, previous);
}

}  // namespace quarn
