import QtQuick
import Quarn

// One picture covering its box: a stored one through its signed link and the disk cache (the
// provider turns it upright), a local file directly (upright by its EXIF orientation). A pale
// box shows while the link resolves and when the picture cannot be loaded.
Item {
    id: raw
    property string address
    property real radius: 0
    // Decoded at the size shown.
    readonly property bool stored: MediaViews.isStored(address)
    readonly property int status: stored ? cached.status : local.status

    CacheImage {
        id: cached
        anchors.fill: parent
        visible: raw.stored
        file: raw.stored ? raw.address : ""
        radius: raw.radius
        errorIcon: false
    }
    GrayPlaceholder {
        anchors.fill: parent
        radius: raw.radius
        visible: !raw.stored && local.status !== Image.Ready
    }
    Image {
        id: local
        anchors.fill: parent
        visible: !raw.stored && status === Image.Ready
        source: raw.stored || raw.address === "" ? "" : MediaViews.localSource(raw.address)
        sourceSize.width: Math.ceil(raw.width * Screen.devicePixelRatio)
        sourceSize.height: Math.ceil(raw.height * Screen.devicePixelRatio)
        fillMode: Image.PreserveAspectCrop
        autoTransform: true
        asynchronous: true
        cache: false
        smooth: true
    }
}
