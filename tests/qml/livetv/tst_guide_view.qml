import QtQuick
import QtTest
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The programme guide against a small guide server: the first row's first
// block takes the focus (nothing does when that row is empty), and the
// channel column and the programme rows stay at one offset however either
// is scrolled, held to each list's own end, without writing back.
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
            tryVerify(() => view.guideState.loaded, 5000)
            waitForRendering(view)
            return view
        }

        function init() {
            guideServer.channels = 40
            guideServer.emptyFirst = false
            guideServer.attach()
        }

        function cleanup() {
            guideServer.detach()
        }

        function test_firstBlockOfTheFirstRowTakesTheFocus() {
            makeGuide()
            tryVerify(() => focused() && focused().objectName === "guideBlock")
            compare(focused().block.title, "Programme 0.0")
            keyClick(Qt.Key_Down)
            tryVerify(() => focused().block.title === "Programme 1.0")
        }

        function test_anEmptyFirstRowFocusesNothing() {
            guideServer.emptyFirst = true
            const view = makeGuide()
            verify(find(view, "guideRow-1") !== null)
            wait(50)
            verify(!focused() || focused().objectName !== "guideBlock")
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
            tryVerify(() => focused() && focused().objectName === "guideBlock")
            for (let i = 0; i < 25; ++i)
                keyClick(Qt.Key_Down)
            tryVerify(() => rows.contentY > 0 && !rows.moving)
            wait(400)
            compare(channels.contentY, rows.contentY)
        }
    }
}
