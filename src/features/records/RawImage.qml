import QtQuick
import Quarn

// One picture covering its box: a stored one through its signed link and the disk cache (the
// provider turns it upright), a local file directly (upright by its EXIF orientation). A pale
// box shows while the link resolves and when the picture cannot be loaded. Only the view the
// address needs is built: a page of stored thumbnails builds no local Image.
Item {
    id: raw
    property string address
    property real radius: 0
    // Decoded at the size shown.
    readonly property bool stored: MediaViews.isStored(address)
    readonly property int status: !shown.item ? Image.Null
                                : raw.stored ? (shown.item as CacheImage).status
                                : (shown.item as Image).status

    Loader {
        id: shown
        anchors.fill: parent
        sourceComponent: raw.stored ? cachedView : localView
    }
    Component {
        id: cachedView
        CacheImage {
            file: raw.address
            radius: raw.radius
            errorIcon: false
        }
    }
    Component {
        id: localView
        Image {
            id: local
            // Rounded corners come cut by the provider, as for stored pictures.
            source: raw.address === "" ? ""
                  : raw.radius > 0 ? MediaViews.roundedLocalSource(raw.address, Math.round(raw.radius * Screen.devicePixelRatio))
                  : MediaViews.localSource(raw.address)
            sourceSize.width: Math.ceil(raw.width * Screen.devicePixelRatio)
            sourceSize.height: Math.ceil(raw.height * Screen.devicePixelRatio)
            fillMode: Image.PreserveAspectCrop
            autoTransform: true
            asynchronous: true
            cache: false
            smooth: true
            GrayPlaceholder {
                anchors.fill: parent
                radius: raw.radius
                visible: local.status !== Image.Ready
            }
        }
    }
}
