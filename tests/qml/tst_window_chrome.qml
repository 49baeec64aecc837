import QtQuick
import QtTest
import Quarn

// The window frame's shadows are drawn as rings; the window looks as with every layer filled.
TestCase {
    id: testCase
    name: "WindowChrome"
    visible: true
    when: windowShown
    width: 508
    height: 438

    WindowChrome { id: chrome; anchors.fill: parent }

    function layers() {
        const shadows = findChild(chrome, "chromeShadows")
        const found = []
        for (let i = 0; i < shadows.children.length; ++i)
            if (shadows.children[i].border !== undefined) found.push(shadows.children[i])
        return found
    }

    function test_ringsLookLikeFilledLayers() {
        const rings = layers()
        compare(rings.length, 12)
        waitForRendering(chrome)
        const drawn = grabImage(chrome)
        for (const layer of rings) layer.border.width = Math.min(layer.width, layer.height) / 2 + 1
        waitForRendering(chrome)
        const filled = grabImage(chrome)
        let worst = 0
        let where = ""
        for (let y = 0; y < height; ++y) {
            for (let x = 0; x < width; ++x) {
                const a = drawn.pixel(x, y)
                const b = filled.pixel(x, y)
                const d = Math.max(Math.abs(a.r - b.r), Math.abs(a.g - b.g), Math.abs(a.b - b.b),
                                   Math.abs(a.a - b.a)) * 255
                if (d > worst) {
                    worst = d
                    where = x + "," + y
                }
            }
        }
        // Rounding at the layers' outer edges differs by a level at most.
        verify(worst <= 1.5, "differs by " + worst + " at " + where)
    }
}
