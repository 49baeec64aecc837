pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Quarn

// The full-window picture viewer: a pager over the pictures on black at 92 %, wheel and pinch
// zoom with panning (the pager holds still while zoomed), "i / n" for several pictures. A tap,
// the close button or Escape closes it; Left and Right turn pages. Only the current page and
// its neighbours decode, at the size shown. The click that opened it may be the first of a
// double click: taps close it only once its second press can no longer arrive.
Popup {
    id: viewer
    property var addresses: []
    property int startIndex: 0
    property int _idx: startIndex
    // The zoom of the page on display.
    property real _zoom: 1
    readonly property bool zoomed: _zoom > 1.01

    // One page of the pager: a picture that zooms and pans.
    component ZoomPage: Flickable {
        property real zoom: 1
    }

    objectName: "imageViewer"
    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    padding: 0
    modal: true
    dim: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    PressOutsideGuard { id: tapGuard; popup: viewer }
    background: Item {}
    Overlay.modal: PopupBarrier { objectName: "viewerBarrier"; host: viewer.parent; color: Qt.rgba(0, 0, 0, 0.92) }

    // The window deletes the viewer once closed.
    onClosed: MediaViews.releaseViewer()

    contentItem: Item {
        focus: true
        // The neighbouring pages stay inside the viewer while the pager moves.
        clip: true
        Keys.onLeftPressed: pager.decrementCurrentIndex()
        Keys.onRightPressed: pager.incrementCurrentIndex()
        Keys.onEscapePressed: viewer.close()

        ListView {
            id: pager
            objectName: "viewerPager"
            anchors.fill: parent
            orientation: ListView.Horizontal
            snapMode: ListView.SnapOneItem
            highlightRangeMode: ListView.StrictlyEnforceRange
            highlightMoveDuration: 200
            boundsBehavior: Flickable.StopAtBounds
            cacheBuffer: 0
            interactive: !viewer.zoomed
            model: viewer.addresses.length
            currentIndex: viewer.startIndex
            Component.onCompleted: positionViewAtIndex(viewer.startIndex, ListView.Beginning)
            onCurrentIndexChanged: viewer._idx = currentIndex

            delegate: ZoomPage {
                id: page
                required property int index
                readonly property bool near: Math.abs(index - pager.currentIndex) <= 1
                readonly property string address: viewer.addresses[index] || ""
                width: pager.width
                height: pager.height
                clip: true
                contentWidth: width * zoom
                contentHeight: height * zoom
                interactive: zoom > 1.01
                boundsBehavior: Flickable.StopAtBounds

                // (px, py): the point to hold still, in the page's own (viewport) coordinates.
                function zoomBy(factor, px, py) {
                    const next = Math.max(1, Math.min(4, zoom * factor))
                    const fx = (contentX + px) / contentWidth
                    const fy = (contentY + py) / contentHeight
                    zoom = next
                    contentX = Math.max(0, Math.min(contentWidth - width, fx * contentWidth - px))
                    contentY = Math.max(0, Math.min(contentHeight - height, fy * contentHeight - py))
                }
                onNearChanged: if (!near) { zoom = 1; contentX = 0; contentY = 0 }
                Binding {
                    target: viewer
                    property: "_zoom"
                    value: page.zoom
                    when: page.index === pager.currentIndex
                    restoreMode: Binding.RestoreNone
                }

                CosLink {
                    id: link
                    address: page.near && MediaViews.isStored(page.address) ? page.address : ""
                }
                Image {
                    id: picture
                    objectName: "viewerImage"
                    width: page.contentWidth
                    height: page.contentHeight
                    fillMode: Image.PreserveAspectFit
                    asynchronous: true
                    autoTransform: true
                    cache: false
                    smooth: true
                    // Bounded by the window and the zoom: a 4000 × 3000 photo never decodes whole.
                    sourceSize.width: Math.ceil(pager.width * Math.ceil(page.zoom) * Screen.devicePixelRatio)
                    sourceSize.height: Math.ceil(pager.height * Math.ceil(page.zoom) * Screen.devicePixelRatio)
                    source: !page.near || page.address === "" ? ""
                            : MediaViews.isStored(page.address) ? link.imageSource
                            : MediaViews.localSource(page.address)
                }
                Spinner {
                    anchors.centerIn: parent
                    color: "white"
                    width: 28
                    height: 28
                    running: picture.status === Image.Loading || (MediaViews.isStored(page.address) && link.signedUrl === "")
                    visible: running
                }
                // Both report points in the content's coordinates (they sit in the flickable's
                // content), which already count the pan: the zoom takes the viewport's.
                PinchArea {
                    id: pinchArea
                    anchors.fill: parent
                    onPinchUpdated: (pinch) => {
                        const at = pinchArea.mapToItem(page, pinch.center.x, pinch.center.y)
                        page.zoomBy(pinch.scale / pinch.previousScale, at.x, at.y)
                    }
                }
                WheelHandler {
                    acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
                    onWheel: (event) => {
                        const at = page.mapFromItem(null, point.scenePosition.x, point.scenePosition.y)
                        page.zoomBy(event.angleDelta.y > 0 ? 1.2 : 1 / 1.2, at.x, at.y)
                    }
                }
                TapHandler {
                    onTapped: if (tapGuard.armed) viewer.close()
                }
            }
        }

        StyledText {
            objectName: "viewerCounter"
            visible: viewer.addresses.length > 1
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 18
            text: (viewer._idx + 1) + " / " + viewer.addresses.length
            color: "white"
            textStyle: ({ size: 14, weight: 500, color: "white" })
        }

        Rectangle {
            objectName: "viewerClose"
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 10
            width: 32
            height: 32
            radius: 16
            color: "#33FFFFFF"
            Icon { anchors.centerIn: parent; width: 18; height: 18; name: "close"; color: "white" }
            MouseArea { anchors.fill: parent; onClicked: viewer.close() }
            Accessible.role: Accessible.Button
            Accessible.name: L10n.t("Close", "关闭")
        }
    }
}
