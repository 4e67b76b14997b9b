import QtQuick
import QtTest
import Orvelo
import Orvelo.Core

// The players and the pages reached from other pages, in the application's
// own window with the demo program's data, with the keys alone: the video
// player on the demo's generated film (the seek bar, its control row, its
// side panels and sheets), the live player, the photo viewer, and the
// person and photo album pages.
TestCase {
    id: test
    name: "PlayerWalk"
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
    property var host: null
    property var openedKinds: []

    Connections {
        target: DialogService
        function onOpened(id, kind) { test.openedKinds.push(kind) }
    }

    function find(parent, name) {
        if (!parent)
            return null
        if (parent.objectName === name && parent.visible !== false)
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
        if (parent.contentItem && parent.contentItem !== parent && parent.contentItem.parent !== parent) {
            const found = find(parent.contentItem, name)
            if (found)
                return found
        }
        return null
    }

    function focusedName() {
        const item = pageWalker.focusedElement(test)
        return item ? item.objectName : ""
    }

    function inside(outer, item) {
        for (let p = item; p; p = p.parent) {
            if (p === outer)
                return true
        }
        return false
    }

    function initTestCase() {
        // The controls stay up while the walk moves along them.
        playerDriver.useNullEngines(3600000)
        sessionDriver.go(Stage.Starting)
        verify(sessionDriver.signInDemoProgram(), "the demo program serves")
        tryCompare(Session, "stage", Stage.Profiles, 20000)
        root = rootComponent.createObject(test, { width: 1280, height: 720 })
        sessionDriver.go(Stage.Ready)
        tryVerify(() => (shell = find(root, "shell")) !== null, 20000)
        tryVerify(() => shell.shellState.count > 3, 20000)
        host = find(root, "dialogHost")
    }

    function cleanupTestCase() {
        DialogService.dismissAll()
        Navigator.popToFirst()
        if (root)
            root.destroy()
    }

    function init() {
        DialogService.dismissAll()
        tryVerify(() => host.shown.length === 0, 20000)
        Navigator.popToFirst()
        tryCompare(Navigator, "depth", 1, 20000)
    }

    readonly property var sizes: pageWalker.sizesToWalk(["1280x720", "1920x1080"])
        .map(size => size.split("x").map(Number))

    function sizeRows() {
        return sizes.map(size => ({ tag: size[0] + "x" + size[1], size: size }))
    }

    function resize(size) {
        root.width = size[0]
        root.height = size[1]
    }

    function push(name, properties, unscoped) {
        const made = unscoped ? Navigator.pushUnscopedPage(name, properties) : Navigator.pushPage(name, properties)
        verify(made !== null, "the page " + name + " is made")
        tryVerify(() => made.visible && !Navigator.view.busy, 20000)
        pageWalker.settle(made, 20000)
        return made
    }

    // OK on `item` once it shows, as a remote control presses it.
    function press(item, label) {
        tryVerify(() => item !== null && item.visible && item.enabled, 20000, label + " shows")
        item.forceActiveFocus()
        tryVerify(() => item.activeFocus, 20000)
        keyClick(Qt.Key_Return)
        return item
    }

    // The page pushed over `depth` pages, once it stands still.
    function pageAbove(depth) {
        tryCompare(Navigator, "depth", depth + 1, 20000)
        const page = Navigator.view.currentItem
        tryVerify(() => !Navigator.view.busy, 20000)
        return page
    }

    function report(failures) {
        if (failures.length > 0)
            fail("\n" + failures.join("\n"))
    }

    // The video player on the demo's film: the seek bar, Down to play and
    // pause, Right along the whole control row, each side panel and sheet
    // of the row opened with OK (the focus inside, every row of it reached,
    // Escape back to its button), Up to the seek bar and the title row.
    function test_videoPlayer_data() { return sizeRows() }

    function test_videoPlayer(data) {
        resize(data.size)
        const item = push("item", { itemId: "demo-film-1", title: "Film" })
        press(pageWalker.firstNamed(item, "itemButton-play"), "play")
        const page = pageAbove(2)
        const state = page.screenState
        verify(state !== undefined, "the player shows")
        tryVerify(() => state.hasStream && !state.starting, 30000, "the film plays")
        tryVerify(() => state.moments.hasChapters, 20000, "the demo film has chapters")
        // A key shows the controls, with the seek bar focused.
        if (!state.controlsShown)
            keyClick(Qt.Key_Up)
        tryVerify(() => state.controlsShown, 20000)
        tryVerify(() => focusedName() === "playerSeekBar", 20000, "the seek bar has the focus, not " + focusedName())
        keyClick(Qt.Key_Down)
        tryVerify(() => focusedName() === "playerPlayPause", 20000, "Down: play, not " + focusedName())

        // Right along the row reaches every control it shows.
        const row = ["playerPlayPause", "playerBack10", "playerForward10", "playerMute", "playerVolume",
                     "playerTracks", "playerChapters", "playerNext", "playerSettings", "playerFullscreen"]
        const expected = row.filter(name => {
            const control = find(page, name)
            return control !== null && control.visible && control.enabled
        })
        const reached = ["playerPlayPause"]
        for (let i = 0; i < 40 && reached.length < expected.length; ++i) {
            keyClick(Qt.Key_Right)
            const now = focusedName()
            if (reached.indexOf(now) < 0)
                reached.push(now)
        }
        compare(reached, expected, "Right along the control row")
        verify(state.controlsShown)

        // Each panel of the row.
        const failures = []
        for (const panel of [{ button: "playerSettings", kind: "playerPanel" },
                             { button: "playerTracks", kind: "playerPanel" },
                             { button: "playerChapters", kind: "chapterPicker", first: "chapterRow-" }]) {
            const button = find(page, panel.button)
            test.openedKinds = []
            press(button, panel.button)
            tryVerify(() => host.newest !== null && host.newest.opened, 20000, panel.button + " opens its panel")
            compare(test.openedKinds[test.openedKinds.length - 1], panel.kind)
            const dialog = host.newest
            tryVerify(() => inside(dialog.contentItem, pageWalker.focusedElement(test)), 20000,
                      panel.button + ": the panel has the focus, not " + pageWalker.focusedName(test))
            // The chapter picker on the chapter that plays.
            if (panel.first)
                verify(focusedName().indexOf(panel.first) === 0, focusedName())
            for (const failure of pageWalker.walk(dialog.contentItem, panel.button))
                failures.push(failure)
            keyClick(Qt.Key_Escape)
            tryVerify(() => host.shown.length === 0, 20000, panel.button + ": Escape closes the panel")
            tryVerify(() => button.activeFocus, 20000,
                      panel.button + ": the focus is back on it, not " + pageWalker.focusedName(test))
        }
        report(failures)

        // The subtitle search, from the track sheet.
        test.openedKinds = []
        press(find(page, "playerTracks"), "tracks")
        tryVerify(() => host.newest !== null && host.newest.opened, 20000)
        press(find(host.newest.contentItem, "searchOnline"), "search online")
        tryVerify(() => test.openedKinds[test.openedKinds.length - 1] === "subtitleSearch"
                        && host.newest !== null && host.newest.opened && host.shown.length === 1, 20000,
                  "the subtitle search opens")
        const search = host.newest
        tryVerify(() => inside(search.contentItem, pageWalker.focusedElement(test)), 20000,
                  "the subtitle search has the focus, not " + pageWalker.focusedName(test))
        keyClick(Qt.Key_Escape)
        tryVerify(() => host.shown.length === 0, 20000)
        tryVerify(() => inside(find(page, "playerControls"), pageWalker.focusedElement(test)), 20000,
                  "the focus is back on the controls, not " + pageWalker.focusedName(test))

        // Casting: the demo's devices.
        const cast = find(page, "playerCast")
        verify(cast !== null && cast.enabled, "the player offers the demo's devices")
        {
            test.openedKinds = []
            press(cast, "cast")
            tryVerify(() => host.newest !== null && host.newest.opened, 20000)
            compare(test.openedKinds[test.openedKinds.length - 1], "castDevices")
            tryVerify(() => inside(host.newest.contentItem, pageWalker.focusedElement(test)), 20000,
                      "the device picker has the focus, not " + pageWalker.focusedName(test))
            keyClick(Qt.Key_Escape)
            tryVerify(() => host.shown.length === 0, 20000)
            tryVerify(() => cast.activeFocus, 20000, "the focus is back on cast, not " + pageWalker.focusedName(test))
        }

        // Up: the seek bar, then the title row.
        find(page, "playerPlayPause").forceActiveFocus()
        keyClick(Qt.Key_Up)
        tryVerify(() => focusedName() === "playerSeekBar", 20000, "Up: the seek bar, not " + focusedName())
        keyClick(Qt.Key_Up)
        tryVerify(() => inside(find(page, "playerControls"), pageWalker.focusedElement(test))
                        && pageWalker.focusedElement(test).y < page.height / 3, 20000,
                  "Up: the title row, not " + pageWalker.focusedName(test))
        verify(state.controlsShown)

        // The watch party's share sheet, from "Watch together".
        const together = find(page, "playerWatchTogether")
        verify(together !== null && together.enabled, "the player offers a watch party")
        {
            test.openedKinds = []
            press(together, "watch together")
            tryVerify(() => test.openedKinds.indexOf("partyShare") >= 0 && host.newest !== null
                            && host.newest.opened, 20000, "the party's share sheet opens")
            tryVerify(() => inside(host.newest.contentItem, pageWalker.focusedElement(test)), 20000,
                      "the share sheet has the focus, not " + pageWalker.focusedName(test))
            keyClick(Qt.Key_Escape)
            tryVerify(() => host.shown.length === 0, 20000)
            tryVerify(() => inside(page, pageWalker.focusedElement(test)), 20000,
                      "the focus is back in the player, not " + pageWalker.focusedName(test))
        }
        state.leave()
        tryCompare(Navigator, "depth", 2, 20000)
    }

    // The person page, from the film's cast, and a photo album with its
    // viewer, from the photos library: each walked with the arrows; OK on a
    // photo opens the viewer with its own element focused.
    function test_personPage_data() { return sizeRows() }

    function test_personPage(data) {
        resize(data.size)
        const item = push("item", { itemId: "demo-film-1", title: "Film" })
        const person = pageWalker.firstNamed(item, "castTile")
        verify(person !== null, "the film shows its cast")
        press(person, "cast member")
        const page = pageAbove(2)
        pageWalker.settle(page, 20000)
        tryVerify(() => pageWalker.pageHasFocus(page), 20000, "the person page has the focus")
        report(pageWalker.walk(page, "person"))
    }

    // A photo album (its own albums and its photos), walked with the
    // arrows; OK on a photo opens the viewer, whose own element has the
    // focus, and Escape takes it back to the album.
    function test_photoAlbumAndViewer_data() { return sizeRows() }

    function test_photoAlbumAndViewer(data) {
        resize(data.size)
        const album = push("photoAlbum", { itemId: "al-2026", title: "Summer 2026" })
        tryVerify(() => pageWalker.pageHasFocus(album), 20000, "the album has the focus")
        const failures = pageWalker.walk(album, "photo album")
        const photo = find(album, "entry0")
        press(photo, "a photo")
        const viewer = pageAbove(2)
        pageWalker.settle(viewer, 20000)
        tryVerify(() => inside(viewer, pageWalker.focusedElement(test)) || inside(viewer, root.Window.activeFocusItem),
                  20000, "the viewer has the focus, not " + pageWalker.focusedName(test))
        keyClick(Qt.Key_Right)
        tryVerify(() => inside(viewer, root.Window.activeFocusItem), 20000)
        keyClick(Qt.Key_Escape)
        tryCompare(Navigator, "depth", 2, 20000)
        report(failures)
    }

    // The live player on a demo channel: opened with OK on the channel's
    // row, it holds the focus, and Escape takes it back to the row.
    function test_livePlayer_data() { return sizeRows() }

    function test_livePlayer(data) {
        resize(data.size)
        const live = push("live", {})
        const channel = pageWalker.firstNamed(find(live, "liveChannels"), "")
        verify(channel !== null, "the demo has channels")
        press(channel, "a channel")
        const player = pageAbove(2)
        tryVerify(() => inside(player, root.Window.activeFocusItem), 20000,
                  "the live player has the focus, not " + pageWalker.focusedName(test))
        keyClick(Qt.Key_Return)
        tryVerify(() => inside(player, root.Window.activeFocusItem) || host.shown.length > 0, 20000)
        DialogService.dismissAll()
        tryVerify(() => host.shown.length === 0, 20000)
        keyClick(Qt.Key_Escape)
        tryCompare(Navigator, "depth", 2, 20000)
        tryVerify(() => channel.activeFocus || pageWalker.pageHasFocus(live), 20000,
                  "the channels have the focus again, not " + pageWalker.focusedName(test))
    }

    // The cast remote: the film cast to a demo device from the player.
    function test_castRemote_data() { return sizeRows() }

    function test_castRemote(data) {
        resize(data.size)
        const item = push("item", { itemId: "demo-film-1", title: "Film" })
        press(pageWalker.firstNamed(item, "itemButton-play"), "play")
        const page = pageAbove(2)
        const state = page.screenState
        tryVerify(() => state.hasStream && !state.starting, 30000, "the film plays")
        if (!state.controlsShown)
            keyClick(Qt.Key_Up)
        tryVerify(() => state.controlsShown, 20000)
        test.openedKinds = []
        press(find(page, "playerCast"), "cast")
        tryVerify(() => host.newest !== null && host.newest.opened, 20000)
        const device = pageWalker.firstNamed(host.newest.contentItem, "")
        tryVerify(() => inside(host.newest.contentItem, pageWalker.focusedElement(test)), 20000)
        keyClick(Qt.Key_Return)
        tryVerify(() => Navigator.view.currentItem !== page && !Navigator.view.busy, 20000, "the remote shows")
        const remote = Navigator.view.currentItem
        pageWalker.settle(remote, 20000)
        tryVerify(() => pageWalker.pageHasFocus(remote), 20000, "the remote has the focus, not "
                  + pageWalker.focusedName(test))
        report(pageWalker.walk(remote, "cast remote"))
    }
}
