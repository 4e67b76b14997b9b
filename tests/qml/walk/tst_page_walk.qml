import QtQuick
import QtTest
import Orvelo
import Orvelo.Core

// Every page with the demo program's data (its whole sample library), walked with the arrow keys alone
// at 1280×720 and 1920×1080 (PageWalker): each opens with an element of its
// own focused and at its top, every element it shows is reached, no arrow
// leaves it for the mini player or the side menu while it has an element
// that way, Left into the side menu lands on the row of the shown
// destination (and into the settings' categories on the shown category's),
// every focused element shows with a ring that stands out from its fill and
// its focus tool tip, where it is drawn, stands beside it over no other
// control, no arrow from a bar leads into a bar at another edge; a
// pushed page pops with Escape after the walk; after the page's state loads
// again (its lists answered anew) the focus is still on an element of it; a
// held OK key's repeats act on no element; the devices page, opened again
// and again from its settings row, has its focus each time. The shell's destinations
// are walked in the shell, the other pages pushed over it.
//
// The players, the cast remote, the photo viewer and the person and photo
// album pages are walked in tst_player_walk.qml, every kind of dialog in
// tst_dialog_walk.qml. Not walked: the library gate (the lock in front of a
// library page).
TestCase {
    id: test
    name: "PageWalk"
    when: windowShown
    visible: true
    width: 1280
    height: 720

    Component {
        id: rootComponent
        OrveloApp {}
    }

    property var root: null
    property var shell: null

    function find(parent, name) {
        if (!parent)
            return null
        if (parent.objectName === name)
            return parent
        for (const list of [parent.children, parent.resources]) {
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

    function initTestCase() {
        sessionDriver.go(Stage.Starting)
        verify(sessionDriver.signInDemoProgram(), "the demo program serves")
        tryCompare(Session, "stage", Stage.Profiles, 20000)
        root = rootComponent.createObject(test, { width: 1280, height: 720 })
        sessionDriver.go(Stage.Ready)
        tryVerify(() => (shell = find(root, "shell")) !== null, 20000)
        tryVerify(() => shell.shellState.count > 3, 20000)
    }

    function cleanupTestCase() {
        Navigator.popToFirst()
        if (root)
            root.destroy()
    }

    function init() {
        Navigator.popToFirst()
        tryCompare(Navigator, "depth", 1, 20000)
    }

    // A player a test started (a bar below the pages) ends with the test.
    function cleanup() {
        pageWalker.stopPlayers()
    }

    // The page once its content came and stands still (no answer on its way,
    // no element moving), with its own focus: a page may hand the focus in
    // as its content lands.
    function settle(page) {
        pageWalker.settle(page, 20000)
        loopDriver.waitUntil(() => pageWalker.pageHasFocus(page))
    }

    // The page's lists answered anew (its state loads again): the focus
    // stays on an element of the page.
    function reloadKeepsTheFocus(page, label, failures) {
        if (!pageWalker.pageHasFocus(page) || !pageWalker.reloadPage(page))
            return
        const before = pageWalker.focusedName(page)
        pageWalker.settle(page)
        if (!pageWalker.pageHasFocus(page))
            failures.push(label + ": after the page loaded again the focus went from " + before + " to "
                          + pageWalker.focusedName(page))
    }

    // No arrow from a bar at the window's edge (the side menu, the mini
    // player) leads into a bar at another edge.
    function barsKeepToTheirEdge(page, label, failures) {
        for (const failure of pageWalker.walkBars(page, label))
            failures.push(failure)
    }

    // Once the page is at rest (no answer on its way, no element moving),
    // an element of it has the focus: no page waits with nothing focused.
    function opensWithAShownFocus(page, label, failures) {
        pageWalker.settle(page, 20000)
        if (!pageWalker.pageHasFocus(page))
            failures.push(label + ": at rest with " + pageWalker.focusedName(page) + " focused")
    }

    // A held OK key's repeats act on no element of the page.
    function repeatsActOnNothing(page, label, failures) {
        for (const failure of pageWalker.repeatsActOnNothing(page, label))
            failures.push(failure)
    }

    function report(failures) {
        if (failures.length > 0)
            fail("\n" + failures.join("\n"))
    }

    // Both, or the one the test run names.
    readonly property var sizes: pageWalker.sizesToWalk(["1280x720", "1920x1080"])
        .map(size => size.split("x").map(Number))

    // The shell's destinations by position: Home, Search, Watchlist, Live
    // TV, the libraries, the linked server, Requests, Settings.
    function test_shellDestinations_data() {
        const rows = []
        for (const size of sizes) {
            for (let i = 0; i < 15; ++i)
                if (pageWalker.inPart(i))
                    rows.push({ tag: "destination " + i + " " + size[0] + "x" + size[1], index: i, size: size })
        }
        return rows
    }

    function test_shellDestinations(data) {
        root.width = data.size[0]
        root.height = data.size[1]
        loopDriver.waitUntil(() => data.index < shell.shellState.count)
        if (data.index >= shell.shellState.count)
            skip("the demo account has fewer destinations")
        // Opened anew: a destination already shown keeps the focus where
        // the last page pushed over it left it.
        if (shell.shellState.currentIndex === data.index) {
            shell.shellState.currentIndex = data.index === 0 ? 1 : 0
            tryVerify(() => shell.page.item !== null && shell.page.status === Loader.Ready, 20000)
        }
        shell.shellState.currentIndex = data.index
        tryVerify(() => shell.page.item !== null && shell.page.status === Loader.Ready, 20000)
        const page = shell.page.item
        settle(page)
        const label = shell.shellState.pageName + " (" + data.tag + ")"
        const failures = pageWalker.walk(page, label)
        barsKeepToTheirEdge(page, label, failures)
        reloadKeepsTheFocus(page, label, failures)
        repeatsActOnNothing(page, label, failures)
        report(failures)
    }

    // The pages pushed over the shell, with the demo server's items.
    function test_pushedPages_data() {
        const pages = [
            { page: "item", properties: { itemId: "demo-film-1", title: "Film" } },
            { page: "item", tag: "show", properties: { itemId: "demo-show-1", title: "Show" } },
            // A season opened from the show's overview (Back closes it first).
            { page: "item", tag: "season", properties: { itemId: "demo-show-1", title: "Show" },
              season: "demo-show-1-s1", backSteps: 2 },
            { unscoped: true, page: "podcast", properties: { itemId: "pod-harbour", title: "Harbour Talk" } },
            { unscoped: true, page: "audiobook", properties: { itemId: "book-quiet", title: "The Quiet Harbour" } },
            { page: "listenNow", properties: {} },
            { unscoped: true, page: "album", properties: { albumId: "al-phase" } },
            { unscoped: true, page: "artist", properties: { artistId: "ar-sine" } },
            { page: "nowPlaying", properties: {} },
            { page: "collection", properties: { itemId: "lib-films-col-1", title: "Northern Trilogy" } },
            { page: "home", properties: {} },
            { page: "search", properties: {} },
            { page: "watchlist", properties: {} },
            { page: "live", properties: {} },
            { page: "requests", properties: {} },
            // Escape in the settings pane first returns the focus to the
            // category list; the next one pops the page.
            { page: "settings", backSteps: 2, properties: {} },
            { page: "settingsCategory", tag: "appearance", properties: { categoryId: "appearance" } },
            { page: "settingsCategory", tag: "sound", properties: { categoryId: "sound" } },
            { page: "settingsCategory", tag: "playback", properties: { categoryId: "playback" } },
            { page: "settingsCategory", tag: "updates", properties: { categoryId: "updates" } },
            { page: "settingsCategory", tag: "info", properties: { categoryId: "info" } },
            { page: "profileSettings", properties: {} },
            { page: "notifications", properties: {} },
            { page: "history", properties: {} },
            { page: "homeLayout", properties: {} },
            { page: "devices", properties: {} },
            { page: "manageProfiles", properties: {} },
            { page: "screenTime", properties: { profile: pageWalker.profile("p-noor", "Noor") } },
            { page: "wrapped", properties: { year: 2026 } },
            { page: "whatsNew", properties: {} },
            { page: "dashboard", properties: {} },
            { page: "importedUsers", properties: {} },
        ]
        const rows = []
        for (const size of sizes) {
            for (const entry of pages) {
                rows.push({ tag: (entry.tag ? entry.page + " " + entry.tag : entry.page) + " " + size[0] + "x" + size[1],
                            page: entry.page, properties: entry.properties, size: size, unscoped: !!entry.unscoped,
                            backSteps: entry.backSteps || 1, season: entry.season || "" })
            }
        }
        return rows
    }

    // Pages with nothing to act on but their back button (a show whose
    // details failed, under its card's header; an item that is not there):
    // the kit focuses their first element as they show, so by the time the
    // failure shows the focus stands on the page, with its ring.
    function test_pagesWithNothingToActOn_data() {
        return [
            { tag: "a show whose details failed", properties: {
                itemId: "no-such-show", hero: pageWalker.card("no-such-show", "Lost Show", "Show") } },
            { tag: "an item that is not there", properties: { itemId: "no-such-item", title: "Lost" } },
        ]
    }

    function test_pagesWithNothingToActOn(data) {
        const page = Navigator.pushPage("item", data.properties)
        verify(page !== null, "the page is made")
        tryVerify(() => page.visible && !Navigator.view.busy, 20000)
        const failures = []
        opensWithAShownFocus(page, data.tag, failures)
        for (const failure of pageWalker.walk(page, data.tag))
            failures.push(failure)
        report(failures)
        keyClick(Qt.Key_Escape)
        tryCompare(Navigator, "depth", 1, 20000)
    }

    // The devices page opened again and again from its row in the settings
    // pane, as a user does (OK, Back, OK ...): every opening comes to rest
    // with an element of the page focused.
    function test_devicesPageOpensFocusedEachTime_data() {
        return sizes.map(size => ({ tag: size[0] + "x" + size[1], size: size }))
    }

    function test_devicesPageOpensFocusedEachTime(data) {
        root.width = data.size[0]
        root.height = data.size[1]
        // Settings, the last destination, once the account's destinations
        // have all come.
        tryVerify(() => shell.page.item !== null && shell.page.status === Loader.Ready, 20000)
        pageWalker.settle(shell.page.item)
        shell.shellState.currentIndex = shell.shellState.count - 1
        tryVerify(() => shell.shellState.pageName === "settings" && shell.page.item !== null
                        && shell.page.status === Loader.Ready, 20000)
        const settings = shell.page.item
        tryVerify(() => settings.layout !== null && settings.layout.screenState !== undefined, 20000)
        settings.layout.screenState.rowNode("devices").requestFocus()
        tryCompare(settings.layout.screenState, "shownId", "devices", 20000)
        keyClick(Qt.Key_Right)
        const row = () => find(settings, "action-devices")
        tryVerify(() => row() !== null && row().activeFocus, 20000, "the pane's row has the focus")
        const failures = []
        for (let opening = 1; opening <= 12; ++opening) {
            keyClick(Qt.Key_Return)
            tryCompare(Navigator, "depth", 2, 20000)
            const page = Navigator.view.currentItem
            tryVerify(() => !Navigator.view.busy, 20000)
            opensWithAShownFocus(page, "opening " + opening, failures)
            keyClick(Qt.Key_Escape)
            tryCompare(Navigator, "depth", 1, 20000)
            tryVerify(() => !Navigator.view.busy && row() !== null && row().activeFocus, 20000, "back on the pane's row")
        }
        report(failures)
    }

    function test_pushedPages(data) {
        root.width = data.size[0]
        root.height = data.size[1]
        // The music and spoken-audio pages talk to the account's own server
        // wherever they are opened from, as their tiles open them.
        const page = data.unscoped ? Navigator.pushUnscopedPage(data.page, data.properties)
                                   : Navigator.pushPage(data.page, data.properties)
        verify(page !== null, "the page is made")
        tryCompare(Navigator, "depth", 2, 20000)
        tryVerify(() => page.visible && !Navigator.view.busy, 20000)
        if (data.season !== "") {
            // As its tile on the overview opens it.
            settle(page)
            page.screen.selectSeason(data.season)
            tryCompare(page, "shownSeason", data.season, 20000)
        }
        const failures = []
        opensWithAShownFocus(page, data.tag, failures)
        settle(page)
        for (const failure of pageWalker.walk(page, data.tag))
            failures.push(failure)
        barsKeepToTheirEdge(page, data.tag, failures)
        reloadKeepsTheFocus(page, data.tag, failures)
        repeatsActOnNothing(page, data.tag, failures)
        // Back pops it, wherever the walk left the focus (after as many
        // presses as the page takes back steps first).
        for (let step = 0; step < data.backSteps && Navigator.depth > 1; ++step) {
            keyClick(Qt.Key_Escape)
            if (step < data.backSteps - 1)
                loopDriver.drain() // a step back within the page
            else
                loopDriver.waitUntil(() => Navigator.depth <= 1, 20000)
        }
        if (Navigator.depth > 1)
            failures.push(data.tag + ": Escape does not pop the page (the focus is on " + pageWalker.focusedName(page) + ")")
        report(failures)
    }

    // With a bar shown below the shell's pages (the music bar, the listen
    // bar): the shell's first and last destinations are walked again, so
    // that no arrow from a page lands in the bar while the page has an
    // element that way, and no arrow from the bar strays into another bar.
    function test_pagesAboveABar_data() {
        const rows = []
        for (const size of sizes) {
            for (const bar of ["music", "listen"])
                rows.push({ tag: bar + " bar " + size[0] + "x" + size[1], bar: bar, size: size })
        }
        return rows
    }

    function test_pagesAboveABar(data) {
        root.width = data.size[0]
        root.height = data.size[1]
        const mini = find(root, "miniPlayer")
        verify(mini !== null, "the window has its mini player")
        // Started from its own page, as the user does.
        const starter = data.bar === "music"
            ? Navigator.pushUnscopedPage("album", { albumId: "al-phase" })
            : Navigator.pushUnscopedPage("audiobook", { itemId: "book-quiet", title: "The Quiet Harbour" })
        tryCompare(Navigator, "depth", 2, 20000)
        tryVerify(() => starter.visible && !Navigator.view.busy, 20000)
        settle(starter)
        const play = find(starter, data.bar === "music" ? "albumPlay" : "bookMain")
        verify(play !== null, "the page has its play button")
        play.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Return)
        const barName = data.bar === "music" ? "musicMiniBar" : "listenMiniBar"
        tryVerify(() => { const bar = find(mini, barName); return bar !== null && mini.height > 0 }, 30000,
                  "the " + data.bar + " bar is made")
        Navigator.popToFirst()
        tryCompare(Navigator, "depth", 1, 20000)
        tryVerify(() => !Navigator.view.busy, 20000)
        tryVerify(() => find(mini, barName).visible, 30000, "the " + data.bar + " bar shows below the shell")

        const failures = []
        // Home, and Settings (the last destination: a list beside a pane).
        for (const index of [0, 99]) {
            // Opened as from the menu, with no element of the last page
            // holding the focus.
            root.forceActiveFocus()
            shell.shellState.currentIndex = index
            tryVerify(() => shell.page.item !== null && shell.page.status === Loader.Ready, 20000)
            const page = shell.page.item
            settle(page)
            const label = shell.shellState.pageName + " (" + data.tag + ")"
            for (const failure of pageWalker.walk(page, label))
                failures.push(failure)
            barsKeepToTheirEdge(page, label, failures)
        }
        pageWalker.stopPlayers()
        tryVerify(() => mini.height === 0, 20000, "the bar goes with the player")
        report(failures)
    }
}
