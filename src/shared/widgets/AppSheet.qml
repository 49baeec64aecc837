pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Quarn

// The shared modal bottom sheet (opened through SharedViews.showAppSheet). The content is built
// from `contentComponent`, or from the file `contentUrl` with `contentProperties`. Every content
// declares `property AppSheet sheet`, which is set as it is built; it closes the sheet with a
// value through `sheet.done(value)`.
Popup {
    id: sheet
    property Component contentComponent
    property url contentUrl
    property var contentProperties: ({})
    property real barrierAlpha: 0.25
    property var resolver: null
    property var result: undefined
    // The content, built once the sheet is complete.
    property Item body: null

    // The item that had the focus before the sheet took it; it gets it back on close.
    property Item _focusBefore: null

    function done(value) {
        result = value
        close()
    }

    modal: true
    dim: true
    // Takes the focus on open, so Escape reaches the sheet.
    focus: true
    padding: 0
    topPadding: 8
    closePolicy: outsidePress.policy
    PressOutsideGuard { id: outsidePress; popup: sheet }
    width: parent ? parent.width : 0
    height: Math.min(implicitHeight, parent ? parent.height * 0.9 : implicitHeight)
    implicitHeight: holder.implicitHeight + topPadding + bottomPadding
    y: parent ? parent.height - height : 0

    Overlay.modal: PopupBarrier {
        objectName: "sheetBarrier"
        host: sheet.parent
        color: Qt.rgba(0, 0, 0, sheet.barrierAlpha)
    }

    enter: Transition {
        NumberAnimation { property: "y"; from: sheet.parent ? sheet.parent.height : 0; duration: 220; easing.type: Easing.OutCubic }
    }
    exit: Transition {
        NumberAnimation { property: "y"; to: sheet.parent ? sheet.parent.height : 0; duration: 160; easing.type: Easing.InCubic }
    }

    // Top corners 16, bottom corners 8 (Qt 6.4 has no per-corner radii): the top shape's lower
    // corners hide under the bottom shape, whose upper corners lie inside the top shape.
    background: Item {
        Rectangle {
            width: parent.width
            height: Math.max(0, parent.height - 8)
            radius: 16
            color: "white"
        }
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: Math.min(parent.height, 40)
            radius: 8
            color: "white"
        }
    }

    contentItem: Flickable {
        id: flick
        clip: true
        contentWidth: width
        contentHeight: holder.implicitHeight
        // Scrolling without the overscroll stretch at the ends.
        boundsBehavior: Flickable.StopAtBounds
        Item {
            id: holder
            width: flick.width
            implicitHeight: sheet.body ? sheet.body.height : 0
        }
    }

    Component.onCompleted: {
        const component = contentComponent ? contentComponent : Qt.createComponent(contentUrl)
        if (component.status !== Component.Ready) {
            console.warn("AppSheet:", component.errorString())
            return
        }
        body = component.createObject(holder, Object.assign({}, contentProperties, { sheet: sheet }))
        if (body) body.width = Qt.binding(() => holder.width)
    }

    onAboutToShow: {
        const window = sheet.parent ? sheet.parent.Window.window : null
        _focusBefore = window ? window.activeFocusItem : null
    }
    // Whether `item` lies in a popup that is open now.
    function _inOpenPopup(item) {
        const overlay = sheet.parent ? sheet.parent.Overlay.overlay : null
        for (let p = item; p && overlay; p = p.parent)
            if (p.parent === overlay) return p.visible
        return false
    }
    onClosed: {
        const back = _focusBefore
        _focusBefore = null
        // A sheet opened while this one was closing keeps the focus it took.
        const window = sheet.parent ? sheet.parent.Window.window : null
        const now = window ? window.activeFocusItem : null
        if (back && back.visible && back.enabled && !_inOpenPopup(now)) back.forceActiveFocus()
        const r = resolver
        resolver = null
        if (r) r(result)
    }
}
