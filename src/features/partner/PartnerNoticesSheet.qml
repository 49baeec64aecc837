pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Quarn

// The notices sheet: the partner notices in order, live; a tap goes to the record.
Item {
    id: sheet
    objectName: "noticesSheet"
    property PartnerNoticesModel notices: null
    // The AppSheet around this content (set by the sheet when it loads it).
    property AppSheet sheet: null
    // The sheet's window height caps the list (70 % of it with the header).
    readonly property real maxHeight: (Window.window ? Window.window.height : 438) * 0.7
    implicitHeight: Math.min(maxHeight, sheetHead.height + (listView.count === 0 ? 80 : listView.contentHeight) + 16)
    width: parent ? parent.width : 508

    Column {
        id: sheetHead
        width: parent.width
        spacing: 4
        Rectangle { anchors.horizontalCenter: parent.horizontalCenter; width: 36; height: 4; radius: 2; color: "#D9D9D9" }
        Item { width: 1; height: 6 }
        StyledText {
            x: 20
            text: L10n.t("Partner updates", "伙伴动态")
            font.pixelSize: 16
            font.weight: Font.DemiBold
        }
        StyledText {
            x: 20
            width: parent.width - 40
            text: L10n.t("People in your groups have something new — tap one to check it out",
                         "你分组的人有了新动静,点一条过去看看")
            color: Theme.textTertiary
            font.pixelSize: 12
            wrapMode: Text.Wrap
        }
        Item { width: 1; height: 6 }
    }

    StyledText {
        objectName: "noticesEmpty"
        visible: listView.count === 0
        anchors.top: sheetHead.bottom
        anchors.topMargin: 28
        anchors.horizontalCenter: parent.horizontalCenter
        text: L10n.t("Nothing new yet (we'll keep an eye out while this stays open)", "暂时没有新动静(开着就会替你留意)")
        color: Theme.textTertiary
        font.pixelSize: 13
    }

    ListView {
        id: listView
        objectName: "noticesList"
        anchors.top: sheetHead.bottom
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 8
        width: parent.width
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: sheet.notices
        delegate: Item {
            id: row
            required property int index
            required property string noticeKey
            required property string userId
            required property string name
            required property string suffix
            required property bool bold
            required property bool read
            required property string snippet
            objectName: "notice_" + noticeKey
            width: ListView.view.width
            height: 58
            readonly property color ink: read ? "#59000000" : "#E6000000"

            Rectangle { visible: row.index > 0; x: 20; width: parent.width - 40; height: 1; color: "#0F000000" }
            AuthorAvatar {
                x: 20
                anchors.verticalCenter: parent.verticalCenter
                width: 34; height: 34
                userId: row.userId
                authorName: row.name
            }
            Column {
                x: 64
                width: parent.width - 64 - 40
                anchors.verticalCenter: parent.verticalCenter
                spacing: 3
                Row {
                    width: parent.width
                    clip: true
                    StyledText {
                        objectName: "noticeName"
                        text: row.name
                        textFormat: Text.PlainText
                        font.weight: row.bold ? Font.Bold : Font.Normal
                        font.pixelSize: 14
                        color: row.ink
                        elide: Text.ElideRight
                        width: Math.min(implicitWidth, parent.width * 0.5)
                    }
                    StyledText {
                        objectName: "noticeSuffix"
                        text: row.suffix
                        font.weight: row.bold ? Font.Bold : Font.Normal
                        font.pixelSize: 14
                        color: row.ink
                    }
                }
                StyledText {
                    objectName: "noticeSnippet"
                    visible: row.snippet.length > 0
                    width: parent.width
                    text: row.snippet
                    textFormat: Text.PlainText
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    font.pixelSize: 12
                    color: Theme.textTertiary
                }
            }
            Icon {
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                width: 16; height: 16
                name: "chevron-right"
                color: "#59000000"
            }
            MouseArea {
                anchors.fill: parent
                Accessible.role: Accessible.Button
                Accessible.name: row.name + row.suffix
                onClicked: {
                    if (sheet.notices.jump(row.noticeKey) && sheet.sheet) sheet.sheet.done(true)
                }
            }
        }
    }
}
