import QtQuick
import QtTest
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The programme guide against a small guide server: the first row's first
// block takes the focus (nothing does when that row is empty), a reload
// keeps it on its programme, the
// channel column and the programme rows stay at one offset however either
// is scrolled, held to each list's own end, without writing back, and a
// crowded row makes only the tiles near the part of it in view.
Item {
    id: stage
    width: 1200
    height: 700

    Component.onCompleted: Kit.FocusNavigator.install(stage)

    Component {
        id: guideComponent
        GuideView { anchors.fill: parent }
    }

    TestCase {
        id: test
        name: "GuideView"
        when: windowShown

        Component {
            id: spyComponent
            SignalSpy {}
        }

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

        function focused() {
            return stage.Window.window ? stage.Window.window.activeFocusItem : null
        }

        function makeGuide() {
            const view = createTemporaryObject(guideComponent, stage)
            tryVerify(() => view.guideState.loaded, 20000)
            waitForRendering(view)
            return view
        }

        function init() {
            guideServer.channels = 40
            guideServer.emptyFirst = false
            guideServer.crowded = 0
            guideServer.attach()
        }

        function cleanup() {
            guideServer.detach()
        }

        function test_firstBlockOfTheFirstRowTakesTheFocus() {
            makeGuide()
            tryVerify(() => focused() && focused().objectName === "guideBlock", 20000)
            compare(focused().block.title, "Programme 0.0")
            keyClick(Qt.Key_Down)
            tryVerify(() => focused().block.title === "Programme 1.0", 20000)
        }

        // The guide loaded again (as it does when a programme's dialog
        // closes): the focus stays on the programme it stood on; the first
        // block's first focus is for the guide's first showing only.
        function test_aReloadKeepsTheFocusOnItsProgramme() {
            const view = makeGuide()
            tryVerify(() => focused() && focused().objectName === "guideBlock", 20000)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Right)
            tryVerify(() => focused().block.title === "Programme 1.1", 20000)
            const reset = createTemporaryObject(spyComponent, test,
                                                { target: view.guideState.rows, signalName: "modelReset" })
            view.guideState.load()
            tryCompare(reset, "count", 1, 20000)
            tryVerify(() => focused() && focused().objectName === "guideBlock"
                            && focused().block.title === "Programme 1.1", 20000,
                      "the focus is on " + (focused() && focused().block ? focused().block.title : "nothing"))
        }

        function test_anEmptyFirstRowFocusesNothing() {
            guideServer.emptyFirst = true
            const view = makeGuide()
            verify(find(view, "guideRow-1") !== null)
            // At rest: its answers in and its rows laid out, their focus
            // requests run.
            verify(pageWalker.settle(view))
            loopDriver.drain()
            verify(!focused() || focused().objectName !== "guideBlock")
        }

        function test_aCrowdedRowMakesOnlyTheTilesNearTheView() {
            // Two-minute programmes: 240 blocks 10 pixels wide.
            guideServer.crowded = 240
            const view = makeGuide()
            const row = find(view, "guideRow-0")
            const area = find(view, "guideTimeArea")
            // Tiles are made an hour beyond the view, and kept up to an
            // hour and a half beyond it.
            const margin = 300
            function tiles() {
                const made = []
                for (let i = 0; i < row.children.length; ++i) {
                    if (row.children[i].objectName === "guideBlock")
                        made.push(row.children[i])
                }
                return made
            }
            function madeNearTheView() {
                const made = tiles()
                const near = made.every(t => t.x + t.width > area.contentX - 1.5 * margin
                                        && t.x < area.contentX + area.width + 1.5 * margin)
                const lefts = made.map(t => t.x)
                // The view itself is covered, edge to edge.
                return made.length > 0 && near && Math.min(...lefts) <= area.contentX + 10
                    && Math.max(...lefts) + 10 >= area.contentX + area.width
            }
            verify(madeNearTheView())
            const atStart = tiles().length
            verify(atStart < 240, atStart)
            compare(atStart, Math.ceil((area.width + margin - 2) / 10))

            area.contentX = area.contentWidth - area.width
            tryVerify(madeNearTheView, 20000)
            verify(tiles().length < 240)
            verify(!tiles().some(t => t.block.title === "Crowded 0"))

            // The focus walks the row past the tiles first made.
            area.contentX = 0
            tryVerify(() => focused() && focused().block && focused().block.title === "Crowded 0", 20000)
            for (let i = 1; i <= atStart + 20; ++i) {
                keyClick(Qt.Key_Right)
                tryVerify(() => focused() && focused().block && focused().block.title === "Crowded " + i, 20000)
            }
            tryVerify(() => focused().block.title === "Crowded " + (atStart + 20), 20000)
            tryVerify(madeNearTheView, 20000)
        }

        function test_bothListsScrollTogether() {
            const view = makeGuide()
            const channels = find(view, "guideChannels")
            const rows = find(view, "guideRows")
            const end = channels.contentHeight - channels.height
            verify(end > 0)
            channels.contentY = end
            compare(rows.contentY, end)
            rows.contentY = 128
            compare(channels.contentY, 128)
            // Past the other's end: the other stops at its end, and does
            // not move the first back.
            channels.contentY = end + 500
            compare(rows.contentY, rows.contentHeight - rows.height)
            compare(channels.contentY, end + 500)
            channels.contentY = 0
            compare(rows.contentY, 0)
            // A focus move that scrolls the rows scrolls the channels too.
            tryVerify(() => focused() && focused().objectName === "guideBlock", 20000)
            for (let i = 0; i < 25; ++i)
                keyClick(Qt.Key_Down)
            tryVerify(() => rows.contentY > 0 && !rows.moving, 20000)
            tryCompare(channels, "contentY", rows.contentY, 20000)
        }
    }
}
