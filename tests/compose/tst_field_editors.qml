import QtQuick
import QtQuick.Controls
import QtTest
import Quarn
import QuarnTest

Item {
    id: root
    width: 508
    height: 438

    Component {
        id: numberEdit
        NumberFieldEdit { width: 300 }
    }
    Component {
        id: composerOverDraft
        // The form as the composing view wires it: every change goes into the draft, and the
        // form is fed again from the draft.
        CardComposer {
            width: 460
            blockType: PublishController.blockType
            values: PublishController.blockData
            onFieldChanged: (key, value) => cvm.setField(key, value)
            ComposingViewModel { id: cvm }
        }
    }
    SignalSpy { id: editedSpy; signalName: "edited" }

    function findNamed(item, name) {
        if (!item) return null
        if (item.objectName === name) return item
        const kids = item.children || []
        for (let i = 0; i < kids.length; ++i) {
            const found = findNamed(kids[i], name)
            if (found) return found
        }
        if (item.contentItem && item.contentItem !== item) return findNamed(item.contentItem, name)
        return null
    }
    function findAll(item, name, out) {
        if (!item) return out
        if (item.objectName === name) out.push(item)
        const kids = item.children || []
        for (let i = 0; i < kids.length; ++i) findAll(kids[i], name, out)
        return out
    }
    function typeText(tc, text) {
        for (let i = 0; i < text.length; ++i) {
            const c = text[i]
            if (c === ".") tc.keyClick(Qt.Key_Period)
            else tc.keyClick(c)
        }
    }

    TestCase {
        name: "NumberFieldEdit"
        when: windowShown

        function test_typing_data() {
            return [
                { tag: "12a.5", keys: "12a.5", shown: "12.5", reported: 12.5, integer: false },
                { tag: "1.2.3", keys: "1.2.3", shown: "1.2.3", reported: undefined, integer: false },
                { tag: "typed then cleared", keys: "7", clear: true, shown: "", reported: undefined, integer: false },
                { tag: "pasted x1y2", paste: "x1y2", shown: "12", reported: 12, integer: true },
            ]
        }
        function test_typing(data) {
            const edit = createTemporaryObject(numberEdit, root)
            verify(edit)
            editedSpy.target = edit
            editedSpy.clear()
            edit.forceActiveFocus()
            if (data.paste) {
                ComposeDriver.setClipboard(data.paste)
                keySequence(StandardKey.Paste)
            } else {
                typeText(this, data.keys)
            }
            if (data.clear) {
                keyClick(Qt.Key_Backspace)
            }
            compare(edit.text, data.shown)
            verify(editedSpy.count > 0)
            const last = editedSpy.signalArguments[editedSpy.count - 1][0]
            compare(last, data.reported)
            // A rebuild with a new stored number does not replace the typed text.
            edit.numberText = "99"
            compare(edit.text, data.shown)
        }

        // Through the draft: a whole number is stored as a JSON integer, a non-number removes the key.
        function test_intoTheDraft() {
            PublishController.startCompose(true)
            PublishController.setBlockType(14)
            const form = createTemporaryObject(composerOverDraft, root)
            waitForRendering(form)
            const input = findNamed(form, "numberFieldEdit")
            verify(input)
            input.forceActiveFocus()
            typeText(this, "12")
            compare(ComposeDriver.value("value"), "12")
            typeText(this, ".0")
            compare(ComposeDriver.value("value"), "12")
            typeText(this, ".")
            compare(ComposeDriver.value("value"), "none")
            compare(input.text, "12.0.")
        }
    }

    TestCase {
        name: "TextFieldEdit"
        when: windowShown

        // Twenty keystrokes through the draft and back: focus and caret stay, the draft follows.
        function test_focusAndCaretSurviveTyping() {
            PublishController.startCompose(true)
            PublishController.setBlockType(17)
            const form = createTemporaryObject(composerOverDraft, root)
            waitForRendering(form)
            const inputs = findAll(form, "textFieldEdit", [])
            verify(inputs.length >= 2)
            const input = inputs[0]
            input.forceActiveFocus()
            const typed = "abcdefghijklmnopqrst"
            for (let i = 0; i < typed.length; ++i) {
                keyClick(typed[i])
                verify(input.activeFocus, "focus after key " + i)
                compare(input.cursorPosition, i + 1)
            }
            compare(ComposeDriver.value("title"), "\"" + typed + "\"")
            // The caret in the middle survives an edit there too.
            input.cursorPosition = 5
            keyClick("X")
            compare(input.cursorPosition, 6)
            compare(input.text, "abcdeXfghijklmnopqrst")
            verify(findAll(form, "textFieldEdit", [])[0] === input, "the same editor")
        }

        // The place field is empty and focused while the city arrives: the typed text stays; once
        // the focus leaves, the stored city shows.
        function test_placeFilledWhileFocused() {
            PublishController.startCompose(true)
            PublishController.setBlockType(16)
            tryVerify(() => ComposeDriver.heldCities() > 0)
            const form = createTemporaryObject(composerOverDraft, root)
            waitForRendering(form)
            const input = findNamed(form, "textFieldEdit")
            input.forceActiveFocus()
            compare(input.text, "")
            verify(ComposeDriver.releaseCity())
            tryVerify(() => ComposeDriver.value("place") === "\"Hangzhou\"")
            wait(20)
            compare(input.text, "")
            verify(input.activeFocus)
            input.focus = false
            root.forceActiveFocus()
            tryCompare(input, "text", "Hangzhou")
        }

        // A stored value changed elsewhere shows while the field is not focused.
        function test_outsideValueWhileUnfocused() {
            PublishController.startCompose(true)
            PublishController.setBlockType(18)
            const form = createTemporaryObject(composerOverDraft, root)
            waitForRendering(form)
            const input = findNamed(form, "textFieldEdit")
            ComposeDriver.setValue("source", "\"Seneca <i>Letters</i>\"")
            compare(input.text, "Seneca <i>Letters</i>")
        }
    }

    TestCase {
        name: "ChoiceEditors"
        when: windowShown

        function test_multiSelectToggles() {
            PublishController.startCompose(true)
            PublishController.setBlockType(13)
            ComposeDriver.setValue("tags", "[\"work\"]")
            const form = createTemporaryObject(composerOverDraft, root)
            waitForRendering(form)
            mouseClick(findNamed(form, "chip_work"))
            compare(ComposeDriver.value("tags"), "[]")
            mouseClick(findNamed(form, "chip_food"))
            compare(ComposeDriver.value("tags"), "[\"food\"]")
            // From the keyboard.
            const work = findNamed(form, "chip_work")
            work.forceActiveFocus()
            keyClick(Qt.Key_Space)
            compare(ComposeDriver.value("tags"), "[\"food\",\"work\"]")
        }

        function test_selectAndRating() {
            PublishController.startCompose(true)
            PublishController.setBlockType(17)
            const form = createTemporaryObject(composerOverDraft, root)
            waitForRendering(form)
            mouseClick(findNamed(form, "chip_doing"))
            compare(ComposeDriver.value("status"), "\"doing\"")
            mouseClick(findNamed(form, "chip_doing"))
            compare(ComposeDriver.value("status"), "\"doing\"")
            const stars = findNamed(form, "ratingFieldEdit")
            mouseClick(stars, 4 + 30 * 2.5 + 5.4 * 2, 19)
            compare(ComposeDriver.value("rating"), "3")
            mouseClick(stars, 4 + 30 * 2.5 + 5.4 * 2, 19)
            compare(ComposeDriver.value("rating"), "3")
        }

        function test_dateTile() {
            PublishController.startCompose(true)
            PublishController.setBlockType(10)
            const form = createTemporaryObject(composerOverDraft, root)
            waitForRendering(form)
            const tile = findNamed(form, "dateFieldEdit")
            compare(tile.dateText, "")
            ComposeDriver.setValue("target", "\"1990-05-01T00:00:00\"")
            compare(tile.dateText, "1990-05-01")
            const range = FieldEditRules.dateRangeOf(PublishController.blockData.target)
            compare(range.first, "2016-01-01")
            compare(range.initial, "2016-01-01")
            compare(range.last, "2056-01-01")
        }
    }

    TestCase {
        name: "CheckFieldEdit"
        when: windowShown

        // Remove the first item, then type in the remaining row: the item that was second changes.
        function test_removeFirstThenType() {
            PublishController.startCompose(true)
            PublishController.setBlockType(15)
            ComposeDriver.setValue("items", "[{\"text\":\"milk\",\"done\":false},{\"text\":\"eggs\",\"done\":true}]")
            const form = createTemporaryObject(composerOverDraft, root)
            waitForRendering(form)
            let removes = findAll(form, "checkRemove", [])
            compare(removes.length, 2)
            mouseClick(removes[0])
            compare(ComposeDriver.value("items"), "[{\"text\":\"eggs\",\"done\":true}]")
            const inputs = findAll(form, "checkInput", [])
            compare(inputs.length, 1)
            compare(inputs[0].text, "eggs")
            inputs[0].forceActiveFocus()
            inputs[0].cursorPosition = 4
            keyClick("!")
            compare(ComposeDriver.value("items"), "[{\"text\":\"eggs!\",\"done\":true}]")
            verify(inputs[0].activeFocus)
            mouseClick(findNamed(form, "checkAdd"))
            compare(ComposeDriver.value("items"), "[{\"text\":\"eggs!\",\"done\":true},{\"text\":\"\",\"done\":false}]")
            compare(findAll(form, "checkInput", []).length, 2)
            compare(findAll(form, "checkInput", [])[0], inputs[0])
        }
    }
}
