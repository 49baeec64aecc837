pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quarn

// The shared date dialog (opened through SharedViews.showCleanDatePicker): one month at a time,
// limited to [firstDay, lastDay]; picking a day closes it with that day at once.
Popup {
    id: picker
    // [year, month (1-12), day]
    property var firstDay: [1970, 1, 1]
    property var initialDay: firstDay
    property var lastDay: [2100, 12, 31]
    property var resolver: null
    property var result: null

    property int shownYear: initialDay[0]
    property int shownMonth: initialDay[1] - 1  // 0-11, as MonthGrid counts

    function ordinal(y, m, d) { return y * 10000 + m * 100 + d }
    function inRange(y, m, d) {
        const o = ordinal(y, m, d)
        return o >= ordinal(firstDay[0], firstDay[1], firstDay[2]) && o <= ordinal(lastDay[0], lastDay[1], lastDay[2])
    }
    // What a screen reader says for a day: "December 24, 2026" / "2026年12月24日".
    function dayName(y, m, d) {
        return L10n.chinese ? y + "年" + m + "月" + d + "日"
                            : calendarLocale.standaloneMonthName(m - 1) + " " + d + ", " + y
    }
    function pick(y, m, d) {
        result = new Date(y, m - 1, d)
        close()
    }
    function step(by) {
        let m = shownMonth + by
        let y = shownYear
        if (m < 0) { m = 11; --y }
        if (m > 11) { m = 0; ++y }
        shownYear = y
        shownMonth = m
    }
    readonly property bool canGoBack: ordinal(shownYear, shownMonth + 1, 1) > ordinal(firstDay[0], firstDay[1], 1)
    readonly property bool canGoOn: ordinal(shownYear, shownMonth + 1, 1) < ordinal(lastDay[0], lastDay[1], 1)

    modal: true
    dim: true
    width: 320
    padding: 16
    anchors.centerIn: parent
    closePolicy: outsidePress.policy
    PressOutsideGuard { id: outsidePress; popup: picker }
    Overlay.modal: PopupBarrier { host: picker.parent; color: Qt.rgba(0, 0, 0, 0.25) }
    background: Rectangle { color: "white"; radius: 16 }

    // The day and month names follow the language; the opener sets `locale` (which the week row
    // and the month grid inherit) the same way.
    readonly property var calendarLocale: Qt.locale(L10n.chinese ? "zh_CN" : "en_US")

    contentItem: ColumnLayout {
        spacing: 8
        RowLayout {
            Layout.fillWidth: true
            StyledText {
                Layout.fillWidth: true
                textStyle: Theme.labelLarge
                text: L10n.chinese ? picker.shownYear + "年" + (picker.shownMonth + 1) + "月"
                                   : picker.calendarLocale.standaloneMonthName(picker.shownMonth) + " " + picker.shownYear
            }
            Repeater {
                model: [-1, 1]
                delegate: AppButton {
                    id: stepButton
                    required property int modelData
                    objectName: modelData < 0 ? "previousMonth" : "nextMonth"
                    enabled: modelData < 0 ? picker.canGoBack : picker.canGoOn
                    implicitWidth: 28; implicitHeight: 28
                    Accessible.role: Accessible.Button
                    Accessible.name: modelData < 0 ? L10n.t("Previous month", "上个月") : L10n.t("Next month", "下个月")
                    onClicked: picker.step(modelData)
                    contentItem: StyledText {
                        text: stepButton.modelData < 0 ? "‹" : "›"
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        textStyle: ({ size: 20, weight: 500, color: parent.enabled ? Theme.primary : Theme.textTertiary })
                    }
                }
            }
        }
        DayOfWeekRow {
            Layout.fillWidth: true
            delegate: StyledText {
                required property string shortName
                text: shortName
                textStyle: Theme.labelMedium
                horizontalAlignment: Text.AlignHCenter
            }
        }
        MonthGrid {
            id: grid
            objectName: "monthGrid"
            Layout.fillWidth: true
            year: picker.shownYear
            month: picker.shownMonth
            delegate: AppButton {
                id: cell
                required property var model
                readonly property bool inMonth: model.month === grid.month
                readonly property bool selectable: inMonth && picker.inRange(model.year, model.month + 1, model.day)
                readonly property bool chosen: model.year === picker.initialDay[0] && model.month + 1 === picker.initialDay[1]
                                               && model.day === picker.initialDay[2]
                objectName: inMonth ? "day" + model.day : ""
                enabled: selectable
                implicitHeight: 34
                Accessible.role: Accessible.Button
                Accessible.name: inMonth ? picker.dayName(model.year, model.month + 1, model.day) : ""
                onClicked: picker.pick(model.year, model.month + 1, model.day)
                background: Rectangle {
                    anchors.centerIn: parent
                    width: 32; height: 32; radius: 16
                    color: cell.chosen ? Theme.primary : "transparent"
                }
                contentItem: StyledText {
                    text: cell.model.day
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    opacity: cell.inMonth ? 1 : 0
                    textStyle: ({ size: 14, weight: 400,
                                  color: cell.chosen ? "white" : cell.selectable ? Theme.textPrimary : Theme.textTertiary })
                }
            }
        }
    }

    onClosed: {
        const r = resolver
        resolver = null
        if (r) r(result)
    }
}
