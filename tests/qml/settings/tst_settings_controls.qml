import QtQuick
import QtTest
import Orvelo
import Orvelo.Core

// The settings controls in a window with the dialog host: a choice row
// shows its current option and opens its dialog on that option; a pick
// (also of the current one) comes out once, a dismissal not at all; a
// settings row taps; a tile tints its square.
Item {
    id: stage
    width: 900
    height: 700

    DialogHost { id: host }

    Component {
        id: choiceComponent
        Choice {
            icon: "subtitles"
            label: "Subtitles"
            options: [
                { value: "auto", label: "Automatic", hint: "When the audio is another language" },
                { value: "always", label: "Always" },
                { value: null, label: "Off" }
            ]
        }
    }
    Component { id: rowComponent; SettingsRow { icon: "devices"; label: "My devices" } }
    Component { id: tileComponent; Tile { icon: "tune"; tint: "#ff0000"; size: 40 } }

    SignalSpy { id: pickedSpy; signalName: "picked" }
    SignalSpy { id: tapSpy; signalName: "tap" }

    TestCase {
        name: "SettingsControls"
        when: windowShown

        function find(parent, name) {
            if (!parent)
                return null
            if (parent.objectName === name)
                return parent
            const lists = [parent.children, parent.resources]
            for (const list of lists) {
                if (!list)
                    continue
                for (let i = 0; i < list.length; ++i) {
                    const found = find(list[i], name)
                    if (found)
                        return found
                }
            }
            if (parent.contentItem && parent.contentItem !== parent)
                return find(parent.contentItem, name)
            return null
        }

        function openChoice(value) {
            const choice = createTemporaryObject(choiceComponent, stage, { value: value, width: 600 })
            pickedSpy.clear()
            pickedSpy.target = choice
            mouseClick(choice)
            tryVerify(() => host.newest !== null && host.newest.opened, 20000)
            return choice
        }

        function cleanup() {
            DialogService.dismissAll()
            tryVerify(() => host.newest === null, 20000)
        }

        function test_currentOptionShowsAndIsFocused() {
            const choice = openChoice("auto")
            compare(find(choice, "choiceCurrent").text, "Automatic")
            compare(find(choice, "choiceHint").text, "When the audio is another language")
            const dialog = host.newest
            tryVerify(() => find(dialog.contentItem, "sheetOption-0").activeFocus, 20000)
            // Picking the current option still calls back, once.
            keyClick(Qt.Key_Space)
            tryCompare(pickedSpy, "count", 1, 20000)
            compare(pickedSpy.signalArguments[0][0], "auto")
            wait(100)
            compare(pickedSpy.count, 1)
        }

        function test_nullOptionIsAnAnswer() {
            const choice = openChoice("always")
            mouseClick(find(host.newest.contentItem, "sheetOption-2"))
            tryCompare(pickedSpy, "count", 1, 20000)
            compare(pickedSpy.signalArguments[0][0], null)
        }

        function test_valueOutsideTheOptions() {
            const choice = openChoice("forced")
            compare(find(choice, "choiceCurrent").text, "")
            compare(find(choice, "choiceHint").visible, false)
            const dialog = host.newest
            // Opened, with its focus placed.
            tryVerify(() => dialog.opened, 20000)
            for (let i = 0; i < 3; ++i)
                verify(!find(dialog.contentItem, "sheetOption-" + i).activeFocus)
            // Dismissing calls nothing.
            keyClick(Qt.Key_Escape)
            tryVerify(() => host.newest === null, 20000)
            wait(50)
            compare(pickedSpy.count, 0)
        }

        function test_rowTaps() {
            const row = createTemporaryObject(rowComponent, stage, { width: 400 })
            tapSpy.clear()
            tapSpy.target = row
            mouseClick(row)
            compare(tapSpy.count, 1)
            compare(find(row, "settingsRowLabel").text, "My devices")
        }

        function test_tileTint() {
            const tile = createTemporaryObject(tileComponent, stage)
            compare(tile.radius, 12)
            fuzzyCompare(tile.color.a, 0.16, 0.01)
            compare(tile.color.r, 1)
        }
    }
}
