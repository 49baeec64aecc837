import QtQuick
import Quarn

// The sheets the toolbar and the status bar open over the draft.
QtObject {
    id: sheets

    function onShowEmojiDialog(view) {
        const field = EditorController.textEditController as Item
        if (!field) return null
        // Once the sheet closes, the keys go back to the text the emoji went into.
        return SharedViews.showAppSheet(view, _emoji, 0).then(function (result) {
            if (field) field.forceActiveFocus()
            return result
        })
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
