import QtQuick
import QtQuick.Shapes
import Quarn

// A stored file's picture in a fixed box with rounded corners, through its signed link and the
// disk cache, decoded at the size shown. `file` is a FileInfo (or a plain address text).
//   CacheImage { file: user.avatar; width: 54; height: 54; radius: 12 }
Item {
    id: root

    property var file
    property real radius: 0
    // The crossed-out frame on a picture that cannot be loaded; off, a failure shows the plain box.
    property bool errorIcon: true
    readonly property string address: !file ? "" : (typeof file === "string" ? file : (file.url || ""))
    readonly property int status: root.address === "" ? Image.Null : picture.status

    CosLink {
        id: link
        address: root.address
        // The provider cuts the picture to the box and rounds it: no layer needed.
        radius: Math.round(root.radius * Screen.devicePixelRatio)
    }

    GrayPlaceholder {
        anchors.fill: parent
        radius: root.radius
        visible: link.signedUrl === ""
    }

    Image {
        id: picture
        anchors.fill: parent
        visible: link.signedUrl !== ""
        source: link.imageSource
        sourceSize.width: Math.ceil(root.width * Screen.devicePixelRatio)
        sourceSize.height: Math.ceil(root.height * Screen.devicePixelRatio)
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        smooth: true
    }

    // Fades in while the picture loads.
    GrayPlaceholder {
        anchors.fill: parent
        radius: root.radius
        visible: opacity > 0
        opacity: link.signedUrl !== "" && picture.status === Image.Loading ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 100 } }
    }

    // The picture could not be loaded: a grey box with a crossed-out picture frame, built only
    // then (most pictures load, and a page of thumbnails would build a frame for each).
    Loader {
        anchors.fill: parent
        active: link.signedUrl !== "" && picture.status === Image.Error
        sourceComponent: GrayPlaceholder {
            radius: root.radius

            Shape {
                id: errorShape
                objectName: "cacheImageErrorIcon"
                visible: root.errorIcon
                readonly property real side: Math.max(10, Math.min(24, Math.min(root.width, root.height) * 0.45))
                width: side
                height: side
                anchors.centerIn: parent
                ShapePath {
                    strokeColor: "#B3ADA3"
                    strokeWidth: Math.max(1.5, errorShape.side / 12)
                    fillColor: "transparent"
                    capStyle: ShapePath.RoundCap
                    joinStyle: ShapePath.RoundJoin
                    PathSvg {
                        readonly property real s: errorShape.side
                        // A frame, a mountain line inside it and a slash across.
                        path: "M " + s * 0.12 + " " + s * 0.2 + " L " + s * 0.88 + " " + s * 0.2
                              + " L " + s * 0.88 + " " + s * 0.8 + " L " + s * 0.12 + " " + s * 0.8 + " Z"
                              + " M " + s * 0.12 + " " + s * 0.66 + " L " + s * 0.38 + " " + s * 0.46
                              + " L " + s * 0.6 + " " + s * 0.8
                              + " M " + s * 0.7 + " " + s * 0.2 + " L " + s * 0.3 + " " + s * 0.8
                    }
                }
            }
        }
    }
}
