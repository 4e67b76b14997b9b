import QtQuick
import QtQuick.Controls
import QtTest
import Orvelo.Kit as Kit
import Orvelo.Testing

// A held OK key or Space on every kind of element that acts, with the
// repeats a keyboard sends (a release before every repeated key-down, marked
// as repeats or, as X11 often sends them, not): it acts once, as one press
// does. A hold on an element
// with a menu opens the menu once, and the key still held (its repeats, a
// key-down without the repeat mark, its release) acts on no row of the
// menu; the next press does.
// The test's items stand in `stage`: a TestCase itself is not visible.
Item {
    id: stage
    width: 800
    height: 600

    Component.onCompleted: Kit.FocusNavigator.install(stage)

    TestCase {
        id: test
        name: "HeldKeys"
        when: windowShown

        Component {
            id: tileComponent
            Kit.Pickable {
                property int acts: 0
                width: 120
                height: 80
                onTap: acts++
            }
        }
        Component {
            id: menuTileComponent
            Kit.Pickable {
                property int acts: 0
                width: 120
                height: 80
                hasMenu: true
                onTap: acts++
            }
        }
        Component {
            id: buttonComponent
            Button {
                property int acts: 0
                text: "Button"
                onClicked: acts++
            }
        }
        Component {
            id: filledComponent
            Kit.FilledButton {
                property int acts: 0
                text: "Filled"
                onClicked: acts++
            }
        }
        Component {
            id: chipComponent
            Kit.Chip {
                property int acts: 0
                text: "Chip"
                onTap: acts++
            }
        }
        Component {
            id: switchComponent
            Switch {
                property int acts: 0
                onToggled: acts++
            }
        }
        Component {
            id: fieldComponent
            Kit.Field {
                property int acts: 0
                width: 300
                onAccepted: acts++
            }
        }
        Component {
            id: timerComponent
            ManualHoldTimer {}
        }

        // The menu a held tile opens: a popup holding one row of the kind
        // the test names, which takes the focus.
        Component {
            id: menuComponent
            Popup {
                id: menu
                property Component rowComponent
                property Item row: null
                parent: stage
                modal: true
                focus: true
                contentItem: FocusScope {
                    implicitWidth: 200
                    implicitHeight: 100
                    focus: true
                }
                Component.onCompleted: {
                    menu.row = rowComponent.createObject(menu.contentItem)
                    menu.row.focus = true
                }
            }
        }

        // A held key as a keyboard sends it on X11: down, five repeats
        // (each a release and a key-down with one timestamp) in the shapes
        // Qt passes them on in, up. `between` runs after each repeat.
        readonly property var shapes: ({
            "marked": ["marked", "marked", "marked", "marked", "marked"],
            "unmarked": ["unmarked", "unmarked", "unmarked", "unmarked", "unmarked"],
            "mixed": ["marked", "unmarked", "overtaken", "late", "unmarked"],
        })
        function hold(item, key, shape, between) {
            keyDriver.keyDown(item, key)
            const repeats = test.shapes[shape]
            for (let i = 0; i < repeats.length; ++i) {
                keyDriver.keyRepeat(item, key, repeats[i])
                if (between)
                    between(i)
            }
            verify(keyDriver.keyUp(item, key), "the release goes on")
        }

        function heldKey_data() {
            const kinds = [
                { kind: "tile", component: tileComponent },
                { kind: "tile with a menu", component: menuTileComponent, tapsOnRelease: true },
                { kind: "toolkit button", component: buttonComponent },
                { kind: "filled button", component: filledComponent },
                { kind: "chip", component: chipComponent },
                { kind: "switch", component: switchComponent },
                // A text field takes Enter for its own (Space types).
                { kind: "field", component: fieldComponent, onlyEnter: true },
            ]
            const keys = [
                { name: "Enter", key: Qt.Key_Return },
                { name: "keypad Enter", key: Qt.Key_Enter },
                { name: "Select", key: Qt.Key_Select },
                { name: "Space", key: Qt.Key_Space },
            ]
            const rows = []
            for (const shape of ["marked", "mixed"]) {
                for (const kind of kinds) {
                    for (const key of keys) {
                        if (kind.onlyEnter && key.key !== Qt.Key_Return && key.key !== Qt.Key_Enter)
                            continue
                        rows.push({ tag: kind.kind + ", " + key.name + ", " + shape, component: kind.component,
                                    key: key.key, shape: shape })
                    }
                }
            }
            return rows
        }

        function test_heldKeyActsOnce_data() { return heldKey_data() }
        function test_heldKeyActsOnce(data) {
            const element = createTemporaryObject(data.component, stage)
            verify(element !== null)
            // A tile with a menu taps on the release, however long the
            // machine takes to send the keys.
            if (element.holdTap)
                element.holdTap.timer = createTemporaryObject(timerComponent, stage)
            element.forceActiveFocus()
            verify(element.activeFocus)
            hold(element, data.key, data.shape)
            compare(element.acts, 1, "a held key acts as one press")
        }

        // Pressed twice quickly (the second key-down comes before the
        // window let the first release go): each press acts.
        function test_aQuickSecondPressActsAgain_data() {
            return [
                { tag: "tile", component: tileComponent },
                { tag: "toolkit button", component: buttonComponent },
            ]
        }
        function test_aQuickSecondPressActsAgain(data) {
            const element = createTemporaryObject(data.component, stage)
            element.forceActiveFocus()
            keyDriver.keyDown(element, Qt.Key_Return)
            keyDriver.keyPressAgain(element, Qt.Key_Return)
            verify(keyDriver.keyUp(element, Qt.Key_Return), "the release goes on")
            compare(element.acts, 2, "each press acts")
        }

        // The same on a button of an open dialog.
        function test_heldKeyOnADialogButtonActsOnce_data() {
            const rows = []
            for (const shape of ["marked", "unmarked", "mixed"]) {
                rows.push({ tag: "Enter, " + shape, key: Qt.Key_Return, shape: shape })
                rows.push({ tag: "Space, " + shape, key: Qt.Key_Space, shape: shape })
            }
            return rows
        }
        function test_heldKeyOnADialogButtonActsOnce(data) {
            const dialog = createTemporaryObject(menuComponent, stage, { rowComponent: buttonComponent })
            dialog.open()
            tryVerify(() => dialog.row.activeFocus, 20000)
            hold(dialog.row, data.key, data.shape)
            compare(dialog.row.acts, 1, "a held key acts as one press")
        }

        function test_heldSpaceTypesInAField_data() {
            return [{ tag: "marked" }, { tag: "unmarked" }, { tag: "mixed" }]
        }
        function test_heldSpaceTypesInAField(data) {
            const field = createTemporaryObject(fieldComponent, stage)
            field.forceActiveFocus()
            hold(field, Qt.Key_Space, data.tag)
            compare(field.text.length, 6, "a held Space types one space and one per repeat")
            compare(field.acts, 0)
        }

        // A key held while the window loses the keyboard is released in
        // the other window; a key whose element went away before its
        // release came holds nothing. Either way the next press on another
        // element acts.
        function test_aReleaseThatNeverComesHoldsNothing_data() {
            return [
                { tag: "the window loses the keyboard", away: "switch" },
                { tag: "the element is destroyed", away: "destroy" },
                { tag: "the element is hidden", away: "hide" },
            ]
        }
        function test_aReleaseThatNeverComesHoldsNothing(data) {
            const first = createTemporaryObject(buttonComponent, stage)
            const second = createTemporaryObject(buttonComponent, stage, { x: 200 })
            first.forceActiveFocus()
            keyDriver.keyDown(first, Qt.Key_Return)
            keyDriver.keyRepeat(first, Qt.Key_Return, "unmarked")
            compare(first.acts, 1)
            if (data.away === "switch") {
                keyDriver.switchAway(first)
                keyDriver.switchBack(first)
            } else if (data.away === "destroy") {
                let gone = false
                first.Component.destruction.connect(() => { gone = true })
                first.destroy()
                tryVerify(() => gone, 20000)
            } else {
                first.visible = false
            }
            second.forceActiveFocus()
            verify(second.activeFocus)
            keyDriver.keyDown(second, Qt.Key_Return)
            compare(second.acts, 1, "the next press acts")
            verify(keyDriver.keyUp(second, Qt.Key_Return))
            compare(second.acts, 1)
        }

        Component {
            id: shortcutComponent
            Item {
                id: holder
                property int acts: 0
                // Takes the focus and no key.
                property Item plain: Item { parent: stage; width: 10; height: 10 }
                Shortcut {
                    sequence: "Space"
                    context: Qt.WindowShortcut
                    autoRepeat: false
                    onActivated: ++holder.acts
                }
            }
        }

        // A key that a window shortcut took (no key-down reaches the
        // elements): its repeat, offered to the shortcuts before its
        // release, acts on nothing; a press a second later, its release
        // never seen, acts again.
        function test_aShortcutActsOnceWhileItsKeyIsHeld() {
            const holder = createTemporaryObject(shortcutComponent, stage)
            const plain = holder.plain
            plain.forceActiveFocus()
            verify(plain.activeFocus)
            keyDriver.keyDown(plain, Qt.Key_Space)
            compare(holder.acts, 1)
            keyDriver.keyRepeat(plain, Qt.Key_Space, "overtaken")
            compare(holder.acts, 1, "a repeat acts on nothing")
            verify(loopDriver.drain())
            keyDriver.keyDown(plain, Qt.Key_Space)
            compare(holder.acts, 2, "the next press acts")
            verify(keyDriver.keyUp(plain, Qt.Key_Space))
        }

        function test_keyHeldIntoAMenuActsOnNoRow_data() {
            const rows = []
            for (const shape of ["marked", "unmarked", "mixed"]) {
                rows.push({ tag: "a toolkit button row, " + shape, row: buttonComponent, shape: shape })
                rows.push({ tag: "a filled button row, " + shape, row: filledComponent, shape: shape })
                rows.push({ tag: "a tile row, " + shape, row: tileComponent, shape: shape })
                rows.push({ tag: "a tile row with a menu, " + shape, row: menuTileComponent, shape: shape })
            }
            return rows
        }
        function test_keyHeldIntoAMenuActsOnNoRow(data) {
            const tile = createTemporaryObject(menuTileComponent, stage)
            const clock = createTemporaryObject(timerComponent, stage)
            tile.holdTap.timer = clock
            let menu = null
            let menus = 0
            tile.menu.connect(() => {
                ++menus
                menu = createTemporaryObject(menuComponent, stage, { rowComponent: data.row })
                menu.open()
            })
            tile.forceActiveFocus()
            hold(tile, Qt.Key_Return, data.shape, (i) => {
                if (i !== 1)
                    return
                clock.advance(550)
                verify(menu !== null)
                tryVerify(() => menu.row.activeFocus, 20000, "the menu's row has the focus")
                // A key-down without the repeat mark while the key is
                // still down from the tile.
                keyDriver.press(menu.row, Qt.Key_Return, false)
            })
            compare(menus, 1, "the hold opens the menu once")
            compare(tile.acts, 0)
            compare(menu.row.acts, 0, "the key held from the tile acts on no row")
            verify(menu.row.activeFocus)
            keyClick(Qt.Key_Return)
            compare(menu.row.acts, 1, "the next press acts on the row")
        }
    }
}
