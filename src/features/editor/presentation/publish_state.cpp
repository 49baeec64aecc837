/*
 * Turns a visibility code into its text in the current language; a code other than 1 or 2 reads as
 * everyone.
 */
#include "publish_state.h"

#include "l10n/app_localizations.h"

namespace quarn {

QString PublishTargetSetting::getVisibleDesc(int value) {
  switch (value) {
    case 1:
      return tr2(QStringLiteral("Space members only"), QStringLiteral("仅空间成员"));
    case 2:
      return tr2(QStringLiteral("Only me"), QStringLiteral("仅自己"));
    default:
      return tr2(QStringLiteral("Everyone"), QStringLiteral("所有人可见"));
  }
}

}  // namespace quarn
