import QtQuick
import QtQuick.Controls
import QtTest
import Orvelo
import Orvelo.Core

// The profile picker on the demo account and the PIN dialog of its
// protected profile: typing from the keyboard and the keypad, a refused
// PIN, the switch.
TestCase {
    id: test
    name: "PinDialog"
    when: windowShown
    visible: true
    width: 900
    height: 700

    Component {
        id: rootComponent
        OrveloApp { anchors.fill: parent }
    }

    // Finds an object by name among the visual children and the other
    // objects below.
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
        if (parent.contentItem && parent.contentItem !== parent) {
            const found = find(parent.contentItem, name)
            if (found)
                return found
        }
        return null
    }

    function filledDots(dialog) {
        const dots = find(dialog.contentItem, "pinDots")
        let filled = 0
        for (let i = 0; i < dots.children.length; ++i) {
            const dot = dots.children[i].children[0]
            if (dot && dot.filled)
                ++filled
        }
        return filled
    }

    function signedInPicker() {
        sessionDriver.go(Stage.Starting)
        sessionDriver.signInDemo()
        tryCompare(Session, "stage", Stage.Profiles, 20000)
        const root = createTemporaryObject(rootComponent, test)
        verify(root !== null)
        const screen = find(root, "stageSwitcher").current
        tryVerify(() => find(screen, "profile-p-sam") !== null, 20000)
        return { root: root, screen: screen }
    }

    function test_pickerShowsTheProfiles() {
        const ui = signedInPicker()
        const main = find(ui.screen, "profile-p-main")
        // The current profile's tile has the focus.
        tryVerify(() => main.activeFocus, 20000)
        compare(find(ui.screen, "whosWatching").text, "WHO'S WATCHING?")
        // A kids profile shows the label, a protected one the lock badge.
        verify(find(find(ui.screen, "profile-p-mila"), "kidsLabel").visible)
        verify(!find(find(ui.screen, "profile-p-guest"), "kidsLabel").visible)
        verify(find(find(ui.screen, "profile-p-sam"), "lockBadge").visible)
        verify(!find(main, "lockBadge").visible)
        // The arrows move between the tiles.
        keyClick(Qt.Key_Right)
        tryVerify(() => find(ui.screen, "profile-p-sam").activeFocus, 20000)
    }

    function test_pinFromKeyboardAndKeypad() {
        const ui = signedInPicker()
        const sam = find(ui.screen, "profile-p-sam")
        mouseClick(sam)
        const host = find(ui.root, "dialogHost")
        tryVerify(() => host.newest !== null && host.newest.opened, 20000)
        const dialog = host.newest
        compare(Session.stage, Stage.Profiles, "a protected profile asks first")
        compare(find(dialog.contentItem, "pinTitle").text, "PIN for Sam")
        const one = find(dialog.contentItem, "pinKey-1")
        tryVerify(() => one.activeFocus, 20000)

        // Three digits from the keyboard fill three dots; Backspace takes
        // one back.
        keyClick(Qt.Key_9)
        keyClick(Qt.Key_8)
        keyClick(Qt.Key_7)
        compare(filledDots(dialog), 3)
        keyClick(Qt.Key_Backspace)
        compare(filledDots(dialog), 2)
        // The fourth digit checks at once; the wrong PIN is refused.
        keyClick(Qt.Key_7)
        keyClick(Qt.Key_6)
        tryCompare(find(dialog.contentItem, "pinError"), "text", "Wrong PIN, try again.", 20000)
        compare(filledDots(dialog), 0)
        compare(dialog.entry.pin, "")
        compare(Session.stage, Stage.Profiles)

        // The next digit, from the keypad, clears the message.
        mouseClick(find(dialog.contentItem, "pinKey-1"))
        compare(find(dialog.contentItem, "pinError").text, "")
        compare(filledDots(dialog), 1)
        mouseClick(find(dialog.contentItem, "pinKey-backspace"))
        compare(filledDots(dialog), 0)
        // The OK key on the focused keypad key types its digit.
        find(dialog.contentItem, "pinKey-1").forceActiveFocus()
        keyClick(Qt.Key_Return)
        compare(filledDots(dialog), 1)
        for (const digit of ["2", "3", "4"])
            mouseClick(find(dialog.contentItem, "pinKey-" + digit))
        tryCompare(Session, "stage", Stage.Ready, 20000)
    }

    function test_closeKeyAndEscapeCloseWithoutSwitching() {
        const ui = signedInPicker()
        for (const close of ["key", "escape"]) {
            mouseClick(find(ui.screen, "profile-p-sam"))
            const host = find(ui.root, "dialogHost")
            tryVerify(() => host.newest !== null && host.newest.opened, 20000)
            const dialog = host.newest
            keyClick(Qt.Key_5)
            if (close === "key")
                mouseClick(find(dialog.contentItem, "pinKey-close"))
            else
                keyClick(Qt.Key_Escape)
            tryVerify(() => host.newest === null, 20000)
            compare(DialogService.openCount, 0)
            compare(Session.stage, Stage.Profiles)
            // The focus goes back to the picker as queued work.
            loopDriver.drain()
        }
    }

    // Opened with OK on the tile, as a remote control opens it: the "1" key
    // takes the focus and keeps it while the picker behind settles; a
    // digit typed counts, and a click outside closes it as it closes the
    // other dialogs, with the focus back on the tile.
    function test_okOnTheTileFocusesTheKeypad() {
        const ui = signedInPicker()
        const sam = find(ui.screen, "profile-p-sam")
        sam.forceActiveFocus()
        keyClick(Qt.Key_Return)
        const host = find(ui.root, "dialogHost")
        tryVerify(() => host.newest !== null && host.newest.opened, 20000)
        const dialog = host.newest
        const one = find(dialog.contentItem, "pinKey-1")
        tryVerify(() => one.activeFocus, 20000)
        pageWalker.settle(ui.screen)
        verify(one.activeFocus, "the 1 key keeps the focus")
        keyClick(Qt.Key_4)
        compare(filledDots(dialog), 1)
        mouseClick(ui.root, 5, 5)
        tryVerify(() => host.newest === null, 20000)
        compare(DialogService.openCount, 0)
        tryVerify(() => sam.activeFocus, 20000)
    }

    // OK held on the tile of the protected profile, then on a key of the
    // keypad, with repeats as X11 sends them (marked or not): the tile
    // opens the dialog and types nothing, the key types one digit.
    function test_heldOkTypesOneDigit_data() {
        return [
            { tag: "marked", repeats: ["marked", "marked", "marked", "marked", "marked"] },
            { tag: "unmarked", repeats: ["unmarked", "unmarked", "unmarked", "unmarked", "unmarked"] },
            { tag: "mixed", repeats: ["unmarked", "overtaken", "marked", "late", "unmarked"] },
        ]
    }
    function test_heldOkTypesOneDigit(data) {
        const ui = signedInPicker()
        const sam = find(ui.screen, "profile-p-sam")
        sam.forceActiveFocus()
        keyDriver.keyDown(sam, Qt.Key_Return)
        const host = find(ui.root, "dialogHost")
        tryVerify(() => host.newest !== null && host.newest.opened, 20000)
        const dialog = host.newest
        const one = find(dialog.contentItem, "pinKey-1")
        tryVerify(() => one.activeFocus, 20000)
        for (const shape of data.repeats)
            keyDriver.keyRepeat(one, Qt.Key_Return, shape)
        verify(keyDriver.keyUp(one, Qt.Key_Return))
        compare(filledDots(dialog), 0, "the key held from the tile types nothing")

        keyDriver.keyDown(one, Qt.Key_Return)
        for (const shape of data.repeats)
            keyDriver.keyRepeat(one, Qt.Key_Return, shape)
        verify(keyDriver.keyUp(one, Qt.Key_Return))
        compare(filledDots(dialog), 1, "a held key types one digit")
        compare(DialogService.openCount, 1)
        keyClick(Qt.Key_Escape)
        tryVerify(() => host.newest === null, 20000)
        loopDriver.drain()
    }

    Component {
        id: strayComponent
        Button { x: 0; y: 0; width: 40; height: 40 }
    }

    // At the start of the dialog's fade-in (not yet shown) the focus may
    // pass to something outside the picker, as the screen that fades out
    // takes it back when its menu closes: the picker takes none of it for
    // the current profile's tile behind the open dialog.
    function test_thePickerTakesNoFocusBehindTheDialog() {
        const ui = signedInPicker()
        const sam = find(ui.screen, "profile-p-sam")
        sam.forceActiveFocus()
        keyClick(Qt.Key_Return)
        const host = find(ui.root, "dialogHost")
        tryVerify(() => host.newest !== null && host.newest.opened, 20000)
        const dialog = host.newest
        tryVerify(() => find(dialog.contentItem, "pinKey-1").activeFocus, 20000)
        dialog.opacity = 0
        const stray = createTemporaryObject(strayComponent, ui.root)
        stray.forceActiveFocus()
        // What the change of focus queued has run.
        verify(loopDriver.drain())
        for (let item = test.Window.window.activeFocusItem; item; item = item.parent)
            verify(item !== ui.screen, "a tile behind the dialog has the focus")
        dialog.opacity = 1
        keyClick(Qt.Key_Escape)
        tryVerify(() => host.newest === null, 20000)
    }

    // The window goes while the dialog shows: the host and its dialog go
    // with it, and the request ends.
    function test_theWindowGoesWithADialogOpen() {
        failOnWarning(/TypeError/)
        const ui = signedInPicker()
        mouseClick(find(ui.screen, "profile-p-sam"))
        const host = find(ui.root, "dialogHost")
        tryVerify(() => host.newest !== null && host.newest.opened, 20000)
        ui.root.destroy()
        tryVerify(() => DialogService.openCount === 0, 20000)
    }

}
