import QtQuick
import QtQuick.Controls
import Quarn

// The body of a records timeline sheet: the title with the count, an optional header, then the
// records as dated rows (or loading, failure, nothing). Loaded once when first built.
Column {
    id: body
    property AppSheet sheet: null
    property string title
    property string opener
    property var args: ({})
    property Component header: null
    // Or the header built from its own file, in the sheet's context: it keeps working when the
    // view that opened the sheet is gone (a feed page rebuilt by a reload).
    property string headerUrl: ""
    property var headerProperties: ({})
    readonly property bool _hasHeader: header !== null || headerUrl !== ""
    readonly property alias timeline: records
    objectName: "timelineSheet"
    // At most 72 % of the window; the title stays and the area below it scrolls.
    readonly property real cap: (sheet && sheet.parent ? sheet.parent.height : 438) * 0.72
                                - (sheet ? sheet.topPadding + sheet.bottomPadding : 0)

    width: parent ? parent.width : 0
    leftPadding: 18
    rightPadding: 18
    bottomPadding: 16
    readonly property real innerWidth: width - leftPadding - rightPadding

    RecordsTimelineModel {
        id: records
        opener: body.opener
        args: body.args
    }

    Row {
        id: titleRow
        spacing: 8
        StyledText {
            id: titleText
            objectName: "timelineTitle"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            text: body.title
            textStyle: ({ size: 17, weight: 600, color: "#E6000000" })
        }
        StyledText {
            objectName: "timelineCount"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            anchors.baseline: titleText.baseline
            visible: records.countText !== ""
            text: records.countText
            textStyle: ({ size: 13, weight: 400, color: "#59000000" })
        }
    }
    Flickable {
        id: area
        objectName: "timelineArea"
        width: body.innerWidth
        height: Math.max(0, Math.min(inner.implicitHeight, body.cap - titleRow.height - body.bottomPadding))
        contentWidth: width
        contentHeight: inner.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentHeight > height
        Column {
            id: inner
            width: area.width
            Item { width: 1; height: body._hasHeader ? 8 : 0 }
            Loader {
                id: headerLoader
                width: body.innerWidth
                active: body._hasHeader
                sourceComponent: body.header
                Component.onCompleted: if (!body.header && body.headerUrl !== "") setSource(body.headerUrl, body.headerProperties)
            }
            // A header may ask to close the sheet (the matter sheet's actions do).
            Connections {
                target: headerLoader.item
                ignoreUnknownSignals: true
                function onCloseRequested() { if (body.sheet) body.sheet.done(undefined) }
            }
            Item { width: 1; height: 10 }

            Item {
                width: body.innerWidth
                visible: records.status === "loading"
                height: visible ? 18 + 48 : 0
                Spinner { objectName: "timelineSpinner"; anchors.centerIn: parent; width: 18; height: 18; running: parent.visible }
            }
            StyledText {
                objectName: "timelineMessage"
                width: body.innerWidth
                visible: records.status === "failed" || records.status === "empty"
                topPadding: 20
                bottomPadding: 20
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                text: records.status === "failed" ? records.errorText : L10n.t("No records yet", "还没有记录")
                textStyle: ({ size: 16, weight: 400, color: "#59000000" })
            }
            Repeater {
                model: records
                delegate: Item {
                    id: entry
                    required property int index
                    required property string dateText
                    required property string name
                    required property bool showName
                    required property string preview
                    width: body.innerWidth
                    height: rowContent.implicitHeight + 18
                    Rectangle {
                        visible: entry.index > 0
                        x: 64
                        width: parent.width - 64
                        height: 0.5
                        color: "#14000000"
                    }
                    Row {
                        id: rowContent
                        y: 9
                        spacing: 8
                        StyledText {
                            width: 56
                            text: entry.dateText
                            textStyle: ({ size: 12, weight: 400, color: "#59000000" })
                        }
                        Column {
                            width: body.innerWidth - 64
                            StyledText {
                                visible: entry.showName
                                bottomPadding: 2
                                width: parent.width
                                elide: Text.ElideRight
                                text: entry.name
                                textStyle: ({ size: 12, weight: 600, color: "#8C000000" })
                            }
                            StyledText {
                                objectName: "timelinePreview"
                                width: parent.width
                                wrapMode: Text.Wrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                                lineHeight: 1.4
                                text: entry.preview
                                textStyle: ({ size: 16, weight: 400, color: "#E6000000" })
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                            }
                        }
                    }
                }
            }
        }
    }
}
