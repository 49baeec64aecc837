import QtQuick
import Quarn

// The sheets the toolbar and the status bar open over the draft.
QtObject {
    id: sheets

    function onShowEmojiDialog(view) {
        if (!EditorController.textEditController) return null
        return SharedViews.showAppSheet(view, _emoji, 0)
    }
    function showCardPaletteSheet(view) {
        return SharedViews.showAppSheet(view, _palette)
    }
    function onShowOkrDialog(view) {
        return SharedViews.showAppSheet(view, _okr)
    }
    function onShowPermissionDialog(view) {
        return SharedViews.showAppSheet(view, _permission)
    }
    function showGoalPeriodSheet(view, start, goalId, spaceId, end, authorId) {
        return _goalPeriod.showGoalPeriodSheet(view, start, goalId, spaceId, end, authorId)
    }

    property Component _emoji: Component { EmojiDialog {} }
    property Component _palette: Component { CardPaletteSheet {} }
    property Component _okr: Component { OkrDialog {} }
    property Component _permission: Component { PermissionDialog {} }
    property GoalPeriodOpener _goalPeriod: GoalPeriodOpener {}
}
