/*
 * Builds the launch chips from the draft held by the publish controller and writes the user's
 * choice back to it. The model keeps no selection of its own: choose changes the draft, and the
 * watch on it rebuilds the chips through _sync.
 */
#include "matter_launch_model.h"

#include "core/state/root_scope.h"
#include "features/editor/domain/matter_kind.h"
#include "features/editor/presentation/publish_controller.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n_bridge.h"

#include <QQmlEngine>

namespace quarn {

MatterLaunchModel::MatterLaunchModel(QObject* parent) : KeyedListModel(parent) {
  // Labels are stored in the chips, so a language change needs a rebuild.
  connect(L10nBridge::instance(), &L10nBridge::changed, this, &MatterLaunchModel::_sync);
}

MatterLaunchModel::MatterLaunchModel(RootScope& scope, QObject* parent) : MatterLaunchModel(parent) {
  _attach(scope);
}

void MatterLaunchModel::componentComplete() {
  // Already attached by the scope constructor; attaching again would add a second watch.
  if (_publish) return;
  if (RootScope* scope = RootScope::of(qmlEngine(this))) _attach(*scope);
}

void MatterLaunchModel::_attach(RootScope& scope) {
  _publish = &publishProvider(scope);
  _publish->watch(this, [this](const PublishState&) { _sync(); });
  _sync();
}

QHash<int, QByteArray> MatterLaunchModel::roleNames() const {
  return {{CodeRole, "code"}, {LabelRole, "label"}, {ChosenRole, "chosen"}};
}

QVariant MatterLaunchModel::roleData(const MatterLaunchChip& chip, int role) const {
  switch (role) {
    case CodeRole:
      return chip.code;
    // The display role shares the label, so views that ask for no custom role still show text.
    case Qt::DisplayRole:
    case LabelRole:
      return chip.label;
    case ChosenRole:
      return chip.chosen;
  }
  return {};
}

void MatterLaunchModel::_sync() {
  // A language change can arrive before the model is attached.
  if (!_publish) return;
  const PublishState& draft = _publish->state();
  QList<MatterLaunchChip> chips;
  // A kind is chosen only while the draft is joinable, so a kind left over in a draft that was
  // switched off marks no chip.
  for (const MatterKindSpec& spec : MatterKindRegistry::pickable())
    chips << MatterLaunchChip{spec.code, spec.name(), draft.joinable && draft.matterKind == spec.code};
  chips << MatterLaunchChip{-1, tr2(QStringLiteral("Don't start"), QStringLiteral("不发起")),
                            !draft.joinable};
  sync(chips);
}

void MatterLaunchModel::choose(int code) {
  if (!_publish) return;
  if (code < 0)
    _publish->setJoinable(false);
  else
    _publish->setJoinable(true, code);
}

}  // namespace quarn
