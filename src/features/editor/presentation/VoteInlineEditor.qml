import QtQuick
import Quarn

// Interim view of the vote card's options (read-only) until the vote option editor lands.
StyledText {
    objectName: "voteInlineEditor"
    readonly property var options: (PublishController.blockData.options || []).map(o => typeof o === "string" ? o : String(o.text || o.label || ""))
    text: options.length > 0 ? options.join(" · ") : L10n.t("Vote options are edited here soon", "投票选项稍后可在这里编辑")
    elide: Text.ElideRight
    textStyle: Theme.bodyMedium
    color: Theme.textSecondary
}
