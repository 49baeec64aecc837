pragma Singleton
import QtQuick

// The bilingual text pair of QML: L10n.t("English", "中文"). Bindings that call it follow
// every change of language, because the function reads `chinese`.
import Quarn.Bridge

QtObject {
    id: root
    readonly property bool chinese: AppL10n.chinese

    function t(english, chinese) {
        return root.chinese ? chinese : english
    }
}
