import QtQuick
import QtQuick.Controls
import QtTest
import Orvelo.Kit as Kit

// The dialogs' frame in a 1280×720 window: the card as wide as its content,
// a sheet taller than the window scrolling with its focused row in view, a
// click outside closing it, the text dialog's hints to the input method;
// and the disabled look of the kit's controls, and
// a tool tip shown on focus that covers none of the controls beside.
Item {
    id: stage
    width: 1280
    height: 720

    Component.onCompleted: Kit.FocusNavigator.install(stage)

    Component {
        id: wideDialog
        Kit.DialogFrame {
            args: ({ title: "Wide" })
            Rectangle { objectName: "content"; width: 700; height: 40 }
        }
    }
    Component {
        id: preferredDialog
        Kit.DialogFrame {
            args: ({ title: "Preferred" })
            Column {
                objectName: "content"
                readonly property real preferredWidth: 512
                width: parent.width
                Text { width: parent.width; text: "Lines"; wrapMode: Text.Wrap }
            }
        }
    }
    Component {
        id: plainDialog
        Kit.DialogFrame {
            args: ({ title: "Plain" })
            Text { objectName: "content"; width: parent.width; text: "Short"; wrapMode: Text.Wrap }
        }
    }
    Component {
        id: sheetComponent
        Kit.SheetDialog {}
    }
    Component {
        id: textInputComponent
        Kit.TextInputDialog {}
    }

    Component { id: iconButton; Kit.IconButton { iconName: "add"; text: "Add" } }
    Component { id: textButton; Kit.TextButton { text: "Reset" } }
    Component { id: outlinedButton; Kit.OutlinedButton { text: "Later" } }
    Component { id: chip; Kit.Chip { text: "Films" } }

    Component {
        id: tipRow
        Item {
            anchors.fill: parent
            property alias button: button
            // A row of controls right above the button, as a page's
            // transport row under its slider.
            Kit.TextButton { objectName: "above"; x: 500; y: 300; width: 300; height: 48; text: "Above" }
            Kit.IconButton { id: button; x: 626; y: 352; iconName: "play_arrow"; text: "Play or pause the episode" }
            Kit.TextButton { objectName: "left"; x: 400; y: 352; width: 200; height: 48; text: "Left" }
        }
    }

    TestCase {
        id: test
        name: "DialogFrame"
        when: windowShown

        function opened(component, properties) {
            const dialog = createTemporaryObject(component, stage, properties || {})
            dialog.open()
            tryCompare(dialog, "opened", true, 20000)
            return dialog
        }

        function test_cardIsAsWideAsItsContent_data() {
            return [
                { tag: "content wider than the default", component: wideDialog, width: 700 + 48 },
                { tag: "a declared preferred width", component: preferredDialog, width: 512 + 48 },
                { tag: "a short text keeps the default", component: plainDialog, width: 360 + 48 },
            ]
        }

        function test_cardIsAsWideAsItsContent(data) {
            const dialog = opened(data.component)
            tryCompare(dialog, "width", data.width, 20000)
            const content = findChild(dialog.contentItem, "content")
            const box = content.mapToItem(dialog.contentItem, 0, 0, content.width, content.height)
            verify(box.x >= 0 && box.x + box.width <= dialog.contentItem.width + 0.5,
                   "the content stands inside the card")
        }

        function test_cardNeverWiderThanTheWindow() {
            const window = stage.Window.window
            window.width = 600
            const dialog = opened(wideDialog)
            tryVerify(() => dialog.width <= 600, 20000)
            window.width = 1280
        }

        function test_tallSheetScrollsAndShowsItsFocusedRow() {
            const options = []
            for (let i = 0; i < 30; ++i)
                options.push("Option " + i)
            const sheet = opened(sheetComponent, { args: { title: "Bedtime from", options: options, current: 29 } })
            verify(sheet.height <= stage.height, "the sheet fits the window")
            verify(sheet.bottomPadding > 0, "a sheet has room below its last row")
            const inView = (item) => {
                const r = item.mapToItem(null, 0, 0, item.width, item.height)
                return r.y >= 0 && r.y + r.height <= stage.height + 0.5
            }
            const last = findChild(sheet.contentItem, "sheetOption-29")
            verify(last.activeFocus)
            tryVerify(() => inView(last), 20000, "the focused last row shows")
            for (let i = 0; i < 12; ++i)
                keyClick(Qt.Key_Up)
            const row = findChild(sheet.contentItem, "sheetOption-17")
            verify(row.activeFocus)
            tryVerify(() => inView(row), 20000, "the row the focus moved to shows")
        }

        function test_clickOutsideCloses_data() {
            return [
                { tag: "dialog", component: plainDialog, properties: {} },
                { tag: "sheet", component: sheetComponent, properties: { args: { options: ["A", "B"] } } },
            ]
        }

        function test_clickOutsideCloses(data) {
            const dialog = opened(data.component, data.properties)
            mouseClick(stage, 5, 5)
            tryCompare(dialog, "visible", false, 20000)
        }

        // The text dialog tells the input method what kind of text its
        // field takes.
        function test_textInputHints_data() {
            return [
                { tag: "an e-mail address", input: "email", hints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase },
                { tag: "any text", input: undefined, hints: Qt.ImhNone },
            ]
        }

        function test_textInputHints(data) {
            const dialog = opened(textInputComponent, { args: { label: "Address", input: data.input } })
            compare(findChild(dialog.contentItem, "textInputField").inputMethodHints, data.hints)
        }

        function test_disabledControlsLookDisabled_data() {
            return [
                { tag: "icon button", component: iconButton, look: (c) => c.contentItem },
                { tag: "text button", component: textButton, look: (c) => c.contentItem },
                { tag: "outlined button", component: outlinedButton, look: (c) => c.contentItem },
                { tag: "chip", component: chip, look: (c) => findChild(c, "pickableContent") },
            ]
        }

        function test_disabledControlsLookDisabled(data) {
            const control = createTemporaryObject(data.component, stage)
            compare(data.look(control).opacity, 1)
            control.enabled = false
            verify(data.look(control).opacity < 0.5, "the label or icon fades")
        }
    
        function test_focusToolTipCoversNoNeighbour() {
            const row = createTemporaryObject(tipRow, stage)
            waitForRendering(row)
            row.button.forceActiveFocus(Qt.TabFocusReason)
            const tip = row.button.tip
            tryVerify(() => tip.opened, 20000)
            const box = tip.background.mapToItem(null, 0, 0, tip.background.width, tip.background.height)
            for (const name of ["above", "left"]) {
                const other = findChild(row, name)
                const r = other.mapToItem(null, 0, 0, other.width, other.height)
                const apart = box.x >= r.x + r.width || box.x + box.width <= r.x
                              || box.y >= r.y + r.height || box.y + box.height <= r.y
                verify(apart, "the tip covers " + name)
            }
        }
    }
}
