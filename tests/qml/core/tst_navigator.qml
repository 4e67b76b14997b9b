import QtQuick
import QtQuick.Controls
import QtTest
import Orvelo
import Orvelo.Core

// The root view shows the Navigator's pages, and its back keys and the
// mouse's back button go through the Navigator: dialogs close first,
// guarded pages keep the request, the first page stays.
TestCase {
    id: test
    name: "Navigator"
    when: windowShown
    visible: true
    width: 800
    height: 600

    property var gone: []

    Component {
        id: rootComponent
        OrveloApp { anchors.fill: parent }
    }

    Component {
        id: pageComponent
        Rectangle {
            property string label
            property bool keep: false
            property int requests: 0
            color: "grey"
            BackGuard.canPop: !keep
            BackGuard.onBackRequested: requests++
            Component.onDestruction: test.gone.push(label)
        }
    }

    Component {
        id: buttonPageComponent
        FocusScope {
            property alias button: button
            // False while the page's content has not come yet.
            property alias shown: button.visible
            Button { id: button; text: "OK"; focus: true }
        }
    }

    Component {
        id: dialogComponent
        Popup {
            width: 100
            height: 100
            closePolicy: Popup.NoAutoClose
        }
    }

    Component {
        id: answerDialogComponent
        Popup {
            width: 100
            height: 100
            modal: true
            focus: true
            property alias answer: answer
            Button { id: answer; text: "Answer"; focus: true }
        }
    }

    function init() {
        gone = []
        sessionDriver.go(Stage.Starting)
    }

    // Escape held on a pushed page, with repeats as X11 sends them (marked
    // or not): one page goes.
    function test_heldBackPopsOnePage_data() {
        return [
            { tag: "marked", repeats: ["marked", "marked", "marked", "marked"] },
            { tag: "unmarked", repeats: ["unmarked", "unmarked", "unmarked", "unmarked"] },
            { tag: "mixed", repeats: ["overtaken", "unmarked", "late", "marked"] },
        ]
    }
    function test_heldBackPopsOnePage(data) {
        const root = createTemporaryObject(rootComponent, test)
        const first = Navigator.pushPage(pageComponent, { label: "first" })
        tryCompare(first, "visible", true, 20000)
        const second = Navigator.pushPage(pageComponent, { label: "second" })
        tryCompare(second, "visible", true, 20000)
        compare(Navigator.depth, 3)

        keyDriver.keyDown(root, Qt.Key_Escape)
        compare(Navigator.depth, 2)
        for (const shape of data.repeats)
            keyDriver.keyRepeat(root, Qt.Key_Escape, shape)
        verify(keyDriver.keyUp(root, Qt.Key_Escape))
        compare(Navigator.depth, 2, "a held Back takes one page away")
        tryCompare(first, "visible", true, 20000)
    }

    function test_backKeysGoThroughTheNavigator() {
        const root = createTemporaryObject(rootComponent, test)
        verify(root !== null)
        compare(Navigator.depth, 1)

        const first = Navigator.pushPage(pageComponent, { label: "first" })
        verify(first !== null)
        tryCompare(first, "visible", true, 20000)
        tryCompare(first, "width", root.width, 20000)
        const second = Navigator.pushPage(pageComponent, { label: "second", keep: true })
        compare(Navigator.depth, 3)
        tryCompare(second, "visible", true, 20000)

        // A guarded page keeps the request.
        keyClick(Qt.Key_Escape)
        compare(second.requests, 1)
        compare(Navigator.depth, 3)

        second.keep = false
        keyClick(Qt.Key_Escape)
        compare(Navigator.depth, 2)
        // The view lets the page go once its transition has ended.
        tryVerify(() => test.gone.indexOf("second") >= 0, 20000)
        tryCompare(first, "visible", true, 20000)

        mousePress(root, 10, 10, Qt.BackButton)
        mouseRelease(root, 10, 10, Qt.BackButton)
        compare(Navigator.depth, 1)
        tryVerify(() => test.gone.indexOf("first") >= 0, 20000)

        // Only the first page: nothing happens.
        keyClick(Qt.Key_Escape)
        compare(Navigator.depth, 1)
        verify(findChild(root, "stageSwitcher") !== null)
    }

    function test_dialogsCloseBeforePages() {
        const root = createTemporaryObject(rootComponent, test)
        const page = Navigator.pushPage(pageComponent, { label: "page" })
        const dialog = createTemporaryObject(dialogComponent, root)
        dialog.open()
        Navigator.addDialog(dialog)
        tryCompare(dialog, "opened", true, 20000)

        verify(root.goBack())
        tryCompare(dialog, "visible", false, 20000)
        compare(Navigator.depth, 2)
        verify(root.goBack())
        compare(Navigator.depth, 1)
    }

    function test_replaceSwapsTheTopPage() {
        const root = createTemporaryObject(rootComponent, test)
        Navigator.pushPage(pageComponent, { label: "player 1" })
        const next = Navigator.replacePage(pageComponent, { label: "player 2" }, null, undefined, false)
        compare(Navigator.depth, 2)
        tryCompare(next, "visible", true, 20000)
        tryVerify(() => test.gone.indexOf("player 1") >= 0, 20000)
        verify(root.goBack())
        tryVerify(() => test.gone.indexOf("player 2") >= 0, 20000)
    }

    function test_aPageBelowTakesNoFocusFromTheShownOne() {
        const root = createTemporaryObject(rootComponent, test)
        const below = Navigator.pushPage(buttonPageComponent, {})
        tryCompare(below, "visible", true, 20000)
        const shown = Navigator.pushPage(buttonPageComponent, {})
        tryCompare(below, "visible", false, 20000)
        shown.button.forceActiveFocus()
        verify(shown.button.activeFocus)
        // The page below rebuilds a row and gives its button the focus it had.
        below.button.forceActiveFocus()
        tryVerify(() => shown.button.activeFocus, 20000)
        verify(!below.button.activeFocus)
    }

    function test_aReplacedPagesFocusGoesToThePageShown_data() {
        return [
            { tag: "at once", animated: false },
            { tag: "with its transition", animated: true },
            { tag: "from a dialog, at once", animated: false, dialog: true },
            { tag: "from a dialog, with its transition", animated: true, dialog: true },
        ]
    }

    // A page that replaces itself (the next player) takes the focus that
    // went with the page it replaced, on its first element. Where a
    // dialog's answer replaced the page, the new page takes the focus the
    // dialog gives back as it closes, also while its content has not come
    // yet: its first element takes it when it shows.
    function test_aReplacedPagesFocusGoesToThePageShown(data) {
        const root = createTemporaryObject(rootComponent, test)
        const first = Navigator.pushPage(buttonPageComponent, {})
        tryCompare(first, "visible", true, 20000)
        first.button.forceActiveFocus()
        const dialog = data.dialog ? createTemporaryObject(answerDialogComponent, root) : null
        if (dialog) {
            dialog.open()
            Navigator.addDialog(dialog)
            tryVerify(() => dialog.answer.activeFocus, 20000, "the dialog has the focus")
        }
        let firstGone = false
        first.Component.destruction.connect(() => { firstGone = true })
        const next = Navigator.replacePage(buttonPageComponent, { shown: !dialog }, null, undefined, data.animated)
        tryVerify(() => firstGone, 20000, "the replaced page is gone")
        if (dialog) {
            dialog.close()
            tryCompare(dialog, "visible", false, 20000)
            tryVerify(() => next.activeFocus, 20000, "the page shown has the focus while its content comes")
            next.shown = true
        }
        tryVerify(() => next.button.activeFocus, 20000)
    }

    // Pages that place no focus of their own: the focus kit gives a page
    // at rest its first element, its back button only when it has nothing
    // else, and leaves a focus that the page holds on purpose where it is.
    Component {
        id: backFirstPageComponent
        FocusScope {
            Button { objectName: "back"; property bool backButton: true; x: 10; y: 10; width: 60; height: 40 }
            Button { objectName: "first"; x: 10; y: 100; width: 100; height: 40 }
        }
    }
    Component {
        id: onlyBackPageComponent
        FocusScope {
            Button { objectName: "back"; property bool backButton: true; x: 10; y: 10; width: 60; height: 40 }
        }
    }
    Component {
        id: shownAtTheEndPageComponent
        FocusScope {
            id: late
            // Its controls show once its opening transition has ended.
            Button {
                objectName: "first"
                x: 10; y: 100; width: 100; height: 40
                visible: late.StackView.status === StackView.Active
            }
        }
    }
    Component {
        id: ownKeysPageComponent
        FocusScope {
            // An item that takes the keys itself (as a picture viewer does)
            // holds the page's focus on purpose.
            FocusScope {
                objectName: "ownKeys"
                width: 200; height: 200
                focus: true
                Keys.onPressed: (event) => { event.accepted = true }
            }
            Button { objectName: "other"; x: 10; y: 300; width: 100; height: 40 }
        }
    }
    Component {
        id: emptyBodyPageComponent
        FocusScope {
            // A body that takes the page's focus and holds no control of
            // its own (the account pages' frame).
            Button { objectName: "back"; property bool backButton: true; x: 10; y: 10; width: 60; height: 40 }
            FocusScope {
                objectName: "body"
                y: 100; width: 400; height: 300
                focus: true
                Button { objectName: "first"; width: 100; height: 40 }
            }
        }
    }

    Component {
        id: listCellPageComponent
        FocusScope {
            property bool withAdd: false
            Button { objectName: "back"; property bool backButton: true; x: 10; y: 10; width: 60; height: 40 }
            // An element before the list, in reading order.
            Button { objectName: "add"; visible: withAdd; x: 100; y: 10; width: 100; height: 40 }
            // The list gives its current cell the focus (not the control
            // in it), as the devices list does while its page comes in.
            ListView {
                y: 100; width: 400; height: 300
                focus: true
                model: 2
                delegate: Item {
                    objectName: "line" + index
                    required property int index
                    width: 400; height: 60
                    Button { objectName: "rename" + index; width: 100; height: 40 }
                }
            }
        }
    }

    function test_aPageAtRestHasItsFirstFocus_data() {
        return [
            { tag: "its first element, not its back button", page: backFirstPageComponent, focused: "first" },
            { tag: "its back button when it has nothing else", page: onlyBackPageComponent, focused: "back" },
            // The element it was opened from goes meanwhile: nothing but
            // the end of the transition tells the page's content shows.
            { tag: "what shows as its transition ends", page: shownAtTheEndPageComponent, focused: "first",
              openerGoes: true },
            { tag: "an item that takes the keys itself keeps it", page: ownKeysPageComponent, focused: "ownKeys" },
            { tag: "its first element, past a body that holds nothing", page: emptyBodyPageComponent, focused: "first" },
            { tag: "its first element, past a list's current cell", page: listCellPageComponent, focused: "rename0" },
            { tag: "the element in a list's current cell, not one before the list", page: listCellPageComponent,
              props: { withAdd: true }, focused: "rename0" },
        ]
    }

    // Opened over the first page from an element of it, as a user opens a
    // page, and opened again after Back.
    function test_aPageAtRestHasItsFirstFocus(data) {
        const root = createTemporaryObject(rootComponent, test)
        const opener = Navigator.pushPage(buttonPageComponent, {})
        tryVerify(() => opener.visible && !Navigator.view.busy, 20000)
        for (let round = 0; round < 3; ++round) {
            opener.button.visible = true
            opener.button.forceActiveFocus(Qt.TabFocusReason)
            const page = Navigator.pushPage(data.page, data.props ?? {})
            verify(Navigator.view.busy, "the page comes in with its transition")
            if (data.openerGoes)
                opener.button.visible = false
            tryVerify(() => !Navigator.view.busy, 20000)
            verify(loopDriver.drain())
            const focused = test.Window.window.activeFocusItem
            compare(focused ? focused.objectName : "nothing", data.focused, "round " + round)
            verify(within(focused, page))
            verify(root.goBack())
            tryVerify(() => !Navigator.view.busy && Navigator.depth === 2, 20000)
        }
    }

    function within(item, ancestor) {
        for (let p = item; p; p = p.parent) {
            if (p === ancestor)
                return true
        }
        return false
    }

    // The StackView of a root view, at any depth below it.
    function stackOf(root) {
        for (let i = 0; i < root.children.length; ++i) {
            const child = root.children[i]
            if (child.currentItem !== undefined && child.depth !== undefined)
                return child
            const inner = stackOf(child)
            if (inner)
                return inner
        }
        return null
    }

    function test_aNewRootViewTakesOver() {
        const old = createTemporaryObject(rootComponent, test)
        Navigator.pushPage(pageComponent, { label: "old page" })
        compare(Navigator.depth, 2)

        // The newest root view shows the stack; the old one shows nothing more.
        const root = createTemporaryObject(rootComponent, test)
        compare(Navigator.depth, 1)
        tryVerify(() => test.gone.indexOf("old page") >= 0, 20000)
        const page = Navigator.pushPage(pageComponent, { label: "new page" })
        tryCompare(page, "visible", true, 20000)
        verify(within(page, root))
        verify(!within(page, old))
        compare(stackOf(root).depth, 2)
        compare(stackOf(old).depth, 1)

        let oldGone = false
        old.Component.destruction.connect(() => { oldGone = true })
        old.destroy()
        tryVerify(() => oldGone, 20000, "the old root view is gone")
        compare(Navigator.depth, 2)
        verify(root.goBack())
        compare(Navigator.depth, 1)
    }
}
