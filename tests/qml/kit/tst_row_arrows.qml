import QtQuick
import QtQuick.Controls
import QtTest
import Orvelo.Kit as Kit

// The mouse arrows over a horizontal row.
// The test's items stand in `stage`: a TestCase itself is not visible.
Item {
    id: stage
    width: 900
    height: 400

    Component.onCompleted: Kit.FocusNavigator.install(stage)

    TestCase {
        id: test
        name: "RowArrows"
        when: windowShown


        Component {
            id: rowComponent
            Kit.RowArrows {
                id: row
                property alias list: list
                property int viewWidth: 500
                x: 50
                y: 50
                ListView {
                    id: list
                    width: row.viewWidth
                    height: 150
                    orientation: ListView.Horizontal
                    spacing: 10
                    model: 10
                    delegate: Kit.Pickable {
                        required property int index
                        objectName: "tile" + index
                        width: 100
                        height: 150
                        onTap: {}
                    }
                }
            }
        }

        function arrows(row) {
            return { left: findChild(row, "rowArrowLeft"), right: findChild(row, "rowArrowRight") }
        }

        function test_arrowsShowOnlyWhileHoveredAndWhereTheRowScrolls() {
            const row = createTemporaryObject(rowComponent, stage)
            waitForRendering(row)
            const a = arrows(row)
            mouseMove(stage, 5, 5)
            verify(!a.left.shown && !a.right.shown, "the mouse is outside")
            mouseMove(row, 250, 75)
            tryVerify(() => row.hovering, 20000)
            verify(a.right.shown)
            verify(!a.left.shown, "at the start")
            compare(a.left.tooltip, "Scroll left")
            compare(a.right.tooltip, "Scroll right")

            // Within 4 pixels of the start still counts as the start.
            row.list.contentX = 3
            tryVerify(() => !row.showLeft && row.showRight, 20000)
            row.list.contentX = 5
            tryVerify(() => row.showLeft, 20000)
            tryVerify(() => a.left.shown, 20000)

            mouseMove(stage, 5, 5)
            tryVerify(() => !row.hovering, 20000)
            verify(!a.left.shown && !a.right.shown)
        }

        function test_arrowClicksPageAndStopAtTheEnd() {
            const row = createTemporaryObject(rowComponent, stage)
            waitForRendering(row)
            const a = arrows(row)
            // 10 tiles of 100 with 10 between: 1090 wide, so the end is at 590.
            mouseMove(row, 250, 75)
            tryVerify(() => a.right.shown, 20000)
            tryCompare(a.right, "opacity", 1, 20000)
            mouseClick(a.right, a.right.width / 2, a.right.height / 2)
            tryCompare(row.list, "contentX", 425, 20000) // 85 % of 500
            tryVerify(() => a.left.shown, 20000)
            mouseClick(a.right, a.right.width / 2, a.right.height / 2)
            tryCompare(row.list, "contentX", 590, 20000)
            tryVerify(() => !row.showRight, 20000)
            mouseClick(a.left, a.left.width / 2, a.left.height / 2)
            tryCompare(row.list, "contentX", 165, 20000)
        }

        function test_narrowRowStepsAtLeast200() {
            const row = createTemporaryObject(rowComponent, stage, { viewWidth: 150 })
            waitForRendering(row)
            mouseMove(row, 75, 75)
            tryVerify(() => arrows(row).right.shown, 20000)
            row.page(1)
            tryCompare(row.list, "contentX", 200, 20000)
        }

        function test_arrowsNeverTakeTheFocus() {
            const row = createTemporaryObject(rowComponent, stage)
            waitForRendering(row)
            const tile = findChild(row, "tile0")
            tile.forceActiveFocus()
            mouseMove(row, 250, 75)
            const a = arrows(row)
            tryCompare(a.right, "opacity", 1, 20000)
            mouseClick(a.right, a.right.width / 2, a.right.height / 2)
            verify(tile.activeFocus, "a click on an arrow leaves the focus where it was")
            // Tab goes from tile to tile, never to an arrow.
            for (let i = 0; i < 12; ++i) {
                keyClick(Qt.Key_Tab)
                verify(test.Window.window.activeFocusItem.objectName.startsWith("tile"))
            }
        }
    }
}
