import QtQuick
import QtTest
import Orvelo
import Orvelo.Core

// The shell on the demo account: its destinations in the side menu or the
// bottom bar by the window's width, the count badges, back on the shell and
// the notifications page.
TestCase {
    id: test
    name: "Shell"
    when: windowShown
    visible: true
    width: 1000
    height: 700

    Component {
        id: rootComponent
        OrveloApp {}
    }
    Component {
        id: countComponent
        Count {}
    }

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
        return null
    }

    // The demo account signed in, with the shell shown at `width`.
    function shownShell(width) {
        sessionDriver.go(Stage.Starting)
        sessionDriver.signInDemo()
        tryCompare(Session, "stage", Stage.Profiles, 20000)
        const root = createTemporaryObject(rootComponent, test, { width: width, height: 700 })
        verify(root !== null)
        sessionDriver.go(Stage.Ready)
        let shell = null
        tryVerify(() => (shell = find(root, "shell")) !== null, 20000)
        // Home, Search, Watchlist, Live TV, eight libraries (one hidden of
        // nine), Cabin, Requests, Settings.
        tryCompare(shell.shellState, "count", 15, 20000)
        return { root: root, shell: shell }
    }

    function pageTitle(shell) {
        return find(shell.page.item, "pageTitle").text
    }

    function test_sideMenuFrom720() {
        const ui = shownShell(720)
        verify(find(ui.shell, "sideMenu").visible)
        verify(!find(ui.shell, "bottomBar").visible)
        ui.root.width = 719.9
        verify(!find(ui.shell, "sideMenu").visible)
        verify(find(ui.shell, "bottomBar").visible)
        ui.root.width = 720
        verify(find(ui.shell, "sideMenu").visible)
    }

    function test_countBadges() {
        const badge = createTemporaryObject(countComponent, test)
        for (const [count, text] of [[1, "1"], [99, "99"], [100, "99+"], [2500, "99+"]]) {
            badge.count = count
            compare(find(badge, "countText").text, text)
        }
        // The demo server has three unread notifications.
        const ui = shownShell(1000)
        const row = find(ui.shell, "notificationsRow")
        tryCompare(UnreadNotifications, "count", 3, 20000)
        compare(find(row, "countText").text, "3")
    }

    // A stored home copy that a test left is put out of reach: one that
    // does not read counts as none.
    function cleanup() {
        sessionDriver.storeHome({ sections: "none" })
    }

    // On arrival the home page's initial focus wins over the menu's stand-in:
    // the hero's Play, or without a hero the first tile of the first row.
    // (The demo server has no home: the stored copy shows and stays.)
    function test_arrivalGivesHomeItsInitialFocus_data() {
        return [
            { tag: "side menu, hero", width: 1000, hero: true },
            { tag: "bottom bar, hero", width: 600, hero: true },
            { tag: "side menu, no hero", width: 1000, hero: false },
        ]
    }

    function test_arrivalGivesHomeItsInitialFocus(data) {
        sessionDriver.go(Stage.Starting)
        sessionDriver.signInDemo()
        tryCompare(Session, "stage", Stage.Profiles, 20000)
        const home = { sections: [{ kind: "continue", items: [
            { id: "c1", type: "Movie", title: "One" }, { id: "c2", type: "Movie", title: "Two" }] }] }
        if (data.hero)
            home.hero = { id: "h1", type: "Movie", title: "Heat", backdrop: "/backdrop/h1.png" }
        sessionDriver.storeHome(home)
        const root = createTemporaryObject(rootComponent, test, { width: data.width, height: 700 })
        sessionDriver.go(Stage.Ready)
        let shell = null
        tryVerify(() => (shell = find(root, "shell")) !== null, 20000)
        const page = shell.page.item
        compare(page.objectName, "homeScreen")
        const focused = () => data.hero ? find(page, "heroPlay") : find(find(page, "homeRow0"), "tile0")
        tryVerify(() => focused() && focused().activeFocus, 20000)
        // It stays there: neither the menu nor the screen before takes it
        // back.
        wait(600)
        verify(focused().activeFocus)
        // OK opens the card's page.
        keyClick(Qt.Key_Return)
        tryCompare(Navigator, "depth", 2, 20000)
        keyClick(Qt.Key_Escape)
        tryCompare(Navigator, "depth", 1, 20000)
    }

    // The screen-time block covers the shell and takes the keys; once a
    // parent gave extra time, the home page's initial focus lands as on
    // arrival, whether the block came before the page placed it or after.
    function test_homeFocusAfterTheScreenTimeBlock_data() {
        return [
            { tag: "hero, blocked after arrival", hero: true, blockFirst: false },
            { tag: "hero, blocked on arrival", hero: true, blockFirst: true },
            { tag: "no hero, blocked after arrival", hero: false, blockFirst: false },
            { tag: "no hero, blocked on arrival", hero: false, blockFirst: true },
        ]
    }

    function test_homeFocusAfterTheScreenTimeBlock(data) {
        sessionDriver.go(Stage.Starting)
        sessionDriver.signInDemo()
        tryCompare(Session, "stage", Stage.Profiles, 20000)
        const timesUp = { blocked: true, remainingMinutes: 0 }
        sessionDriver.setScreenTime(data.blockFirst ? timesUp : { blocked: false })
        sessionDriver.switchProfile("p-noor")
        tryCompare(Session, "stage", Stage.Ready, 20000)
        const home = { sections: [{ kind: "continue", items: [
            { id: "c1", type: "Movie", title: "One" }, { id: "c2", type: "Movie", title: "Two" }] }] }
        if (data.hero)
            home.hero = { id: "h1", type: "Movie", title: "Heat", backdrop: "/backdrop/h1.png" }
        sessionDriver.storeHome(home)
        if (data.blockFirst)
            tryVerify(() => sessionDriver.screenTimeBlocked(), 20000)
        const root = createTemporaryObject(rootComponent, test, { width: 1000, height: 700 })
        let shell = null
        tryVerify(() => (shell = find(root, "shell")) !== null, 20000)
        const page = shell.page.item
        const gate = find(root, "screenTimeGate")
        const focused = () => data.hero ? find(page, "heroPlay") : find(find(page, "homeRow0"), "tile0")
        if (!data.blockFirst) {
            tryVerify(() => focused() && focused().activeFocus, 20000)
            sessionDriver.setScreenTime(timesUp)
        }
        tryVerify(() => gate.blocked, 20000)
        const extra = find(root, "extraTimeButton")
        tryVerify(() => extra && extra.activeFocus, 20000)
        // A parent gives 15 minutes with the main profile's PIN, from the
        // keys.
        keyClick(Qt.Key_Return)
        // The dialogs stand in the window's overlay.
        const top = root.Window.window.contentItem
        let option = null
        tryVerify(() => (option = find(top, "sheetOption-0")) && option.activeFocus, 20000)
        keyClick(Qt.Key_Return)
        let pinKey = null
        tryVerify(() => (pinKey = find(top, "pinKey-1")) && pinKey.activeFocus, 20000)
        for (const key of [Qt.Key_1, Qt.Key_2, Qt.Key_3, Qt.Key_4])
            keyClick(key)
        tryVerify(() => !gate.blocked, 20000)
        tryVerify(() => focused() && focused().activeFocus, 20000)
        keyClick(Qt.Key_Return)
        tryCompare(Navigator, "depth", 2, 20000)
        keyClick(Qt.Key_Escape)
        tryCompare(Navigator, "depth", 1, 20000)
    }

    function test_wideMenuAndBackGoesHomeFirst() {
        const ui = shownShell(1000)
        const state = ui.shell.shellState
        // Home is shown; the demo server has no home, so its notice's
        // "Try again" has the focus.
        tryVerify(() => find(ui.shell.page.item, "problemRetry").activeFocus, 20000)
        compare(ui.shell.page.item.objectName, "homeScreen")

        // The menu stands at its top.
        // It may still be scrolling back there from the menu row that held
        // the focus on arrival (slow in the sanitized build): a click that
        // met another row is made again.
        tryCompare(find(ui.shell, "menuScroller"), "contentY", 0, 20000)
        tryVerify(() => {
            mouseClick(find(ui.shell, "menuItem-Films"))
            return state.currentIndex === 4
        }, 20000)
        tryCompare(ui.shell.page, "status", Loader.Ready, 20000)
        compare(pageTitle(ui.shell), "FILMS")
        // A locked library shows its pad's place, never its page.
        state.currentIndex = 10
        tryCompare(ui.shell.page, "status", Loader.Ready, 20000)
        compare(ui.shell.page.item.locked, true)
        compare(ui.shell.page.item.library.name, "Private")

        keyClick(Qt.Key_Escape)
        compare(state.currentIndex, 0)
        compare(Navigator.depth, 1)
        compare(ui.shell.page.item.objectName, "homeScreen")
        // On Home back does nothing.
        keyClick(Qt.Key_Escape)
        compare(state.currentIndex, 0)
        compare(Session.stage, Stage.Ready)
    }

    function test_narrowBarAndBell() {
        const ui = shownShell(600)
        const state = ui.shell.shellState
        const bar = find(ui.shell, "bottomBar")
        // Home, Search, Watchlist, the first library (after Live TV) and
        // Settings.
        compare(state.barPositions, [0, 1, 2, 4, 14])
        // Home's notice has the focus (the demo server has no home).
        tryVerify(() => find(ui.shell.page.item, "problemRetry").activeFocus, 20000)
        verify(find(ui.shell, "bell").visible)
        verify(find(ui.shell, "avatarButton").visible)
        tryCompare(find(ui.shell, "bellBadge"), "visible", true, 20000)

        mouseClick(find(bar, "barEntry-Settings"))
        compare(state.currentIndex, 14)
        compare(ui.shell.page.item.objectName, "settingsScreen")
        verify(!find(ui.shell, "bell").visible)
        verify(!find(ui.shell, "avatarButton").visible)

        // A destination without an entry marks Home in the bar.
        state.currentIndex = 3
        compare(state.barIndex, 0)
        keyClick(Qt.Key_Escape)
        compare(state.currentIndex, 0)
    }

    // Whether a text item below `parent` that shows stands with `text`.
    function shownText(parent, text) {
        if (!parent || !parent.visible || parent.opacity === 0)
            return false
        if (parent.text === text && parent.width > 0)
            return true
        for (const list of [parent.children, parent.resources]) {
            if (!list)
                continue
            for (let i = 0; i < list.length; ++i) {
                if (list[i] && list[i].visible !== undefined && shownText(list[i], text))
                    return true
            }
        }
        return false
    }

    // The bell and the avatar over the narrow Home tell what they are when
    // the pointer rests on them.
    function test_narrowTooltipsOnHover_data() {
        return [
            { tag: "bell", name: "bell" },
            { tag: "avatar", name: "avatarButton" },
        ]
    }

    function test_narrowTooltipsOnHover(data) {
        const ui = shownShell(600)
        const element = find(ui.shell, data.name)
        tryVerify(() => element.visible, 20000)
        const overlay = ui.root.Window.contentItem
        // The bell's tip is its text in the window's overlay; the avatar's
        // is a tool tip of its own, with the profile's name.
        const shown = data.name === "bell" ? () => shownText(overlay, "Notifications")
                                           : () => find(element, "avatarTip").visible
        verify(!element.activeFocus)
        verify(!shown())
        mouseMove(element, element.width / 2, element.height / 2)
        tryVerify(shown, 20000)
        mouseMove(ui.shell, ui.shell.width / 2, ui.shell.height / 2)
        tryVerify(() => !shown(), 20000)
    }

    function test_notificationsPage() {
        const ui = shownShell(1000)
        // The row lies below the fold: the focus brings it into view and
        // the OK key opens the page.
        find(ui.shell, "menuItem-Notifications").forceActiveFocus()
        keyClick(Qt.Key_Return)
        tryCompare(Navigator, "depth", 2, 20000)
        const page = Navigator.view.currentItem
        tryCompare(page, "title", "Notifications", 20000)
        keyClick(Qt.Key_Escape)
        tryCompare(Navigator, "depth", 1, 20000)
        compare(ui.shell.shellState.currentIndex, 0)
    }
}
