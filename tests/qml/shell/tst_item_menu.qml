import QtQuick
import QtTest
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit
import Orvelo.Testing

// The item menu of a media tile: OK held on the tile opens the sheet with
// its first row focused; Escape closes it and runs nothing.
TestCase {
    id: test
    name: "ItemMenu"
    when: windowShown
    visible: true
    width: 900
    height: 700

    Component {
        id: rootComponent
        OrveloApp { anchors.fill: parent }
    }

    Component {
        id: tileComponent
        Kit.MediaTile {
            tileWidth: 160
            card: ({ id: "m1", type: "Movie", title: "Heat", progress: 0.4 })
        }
    }

    Component {
        id: timerComponent
        ManualHoldTimer {}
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
        if (parent.contentItem && parent.contentItem !== parent) {
            const found = find(parent.contentItem, name)
            if (found)
                return found
        }
        return null
    }

    function test_heldOkOpensTheSheetAndEscapeRunsNothing() {
        sessionDriver.go(Stage.Connect)
        const root = createTemporaryObject(rootComponent, test)
        verify(root !== null)
        const host = find(root, "dialogHost")
        verify(host !== null)
        const tile = createTemporaryObject(tileComponent, root)
        verify(tile.hasMenu)
        const clock = createTemporaryObject(timerComponent, test)
        tile.holdTap.timer = clock
        tile.forceActiveFocus()
        verify(tile.activeFocus)
        const changes = Watched.changes

        keyPress(Qt.Key_Return)
        compare(host.newest, null, "a short press is no menu yet")
        clock.advance(550)
        tryVerify(() => host.newest !== null && host.newest.opened, 20000)
        keyRelease(Qt.Key_Return)
        const sheet = host.newest
        compare(find(sheet.contentItem, "dialogTitle").text, "Heat")
        const first = find(sheet.contentItem, "sheetOption-0")
        compare(first.text, "Mark as watched")
        compare(first.iconName, "check_circle")
        compare(find(sheet.contentItem, "sheetOption-4").text, "Remove from Continue watching")
        tryVerify(() => first.activeFocus, 20000)
        compare(DialogService.openCount, 1)

        keyClick(Qt.Key_Escape)
        tryCompare(DialogService, "openCount", 0, 20000)
        tryVerify(() => !sheet.opened, 20000)
        verify(loopDriver.drain())
        compare(Watched.changes, changes)
        compare(Kit.MessageBar.shown, false)
    }

    // OK held on a tile as X11 sends it: the hold opens the sheet once,
    // and the repeats (marked or not) and the release act on none of its
    // rows.
    function test_heldOkActsOnNoRow_data() {
        return [
            { tag: "marked", repeats: ["marked", "marked", "marked", "marked", "marked", "marked"] },
            { tag: "unmarked", repeats: ["unmarked", "unmarked", "unmarked", "unmarked", "unmarked", "unmarked"] },
            { tag: "mixed", repeats: ["unmarked", "marked", "overtaken", "late", "unmarked", "late"] },
        ]
    }
    function test_heldOkActsOnNoRow(data) {
        sessionDriver.go(Stage.Connect)
        const root = createTemporaryObject(rootComponent, test)
        const host = find(root, "dialogHost")
        const tile = createTemporaryObject(tileComponent, root)
        const clock = createTemporaryObject(timerComponent, test)
        tile.holdTap.timer = clock
        tile.forceActiveFocus()
        const changes = Watched.changes
        let opened = 0
        const count = () => ++opened
        DialogService.openCountChanged.connect(count)

        keyDriver.keyDown(tile, Qt.Key_Return)
        clock.advance(550)
        tryVerify(() => host.newest !== null && host.newest.opened, 20000)
        const sheet = host.newest
        const first = find(sheet.contentItem, "sheetOption-0")
        tryVerify(() => first.activeFocus, 20000)
        for (const shape of data.repeats)
            keyDriver.keyRepeat(tile, Qt.Key_Return, shape)
        verify(keyDriver.keyUp(tile, Qt.Key_Return))
        verify(loopDriver.drain())
        DialogService.openCountChanged.disconnect(count)

        compare(opened, 1, "the sheet opened once")
        compare(DialogService.openCount, 1)
        verify(sheet.opened)
        verify(first.activeFocus, "no row acted")
        compare(Watched.changes, changes)
        keyClick(Qt.Key_Escape)
        tryCompare(DialogService, "openCount", 0, 20000)
    }

    function test_aTileThatCannotBeMarkedHasNoMenu() {
        sessionDriver.go(Stage.Connect)
        const root = createTemporaryObject(rootComponent, test)
        const tile = createTemporaryObject(tileComponent, root,
                                           { card: { id: "c1", type: "Collection", title: "Heists" } })
        verify(!tile.hasMenu)
        tile.forceActiveFocus()
        keyClick(Qt.Key_Menu)
        verify(loopDriver.drain())
        compare(DialogService.openCount, 0)
    }
}
