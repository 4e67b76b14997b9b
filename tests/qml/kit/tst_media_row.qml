import QtQuick
import QtTest
import Orvelo.Core
import Orvelo.Kit as Kit

// A row of media tiles draws, takes the focus and scrolls with it; the
// tiles show their overlays and follow their cards. The test session has
// no server, so every image shows its placeholder.
Item {
    id: stage
    width: 1000
    height: 600

    Component.onCompleted: Kit.FocusNavigator.install(stage)

    function films(n) {
        const cards = []
        for (let i = 0; i < n; ++i)
            cards.push({ id: "m" + i, type: "Movie", title: "Film " + i, year: 2000 + i, poster: "/p/" + i + ".jpg" })
        return cards
    }

    TestCase {
        id: test
        name: "MediaRow"
        when: windowShown

        Component {
            id: rowComponent
            Kit.MediaRow {
                width: stage.width
                title: "Continue watching"
                tileWidth: 160
            }
        }

        Component {
            id: tileComponent
            Kit.MediaTile {
                tileWidth: 160
            }
        }

        SignalSpy { id: opened; signalName: "open" }

        function init() {
            opened.clear()
        }

        // A scroll of the focus into view is running, or the view moves.
        function scrolling(view) {
            return findChild(view, "focusScroll_contentX") !== null || view.moving
        }

        function test_aRowOfPostersDraws() {
            const row = createTemporaryObject(rowComponent, stage, { items: stage.films(20) })
            waitForRendering(row)
            compare(row.wide, false)
            compare(row.list.count, 20)
            compare(row.list.height, 240 + 92)
            const tile = findChild(row, "tile0")
            verify(tile)
            compare(tile.width, 166)
            compare(findChild(tile, "tileImage").width, 160)
            compare(findChild(tile, "tileImage").height, 240)
            compare(findChild(tile, "tileTitle").text, "Film 0")
            compare(findChild(tile, "tileSubtitle").text, "2000")
            compare(findChild(row, "rowTitle").text, "CONTINUE WATCHING")
            // Tiles stand 10 apart.
            compare(findChild(row, "tile1").x - tile.x, 176)

            // Drawn: the placeholder in `raised` fills the image box.
            const image = grabImage(row)
            const box = findChild(tile, "tileImage")
            const p = box.mapToItem(row, 20, 20)
            verify(Qt.colorEqual(image.pixel(p.x, p.y), tile.Ov.raised),
                   "placeholder colour " + image.pixel(p.x, p.y))
        }

        function test_oneEpisodeMakesEveryTileWide() {
            const cards = stage.films(3)
            cards.push({ id: "e1", type: "Episode", title: "Pilot", showTitle: "The Show", season: 1, episode: 2 })
            const row = createTemporaryObject(rowComponent, stage, { items: cards })
            waitForRendering(row)
            compare(row.wide, true)
            compare(row.list.height, 157.5 + 92)
            for (let i = 0; i < 4; ++i)
                compare(findChild(row, "tile" + i).width, 286)
            const episode = findChild(row, "tile3")
            compare(findChild(episode, "tileTitle").text, "The Show")
            compare(findChild(episode, "tileSubtitle").text, "S01 \u00b7 E02 \u00b7 Pilot")
        }

        function test_theFirstTileTakesTheFocusAndTheRowFollowsIt() {
            const row = createTemporaryObject(rowComponent, stage,
                                              { items: stage.films(30), autofocusFirst: true })
            waitForRendering(row)
            const first = findChild(row, "tile0")
            tryVerify(() => first.activeFocus, 20000, "the first tile has the focus")
            compare(row.list.contentX, 0)
            tryCompare(first, "scale", 1.04, 20000)

            // A few quick presses move the focus along the tiles that are
            // there; the row brings the focused tile to its middle.
            function centred(tile) {
                const middle = tile.mapToItem(row.list, tile.width / 2, 0).x
                return Math.abs(middle - row.list.width / 2) < 2
            }
            for (let i = 0; i < 5; ++i)
                keyClick(Qt.Key_Right)
            const fifth = findChild(row, "tile5")
            verify(fifth.activeFocus, "the focus moved along the row")
            tryVerify(() => centred(fifth), 20000, "the row scrolled to the focused tile")
            for (let i = 0; i < 5; ++i)
                keyClick(Qt.Key_Right)
            const tenth = findChild(row, "tile10")
            verify(tenth && tenth.activeFocus, "the focus moved on")
            tryVerify(() => centred(tenth), 20000, "the row followed")
            compare(first.scale, 1, "only the focused tile grows")
            verify(row.list.contentX > 0)

            // OK activates the focused tile with its card.
            opened.target = row
            keyClick(Qt.Key_Return)
            compare(opened.count, 1)
            compare(opened.signalArguments[0][0].id, "m10")

            // Back to the start, the row returns to its start.
            for (let i = 0; i < 5; ++i)
                keyClick(Qt.Key_Left)
            verify(fifth.activeFocus)
            tryVerify(() => centred(fifth), 20000)
            for (let i = 0; i < 5; ++i)
                keyClick(Qt.Key_Left)
            verify(first.activeFocus)
            tryCompare(row.list, "contentX", 0, 20000)
        }

        Component {
            id: bareRowComponent
            Kit.MediaRow { tileWidth: 160 }
        }

        function test_theFirstTileWaitsForTheRowsWidth() {
            // Made before it has a width, the row gives the first tile the
            // focus when the width comes, and stays at its start.
            const row = createTemporaryObject(bareRowComponent, stage,
                                              { items: stage.films(20), autofocusFirst: true })
            compare(row.width, 0)
            // The view lays out its tiles; focus requests queued by them run.
            waitForItemPolished(row.list)
            verify(loopDriver.drain())
            verify(!findChild(row, "tile0") || !findChild(row, "tile0").activeFocus)
            row.width = 1000
            tryVerify(() => findChild(row, "tile0") && findChild(row, "tile0").activeFocus, 20000)
            // A scroll into view starts as the tile takes the focus: the
            // row rests once it is over.
            tryVerify(() => !scrolling(row.list), 20000)
            compare(row.list.contentX, 0)
        }

        function test_theFirstTileMadeAgainDoesNotTakeTheFocusBack() {
            const row = createTemporaryObject(rowComponent, stage,
                                              { items: stage.films(60), autofocusFirst: true })
            tryVerify(() => findChild(row, "tile0") && findChild(row, "tile0").activeFocus, 20000)
            // Far along the row the first tile is gone...
            row.list.positionViewAtIndex(30, ListView.Center)
            const far = row.list.itemAtIndex(30)
            far.forceActiveFocus()
            tryVerify(() => row.list.itemAtIndex(0) === null, 20000, "the first tile was released")
            // ... and made again when the row comes back to its start, it
            // does not take the focus.
            row.list.positionViewAtIndex(0, ListView.Beginning)
            tryVerify(() => row.list.itemAtIndex(0) !== null, 20000)
            // Its focus request, if it made one, runs once the current work is done.
            waitForItemPolished(row.list)
            verify(loopDriver.drain())
            verify(!row.list.itemAtIndex(0).activeFocus)
        }

        Component {
            id: rowBesideComponent
            Item {
                width: stage.width
                height: stage.height
                property alias row: besideRow
                Kit.Pickable { objectName: "beside"; width: 100; height: 40; onTap: {} }
                Kit.MediaRow {
                    id: besideRow
                    y: 60
                    width: parent.width
                    tileWidth: 160
                    items: stage.films(5)
                }
            }
        }

        // Asked to take the focus once its tiles are made, the row takes it
        // from an element beside it that still stands: only a focus being
        // put back (its element gone) keeps its place.
        function test_theFirstTileTakesTheFocusFromAnElementThatStands() {
            const page = createTemporaryObject(rowBesideComponent, stage)
            const beside = findChild(page, "beside")
            beside.forceActiveFocus(Qt.TabFocusReason)
            tryVerify(() => findChild(page.row, "tile0") !== null, 20000)
            page.row.autofocusFirst = true
            tryVerify(() => findChild(page.row, "tile0").activeFocus, 20000)
        }

        function test_withoutAutofocusNoTileTakesTheFocus() {
            const row = createTemporaryObject(rowComponent, stage, { items: stage.films(5) })
            waitForRendering(row)
            verify(!findChild(row, "tile0").activeFocus)
        }

        function test_actionStandsBesideTheTitle() {
            const action = Qt.createQmlObject('import QtQuick; Rectangle { width: 90; height: 30 }', stage)
            const row = createTemporaryObject(rowComponent, stage, {
                items: stage.films(2),
                title: "A very long row title that cannot possibly fit beside its action in a narrow row",
                action: action })
            row.width = 400
            waitForRendering(row)
            const title = findChild(row, "rowTitle")
            compare(title.lineCount, 1)
            verify(title.truncated)
            const gap = action.mapToItem(row, 0, 0).x - title.mapToItem(row, title.width, 0).x
            compare(gap, 12)
            verify(action.mapToItem(row, action.width, 0).x <= 400 - 4)
        }

        function test_overlays_data() {
            return [
                { tag: "progress", card: { id: "a", type: "Movie", progress: 0.5 },
                  bar: true, check: false, badge: "" },
                { tag: "progress above 1 is a full bar", card: { id: "b", type: "Movie", progress: 1.3 },
                  bar: true, check: false, badge: "", full: true },
                { tag: "watched", card: { id: "c", type: "Episode", progress: 0.5, watched: true, upNext: "newSeason" },
                  bar: false, check: true, badge: "" },
                { tag: "new season", card: { id: "d", type: "Show", upNext: "newSeason" },
                  bar: false, check: false, badge: "New season" },
                { tag: "new episode", card: { id: "e", type: "Show", upNext: "S2E4" },
                  bar: false, check: false, badge: "New episode" },
                { tag: "none", card: { id: "f", type: "Movie" },
                  bar: false, check: false, badge: "" },
            ]
        }

        // An overlay that does not show may not be made at all.
        function overlayShows(tile, name) {
            const overlay = findChild(tile, name)
            return overlay !== null && overlay.visible
        }

        function test_overlays(data) {
            const tile = createTemporaryObject(tileComponent, stage, { card: data.card })
            waitForRendering(tile)
            compare(overlayShows(tile, "tileProgress"), data.bar)
            compare(overlayShows(tile, "tileWatched"), data.check)
            compare(overlayShows(tile, "tileUpNext"), data.badge !== "")
            if (data.badge !== "")
                compare(tile.info.upNext, data.badge)
            if (data.full) {
                const track = findChild(tile, "tileProgress")
                compare(track.children[0].width, track.width)
                compare(track.width, 160 - 16)
            }
        }

        function test_overlaysComeAndGoWithTheCard() {
            const tile = createTemporaryObject(tileComponent, stage, { card: { id: "g", type: "Movie" } })
            waitForRendering(tile)
            verify(!overlayShows(tile, "tileWatched"))
            tile.card = { id: "g", type: "Movie", watched: true }
            waitForRendering(tile)
            verify(findChild(tile, "tileWatched").visible)
            verify(!findChild(tile, "tileProgress").visible)
            tile.card = { id: "g", type: "Movie" }
            waitForRendering(tile)
            verify(!overlayShows(tile, "tileWatched"))
        }

        function test_menuOnlyForCardsThatCanBeMarked_data() {
            return [
                { tag: "Season", type: "Season", menu: true },
                { tag: "Collection", type: "Collection", menu: false },
            ]
        }

        function test_menuOnlyForCardsThatCanBeMarked(data) {
            const tile = createTemporaryObject(tileComponent, stage, { card: { id: "x", type: data.type } })
            compare(tile.hasMenu, data.menu)
        }

        function test_coverGridStandsInForAMissingPoster() {
            const tile = createTemporaryObject(tileComponent, stage, {
                card: { id: "c1", type: "Collection", title: "Set", covers: ["/a.jpg", "/b.jpg", "/c.jpg"] } })
            waitForRendering(tile)
            const cells = [0, 1, 2, 3].map(k => findChild(tile, "mosaicCell" + k))
            verify(cells.every(c => c !== null))
            compare(cells.map(c => c.path), ["/a.jpg", "/b.jpg", "/c.jpg", "/a.jpg"])
            compare(cells[0].width + cells[1].width, 160)
            compare(cells[0].height + cells[2].height, 240)
            compare(cells[1].x, cells[0].width)
        }

        function test_serverTextIsPlain() {
            const tile = createTemporaryObject(tileComponent, stage, {
                card: { id: "h", type: "Movie", title: "<b>Bold</b> <img src='http://127.0.0.1:1/x.png'>" } })
            waitForRendering(tile)
            const title = findChild(tile, "tileTitle")
            compare(title.textFormat, Text.PlainText)
            compare(title.text, "<b>Bold</b> <img src='http://127.0.0.1:1/x.png'>")
        }
    }
}
