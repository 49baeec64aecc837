import QtQuick
import Quarn

// Builds a view once the signed address of `address` is known. The built item declares
//   property string signedUrl
//   property string cacheKey
// and receives the signed address and the plain address's cache key. Until then `placeholder`
// is shown (nothing when none is given).
Item {
    id: root

    property string address
    property Component builder
    property Component placeholder

    readonly property bool ready: link.signedUrl !== ""

    CosLink {
        id: link
        address: root.address
    }

    Loader {
        id: loader
        anchors.fill: parent
        sourceComponent: root.ready ? root.builder : root.placeholder
    }

    Binding {
        target: loader.item
        property: "signedUrl"
        value: link.signedUrl
        when: root.ready && loader.item !== null && loader.item.hasOwnProperty("signedUrl")
        restoreMode: Binding.RestoreNone
    }
    Binding {
        target: loader.item
        property: "cacheKey"
        value: link.cacheKey
        when: root.ready && loader.item !== null && loader.item.hasOwnProperty("cacheKey")
        restoreMode: Binding.RestoreNone
    }
}
