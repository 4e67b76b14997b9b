import QtQuick
import QtTest
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The library page against a small test server: every view mode places
// the cell of an index on the row its layout computes; a letter jump far
// ahead shows placeholders, asks only the pages around the target (none
// of those before), gives the target's cell the focus at once and its card
// once it arrives, also past the titles loaded of answers that tell no
// total; the letter bar keeps the right arrow; the shuffle strip of a
// music-video library.
Item {
    id: stage
    width: 1200
    height: 900

    Component.onCompleted: Kit.FocusNavigator.install(stage)

    Item {
        id: holder
        anchors.fill: parent
        ApiScope.scope: libraryServer.scope(holder)
    }

    Component {
        id: pageComponent
        LibraryScreen { anchors.fill: parent }
    }

    Component {
        id: backButtonComponent
        BackButton {}
    }

    Component {
        id: gateComponent
        LibraryLockGate { anchors.fill: parent; pageName: "library" }
    }

    TestCase {
        id: test
        name: "LibraryScreen"
        when: windowShown

        property int serial: 0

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
            if (parent.contentItem && parent.contentItem !== parent)
                return find(parent.contentItem, name)
            return null
        }

        function findAll(parent, name, out) {
            if (!parent)
                return out
            if (parent.objectName === name && parent.visible && out.indexOf(parent) < 0)
                out.push(parent)
            for (const list of [parent.children, parent.resources]) {
                if (!list)
                    continue
                for (let i = 0; i < list.length; ++i)
                    findAll(list[i], name, out)
            }
            if (parent.contentItem && parent.contentItem !== parent)
                findAll(parent.contentItem, name, out)
            return out
        }

        // A page of a fresh library (so no stored view carries over), once
        // its first page is in.
        function makePage(kind, total, delayMs, artists, collections, laterDelayMs, untold) {
            libraryServer.total = total
            libraryServer.told = !untold
            libraryServer.delayMs = delayMs || 0
            libraryServer.laterDelayMs = laterDelayMs || 0
            libraryServer.artists = artists || 0
            libraryServer.collections = collections || 0
            libraryServer.clear()
            test.serial += 1
            const page = createTemporaryObject(pageComponent, holder, {
                library: { id: "lib" + test.serial, name: "Films", kind: kind }
            })
            tryVerify(() => page.pageState.total !== null || page.pageState.cellCount > 0, 20000)
            return page
        }

        // Whether the titles' view of `mode` stands alone: the view of the
        // last mode goes once the event loop turns.
        function viewOfModeAlone(page, mode) {
            const shown = mode === "list" ? "titlesList" : mode === "details" ? "titlesTable" : "titlesGrid"
            return ["titlesGrid", "titlesList", "titlesTable"].every(
                name => (find(page, name) !== null) === (name === shown))
        }

        function test_cellsStandWhereTheLayoutPutsThem_data() {
            return [
                { tag: "grid", mode: "grid", index: 17 },
                { tag: "banner", mode: "banner", index: 13 },
                { tag: "list", mode: "list", index: 3 },
                { tag: "details", mode: "details", index: 5 },
            ]
        }

        function test_cellsStandWhereTheLayoutPutsThem(data) {
            const page = makePage("Movies", 300)
            page.pageState.setView(data.mode, 3)
            const state = page.pageState
            // The grid lays its cells out in the new mode's columns once
            // the event loop turns.
            const grid = data.mode === "grid" || data.mode === "banner"
            let cell = null
            tryVerify(() => {
                if (!viewOfModeAlone(page, data.mode))
                    return false
                cell = find(page, "cell-" + data.index)
                if (!cell || !grid)
                    return cell !== null
                const l = state.layout
                const near = (a, b) => Math.abs(a - b) < 0.01
                return near(cell.width, l.columnWidth) && near(cell.y, Math.floor(data.index / l.columns) * l.stride)
                       && near(cell.x, (data.index % l.columns) * (l.columnWidth + l.spacing))
            }, 20000)
            const layout = state.layout
            if (data.mode === "grid" || data.mode === "banner") {
                const row = Math.floor(data.index / layout.columns)
                const column = data.index % layout.columns
                fuzzyCompare(cell.y, row * layout.stride, 0.01)
                fuzzyCompare(cell.x, column * (layout.columnWidth + layout.spacing), 0.01)
                fuzzyCompare(cell.width, layout.columnWidth, 0.01)
                // The view has the layout's columns: the last one still
                // stands in the first row.
                verify(layout.columns > 1)
                compare(find(page, "cell-" + (layout.columns - 1)).y, 0)
                fuzzyCompare(find(page, "cell-" + layout.columns).y, layout.stride, 0.01)
            } else {
                compare(cell.y, data.index * (data.mode === "list" ? 112 : 62))
            }
            // The estimate of a jump is that row's offset.
            fuzzyCompare(state.jumpOffset(data.index),
                         data.mode === "list" ? data.index * 112
                         : data.mode === "details" ? data.index * 62
                         : Math.floor(data.index / layout.columns) * layout.stride, 0.01)
        }

        function test_aJumpFarAheadLoadsOnlyItsPageAndFocusesTheCard() {
            // The pages after the first answer when the test lets them.
            const page = makePage("Movies", 1000, 0, 0, 0, -1)
            const state = page.pageState
            tryVerify(() => state.letters.length >= 2, 20000)
            libraryServer.clear()
            state.jump(600)
            compare(state.jumpIndex, 600)
            let cell = null
            tryVerify(() => { cell = find(page, "cell-600"); return cell !== null }, 20000)
            verify(find(cell, "placeholder") !== null)
            // The target's cell holds the focus while its card is on its
            // way; the card takes it over.
            tryVerify(() => focusedCell() === cell && state.jumpFocus.hasFocus, 20000)
            verify(!cell.loaded)
            // Its page is asked for; from now on the pages come at once.
            tryVerify(() => libraryServer.skips().indexOf("600") >= 0, 20000, "the target's page is asked for")
            libraryServer.laterDelayMs = 0
            libraryServer.releaseHeld()
            tryVerify(() => cell.loaded && focusedCell() === cell && state.jumpFocus.hasFocus
                      && stage.Window.activeFocusItem.hasOwnProperty("card"), 20000)
            // The target's page, and at most the pages of the cells shown
            // beside it: none of the pages before.
            const skips = libraryServer.skips()
            verify(skips.indexOf("600") >= 0, skips)
            for (const skip of skips)
                verify(skip === "540" || skip === "600" || skip === "660", skips)
            verify(find(page, "cell-600").loaded)
        }

        // Answers without a total: the grid has the cells of the titles
        // loaded, and a letter far past them brings its page, whose card
        // takes the focus in the view.
        function test_aJumpPastTheTitlesLoadedFocusesTheTarget_data() {
            return [
                { tag: "grid", mode: "grid" },
                { tag: "list", mode: "list" },
            ]
        }

        function test_aJumpPastTheTitlesLoadedFocusesTheTarget(data) {
            const page = makePage("Movies", 1000, 0, 0, 0, 0, true)
            const state = page.pageState
            state.setView(data.mode, 3)
            tryVerify(() => state.letters.length >= 2, 20000)
            compare(state.cellCount, 60)
            compare(state.total, null)
            state.jump(700)
            tryVerify(() => {
                const cell = focusedCell()
                return cell !== null && cell.objectName === "cell-700" && cell.loaded
                       && stage.Window.activeFocusItem.hasOwnProperty("card") && state.jumpFocus.hasFocus
            }, 20000)
            // The target's page (and the next one once the cells near its
            // end are made), not the whole library.
            verify(state.cellCount >= 720 && state.cellCount <= 780, state.cellCount)
            compare(state.total, null)
        }

        // The cell holding the active focus, or null.
        function focusedCell() {
            for (let item = stage.Window.activeFocusItem; item; item = item.parent) {
                if (item.objectName.startsWith("cell-"))
                    return item
            }
            return null
        }

        // Keys quicker than the pages: Down goes on row by row onto cells
        // whose cards have not come (never out of the titles to the letter
        // bar), and each such cell's tile takes the focus over when its
        // page arrives.
        function test_downThroughCardsStillLoadingStaysInTheTitles_data() {
            return [
                { tag: "grid", mode: "grid" },
                { tag: "list", mode: "list" },
            ]
        }

        function test_downThroughCardsStillLoadingStaysInTheTitles(data) {
            // The pages after the first answer once the walk has reached
            // the second.
            const page = makePage("Movies", 1000, 0, 0, 0, -1)
            const state = page.pageState
            state.setView(data.mode, 3)
            tryVerify(() => viewOfModeAlone(page, data.mode), 20000)
            tryVerify(() => focusedCell() !== null && focusedCell().objectName === "cell-0", 20000)
            const step = data.mode === "grid" ? state.layout.columns : 1
            const rows = Math.ceil(70 / step)
            for (let row = 1; row <= rows; ++row) {
                keyClick(Qt.Key_Down)
                const cell = focusedCell()
                verify(cell !== null, "row " + row)
                compare(cell.objectName, "cell-" + row * step)
            }
            const last = focusedCell()
            verify(!last.loaded)
            verify(find(last, "placeholder") !== null)
            libraryServer.releaseHeld()
            tryVerify(() => last.loaded, 20000)
            tryVerify(() => focusedCell() === last && stage.Window.activeFocusItem.hasOwnProperty("card"), 20000)
        }

        // In a library of 20,000 titles, from the focus at its end, jumps
        // to targets whose pages are loaded already and to ones that are
        // not, far behind and far ahead: each target's card takes the focus.
        function test_jumpsInALargeLibraryFocusTheTarget_data() {
            return [
                { tag: "grid", mode: "grid" },
                { tag: "list", mode: "list" },
            ]
        }

        function test_jumpsInALargeLibraryFocusTheTarget(data) {
            const page = makePage("Movies", 20000)
            const state = page.pageState
            state.setView(data.mode, 3)
            tryVerify(() => viewOfModeAlone(page, data.mode), 20000)
            tryVerify(() => find(page, "cell-0") !== null && find(page, "cell-0").loaded, 20000)
            for (const index of [19240, 19990, 19231, 19950, 0, 19231, 7000]) {
                state.jump(index)
                // The target's cell takes the focus while its card loads;
                // the card takes it over when it comes.
                tryVerify(() => {
                    const cell = focusedCell()
                    return cell !== null && cell.objectName === "cell-" + index && cell.loaded
                           && stage.Window.activeFocusItem.hasOwnProperty("card") && state.jumpFocus.hasFocus
                }, 20000, "jump to " + index)
            }
        }

        // After a jump the focus stays where the user moves it: the pages
        // that come later, the target's own among them, leave it there.
        function test_aJumpLeavesTheFocusWhereTheUserMovesIt_data() {
            return [
                { tag: "grid, right", mode: "grid", key: Qt.Key_Right, step: 1 },
                { tag: "list, down", mode: "list", key: Qt.Key_Down, step: 1 },
            ]
        }

        function test_aJumpLeavesTheFocusWhereTheUserMovesIt(data) {
            // The pages after the first answer when the test lets them,
            // after the key.
            const page = makePage("Movies", 1000, 0, 0, 0, -1)
            const state = page.pageState
            state.setView(data.mode, 3)
            tryVerify(() => viewOfModeAlone(page, data.mode), 20000)
            tryVerify(() => focusedCell() !== null && focusedCell().objectName === "cell-0", 20000)
            libraryServer.clear()
            state.jump(600)
            tryVerify(() => focusedCell() !== null && focusedCell().objectName === "cell-600"
                      && state.jumpFocus.hasFocus, 20000)
            const target = focusedCell()
            verify(!target.loaded)
            keyClick(data.key)
            const moved = focusedCell()
            verify(moved !== null)
            compare(moved.objectName, "cell-" + (600 + data.step))
            verify(!moved.loaded)
            tryVerify(() => libraryServer.skips().indexOf("600") >= 0, 20000, "the target's page is asked for")
            // The target's page comes: the user's cell shows its card, which
            // takes the focus over from the placeholder.
            libraryServer.laterDelayMs = 0
            libraryServer.releaseHeld()
            tryVerify(() => target.loaded && moved.loaded, 20000)
            tryVerify(() => focusedCell() === moved && stage.Window.activeFocusItem.hasOwnProperty("card"), 20000)
            verify(!state.jumpFocus.pending)
            // The next key goes on from there (whatever came meanwhile has
            // been handled by the time the key is).
            keyClick(data.key)
            verify(focusedCell() !== null)
            compare(focusedCell().objectName, "cell-" + (600 + 2 * data.step))
            verify(!state.jumpFocus.hasFocus)
        }

        function test_letterBarShown_data() {
            return [
                { tag: "one letter: no bar", total: 100, kind: "Movies", shown: false },
                { tag: "two letters", total: 200, kind: "Movies", shown: true },
                { tag: "photos: no bar", total: 500, kind: "Photos", shown: false },
            ]
        }

        function test_letterBarShown(data) {
            const page = makePage(data.kind, data.total)
            if (data.shown) {
                tryVerify(() => find(page, "letterBar").visible, 20000)
            } else {
                // The letters have come (photos ask for none), and the bar
                // has had its turn to follow them.
                if (data.kind !== "Photos")
                    tryVerify(() => page.pageState.letters.length > 0, 20000)
                verify(loopDriver.drain())
                compare(find(page, "letterBar").visible, false)
            }
        }

        function test_theRightArrowStaysOnTheLetterBar() {
            const page = makePage("Movies", 500)
            tryVerify(() => page.pageState.letters.length === 5, 20000)
            // The page's own first focus (its first card) is placed first.
            tryVerify(() => focusedCell() !== null && focusedCell().objectName === "cell-0"
                      && stage.Window.activeFocusItem.hasOwnProperty("card"), 20000)
            const letter = find(page, "letter-B")
            verify(letter)
            letter.forceActiveFocus()
            verify(letter.activeFocus)
            keyClick(Qt.Key_Right)
            verify(letter.activeFocus)
            keyClick(Qt.Key_Left)
            verify(!letter.activeFocus)
        }

        function test_theLockGateOpensWithThePinAndLocksAgain() {
            libraryServer.total = 3
            const gate = createTemporaryObject(gateComponent, holder, {
                library: { id: "locked", name: "Private", kind: "Movies", locked: true },
                locked: true
            })
            const one = find(gate, "padKey-1")
            verify(one)
            tryVerify(() => one.activeFocus, 20000)
            verify(find(gate, "gatePage").item === null)
            // A wrong PIN of four, sent with Enter: the dots empty, the pad
            // says why; the next digit clears the message.
            for (const key of [Qt.Key_1, Qt.Key_2, Qt.Key_3, Qt.Key_4])
                keyClick(key)
            compare(find(gate, "padDots").children.length - 1, 4)
            keyClick(Qt.Key_Return)
            tryCompare(find(gate, "padError"), "text", "That PIN is not right.", 20000)
            keyClick(Qt.Key_2)
            compare(find(gate, "padError").text, "")
            for (const key of [Qt.Key_4, Qt.Key_6, Qt.Key_8])
                keyClick(key)
            keyClick(Qt.Key_Enter)
            tryVerify(() => find(gate, "gatePage").item !== null, 20000)
            const page = find(gate, "gatePage").item
            compare(page.objectName, "open-1")
            verify(find(page, "lockAgain").visible)
            find(page, "lockAgain").clicked()
            tryVerify(() => find(gate, "padKey-1") !== null && find(gate, "gatePage").item === null, 20000)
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

        // Whether an element (that takes the focus from the keys) has the
        // window's focus, inside the item named `name` or as that item.
        function focusInside(name) {
            const focused = stage.Window.activeFocusItem
            if (!focused || !focused.activeFocusOnTab)
                return false
            for (let item = focused; item; item = item.parent) {
                if (item.objectName === name)
                    return true
            }
            return false
        }

        // A chip that builds the view under it afresh gives the new view's
        // first card the focus: it never stays nowhere.
        function test_aChipGivesItsViewTheFocus_data() {
            return [
                { tag: "collections", chips: ["chipCollections"], focused: "collection-0" },
                { tag: "recommended", chips: ["chipRecommended"], focused: "recommendedRows" },
                { tag: "all titles after collections", chips: ["chipCollections", "chipTitles"], focused: "cell-0" },
                // The titles stood under the rows: the chip keeps the focus.
                { tag: "all titles after recommended", chips: ["chipRecommended", "chipTitles"], focused: "chipTitles" },
            ]
        }

        function test_aChipGivesItsViewTheFocus(data) {
            const page = makePage("Movies", 300, 0, 0, 3)
            tryVerify(() => page.pageState.collectionCount === 3, 20000)
            tryVerify(() => focusInside("cell-0"), 20000)
            for (const name of data.chips) {
                const chip = find(page, name)
                verify(chip.visible)
                chip.forceActiveFocus()
                keyClick(Qt.Key_Return)
                // The switch of views it queued has run.
                verify(loopDriver.drain())
            }
            tryVerify(() => focusInside(data.focused), 20000)
            // And it stays there once what the move queued has run.
            verify(loopDriver.drain())
            verify(focusInside(data.focused))
        }

        // The focused first card grows and its ring shows whole: nothing of
        // it lies outside the clipped view around it, at every tile size,
        // and the cells still start at the titles area's corner.
        function test_theFocusedFirstCardShowsWhole_data() {
            const rows = []
            for (const size of [1, 3, 5]) {
                rows.push({ tag: "grid, size " + size, mode: "grid", size: size, view: "titlesGrid" })
                rows.push({ tag: "banner, size " + size, mode: "banner", size: size, view: "titlesGrid" })
                rows.push({ tag: "collections, size " + size, mode: "grid", size: size, view: "collectionsGrid",
                            chip: "chipCollections" })
                rows.push({ tag: "recommended, size " + size, mode: "grid", size: size, view: "recommendedRows",
                            chip: "chipRecommended" })
            }
            rows.push({ tag: "list", mode: "list", size: 3, view: "titlesList", scale: 1.01 })
            return rows
        }

        function test_theFocusedFirstCardShowsWhole(data) {
            const page = makePage("Movies", 300, 0, 0, 3)
            page.pageState.setView(data.mode, data.size)
            tryVerify(() => viewOfModeAlone(page, data.mode), 20000)
            if (data.chip) {
                tryVerify(() => page.pageState.collectionCount === 3, 20000)
                // The page's own first focus is placed first.
                tryVerify(() => focusInside("cell-0"), 20000)
                find(page, data.chip).forceActiveFocus()
                keyClick(Qt.Key_Return)
            }
            tryVerify(() => focusInside(data.view), 20000)
            const card = stage.Window.activeFocusItem
            tryVerify(() => card.scale > (data.scale || 1.04) - 0.0001, 20000)
            const view = find(page, data.view)
            const topLeft = card.mapToItem(view, 0, 0)
            const bottomRight = card.mapToItem(view, card.width, card.height)
            verify(topLeft.x >= 0 && topLeft.y >= 0, "ring cut at " + topLeft.x + ", " + topLeft.y)
            verify(bottomRight.x <= view.width && bottomRight.y <= view.height)
            // Unscaled, the card starts at the left edge of the chips.
            const middle = card.mapToItem(page, card.width / 2, card.height / 2)
            fuzzyCompare(middle.x - card.width / 2, find(page, "chipTitles").mapToItem(page, 0, 0).x, 0.01)
            if (data.view === "titlesGrid" || data.view === "collectionsGrid") {
                const corner = card.parent.mapToItem(find(page, "titlesView"), 0, 0)
                fuzzyCompare(corner.x, 0, 0.01)
                fuzzyCompare(corner.y, 0, 0.01)
            }
        }

        // The view picker's keys tell what they do when the pointer rests on
        // them.
        // (A HoverHandler inside an element's content never sees the pointer:
        // the element's own pointer area takes the hover.)
        function test_tooltipsOnHover_data() {
            return [
                { tag: "smaller tiles", key: "viewSmaller", tip: "Smaller tiles" },
                { tag: "larger tiles", key: "viewLarger", tip: "Larger tiles" },
                { tag: "list view", key: "view-list", tip: "List" },
                { tag: "sort direction", key: "sort-direction", tip: "Normal order (press to reverse)" },
                { tag: "an item page's back button", key: "", tip: "Back" },
            ]
        }

        function test_tooltipsOnHover(data) {
            const page = makePage("Movies", 30)
            tryVerify(() => focusInside("cell-0"), 20000)
            const key = data.key !== "" ? find(page, data.key)
                                        : createTemporaryObject(backButtonComponent, holder, { x: 600, y: 400 })
            verify(key.visible)
            verify(!key.activeFocus)
            // The tool tip stands in the window's overlay.
            const overlay = stage.Window.contentItem
            verify(!shownText(overlay, data.tip))
            mouseMove(key, key.width / 2, key.height / 2)
            tryVerify(() => shownText(overlay, data.tip), 20000)
            mouseMove(page, 5, page.height - 5)
            tryVerify(() => !shownText(overlay, data.tip), 20000)
        }

        function test_shuffleStrip_data() {
            return [
                { tag: "one artist: the button alone", total: 20, artists: 1, strip: true, tiles: 0 },
                { tag: "three artists", total: 20, artists: 3, strip: true, tiles: 3 },
                { tag: "no titles: no strip", total: 0, artists: 3, strip: false, tiles: 0 },
            ]
        }

        function test_shuffleStrip(data) {
            const page = makePage("MusicVideos", data.total, 0, data.artists)
            tryVerify(() => page.pageState.artistRows.count === data.artists, 20000)
            const strip = find(page, "clipStrip")
            compare(strip.visible, data.strip)
            if (data.strip)
                verify(find(strip, "shuffleAll").visible)
            compare(findAll(strip, "artistTile", []).length, data.tiles)
        }
    }
}
