import QtQuick
import QtQuick.Controls
import QtTest
import Orvelo.Kit as Kit

// The window's focus model: geometric arrow moves in a grid and between a
// row and the page, Tab order by group, the dialog layer, pending focus
// requests, paging, the OK keys on toolkit controls and RemoteSlider; the
// focus kept when its element goes, the back keys with nothing focused and
// the bars at the window's edge.
// The test's items stand in `stage`: a TestCase itself is not visible.
Item {
    id: stage
    width: 1000
    height: 800

    Component.onCompleted: Kit.FocusNavigator.install(stage)

    // The back keys that reach the root.
    property int backs: 0
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Escape) {
            stage.backs += 1
            event.accepted = true
        }
    }

    TestCase {
        id: test
        name: "FocusNavigator"
        when: windowShown


        function focused() {
            return test.Window.window.activeFocusItem
        }

        function focusedName() {
            const item = focused()
            return item ? item.objectName : ""
        }

        // --- a grid ---------------------------------------------------------
        Component {
            id: gridComponent
            Grid {
                x: 100
                y: 100
                columns: 3
                spacing: 10
                property int count: 9
                Repeater {
                    model: parent.count
                    Kit.Pickable {
                        required property int index
                        objectName: "cell" + index
                        width: 100
                        height: 60
                        onTap: {}
                    }
                }
            }
        }

        function test_gridMoves_data() {
            // from, keys, expected cell after each key
            return [
                { tag: "down and up", from: 4, keys: [Qt.Key_Down, Qt.Key_Up, Qt.Key_Up], cells: [7, 4, 1] },
                { tag: "left and right", from: 4, keys: [Qt.Key_Left, Qt.Key_Right, Qt.Key_Right], cells: [3, 4, 5] },
                { tag: "nothing lies that way", from: 2, keys: [Qt.Key_Right, Qt.Key_Up], cells: [2, 2] },
                { tag: "edges", from: 6, keys: [Qt.Key_Down, Qt.Key_Left, Qt.Key_Up], cells: [6, 6, 3] },
            ]
        }

        function test_gridMoves(data) {
            const grid = createTemporaryObject(gridComponent, stage)
            waitForRendering(grid)
            findChild(grid, "cell" + data.from).forceActiveFocus()
            for (let i = 0; i < data.keys.length; ++i) {
                keyClick(data.keys[i])
                compare(focusedName(), "cell" + data.cells[i], "after key " + i)
            }
        }

        function test_gridDownToAShorterRowTakesTheNearest() {
            const grid = createTemporaryObject(gridComponent, stage, { count: 8 })
            waitForRendering(grid)
            findChild(grid, "cell5").forceActiveFocus()
            keyClick(Qt.Key_Down)
            compare(focusedName(), "cell7")
        }

        function test_arrowWithoutFocusTakesTheFirstElement() {
            const grid = createTemporaryObject(gridComponent, stage)
            waitForRendering(grid)
            stage.forceActiveFocus()
            keyClick(Qt.Key_Down)
            compare(focusedName(), "cell0")
        }

        // --- rows on a page -------------------------------------------------
        Component {
            id: pageComponent
            Item {
                anchors.fill: parent
                Button { objectName: "top"; x: 300; y: 0; width: 100; height: 40; text: "Top" }
                Button { objectName: "side"; x: 0; y: 110; width: 80; height: 40; text: "Side" }
                Kit.RowArrows {
                    objectName: "row1"
                    x: 100
                    y: 100
                    ListView {
                        objectName: "list1"
                        width: 800
                        height: 100
                        orientation: ListView.Horizontal
                        spacing: 10
                        model: 4
                        delegate: Kit.Pickable {
                            required property int index
                            objectName: "a" + index
                            width: 100
                            height: 100
                            onTap: {}
                        }
                    }
                }
                Kit.RowArrows {
                    objectName: "row2"
                    x: 100
                    y: 250
                    ListView {
                        width: 800
                        height: 100
                        orientation: ListView.Horizontal
                        spacing: 10
                        model: 20
                        delegate: Kit.Pickable {
                            required property int index
                            objectName: "b" + index
                            width: 100
                            height: 100
                            onTap: {}
                        }
                    }
                }
                Button { objectName: "below"; x: 100; y: 400; width: 150; height: 40; text: "Below" }
            }
        }

        function test_rowAndPage() {
            const page = createTemporaryObject(pageComponent, stage)
            waitForRendering(page)
            findChild(page, "top").forceActiveFocus()
            keyClick(Qt.Key_Down)
            compare(focusedName(), "a1", "the first tile below the button")
            keyClick(Qt.Key_Right)
            compare(focusedName(), "a2")
            keyClick(Qt.Key_Right)
            compare(focusedName(), "a3")
            keyClick(Qt.Key_Right)
            compare(focusedName(), "a3", "the row's end: no jump into the longer row below")
            keyClick(Qt.Key_Down)
            compare(focusedName(), "b3")
            keyClick(Qt.Key_Down)
            verify(focusedName() === "below")
            keyClick(Qt.Key_Up)
            verify(focusedName().startsWith("b"), "back into the row: " + focusedName())
            findChild(page, "a0").forceActiveFocus()
            keyClick(Qt.Key_Left)
            compare(focusedName(), "side", "sideways out of the row to an element level with it")
            keyClick(Qt.Key_Right)
            compare(focusedName(), "a0")
            keyClick(Qt.Key_Up)
            compare(focusedName(), "top")
        }

        function test_arrowsAreNotTakenByListViews() {
            const page = createTemporaryObject(verticalListComponent, stage)
            waitForRendering(page)
            findChild(page, "v0").forceActiveFocus()
            keyClick(Qt.Key_Down)
            compare(focusedName(), "v1")
            keyClick(Qt.Key_Down)
            compare(focusedName(), "v2")
            compare(page.currentIndex, 0, "the list's own key navigation stays out")
        }

        Component {
            id: verticalListComponent
            ListView {
                width: 300
                height: 400
                model: 10
                delegate: Kit.Pickable {
                    required property int index
                    objectName: "v" + index
                    width: 300
                    height: 50
                    onTap: {}
                }
            }
        }

        // A clipped list that builds its rows only as they come into view
        // (no current row kept), rows taller than half the view: the row
        // below the focused one is not built while the scroll toward the
        // focused row runs.
        Component {
            id: lazyListComponent
            ListView {
                width: 300
                height: 200
                clip: true
                cacheBuffer: 0
                currentIndex: -1
                model: 10
                delegate: Kit.Pickable {
                    required property int index
                    objectName: "lazy" + index
                    width: 300
                    height: 150
                    onTap: {}
                }
            }
        }

        function test_heldArrowMovesThroughALazyList() {
            const list = createTemporaryObject(lazyListComponent, stage)
            waitForRendering(list)
            findChild(list, "lazy0").forceActiveFocus()
            // Key presses faster than the view scrolls, as from a held key.
            for (let i = 1; i <= 6; ++i) {
                keyClick(Qt.Key_Down)
                compare(focusedName(), "lazy" + i)
            }
            for (let i = 5; i >= 2; --i) {
                keyClick(Qt.Key_Up)
                compare(focusedName(), "lazy" + i)
            }
            // At the end, nothing beyond: the focus and the view stay.
            list.positionViewAtEnd()
            findChild(list, "lazy9").forceActiveFocus()
            tryVerify(() => findChild(list, "focusScroll_contentY") === null && !list.moving, 20000,
                      "the view came to rest")
            const end = list.contentY
            keyClick(Qt.Key_Down)
            compare(focusedName(), "lazy9")
            compare(list.contentY, end)
        }

        // --- Tab order --------------------------------------------------------
        Component {
            id: tabComponent
            Item {
                anchors.fill: parent
                // Declared out of reading order on purpose.
                Button { objectName: "B"; x: 200; y: 0; width: 80; height: 40 }
                Button { objectName: "E"; x: 100; y: 60; width: 80; height: 40 }
                Button { objectName: "A"; x: 0; y: 0; width: 80; height: 40 }
                Kit.FocusGroup {
                    x: 0
                    y: 50
                    Button { objectName: "D"; x: 0; y: 100; width: 80; height: 40 }
                    Button { objectName: "C"; x: 300; y: 0; width: 80; height: 40 }
                }
            }
        }

        function test_tabFollowsReadingOrderGroupByGroup() {
            const page = createTemporaryObject(tabComponent, stage)
            waitForRendering(page)
            findChild(page, "A").forceActiveFocus()
            let order = []
            for (let i = 0; i < 5; ++i) {
                keyClick(Qt.Key_Tab)
                order.push(focusedName())
            }
            compare(order.join(""), "BCDEA", "the group's elements follow each other")
            order = []
            for (let i = 0; i < 5; ++i) {
                keyClick(Qt.Key_Backtab, Qt.ShiftModifier)
                order.push(focusedName())
            }
            compare(order.join(""), "EDCBA")
        }

        // --- the dialog layer -------------------------------------------------
        Component {
            id: dialogPageComponent
            Item {
                anchors.fill: parent
                property alias popup: popup
                Button { objectName: "pageTop"; x: 400; y: 0; width: 100; height: 40 }
                Button { objectName: "pageBottom"; x: 400; y: 600; width: 100; height: 40 }
                Popup {
                    id: popup
                    x: 350
                    y: 200
                    width: 200
                    height: 200
                    modal: true
                    focus: true
                    Column {
                        spacing: 10
                        Button { objectName: "dialogFirst"; width: 100; height: 40 }
                        Button { objectName: "dialogSecond"; width: 100; height: 40 }
                    }
                }
            }
        }

        function test_movesStayInTheOpenDialog() {
            const page = createTemporaryObject(dialogPageComponent, stage)
            page.popup.open()
            tryCompare(page.popup, "opened", true, 20000)
            keyClick(Qt.Key_Down)
            compare(focusedName(), "dialogFirst", "the dialog's first element takes the focus")
            keyClick(Qt.Key_Down)
            compare(focusedName(), "dialogSecond")
            keyClick(Qt.Key_Down)
            compare(focusedName(), "dialogSecond", "nothing below inside the dialog")
            keyClick(Qt.Key_Tab)
            compare(focusedName(), "dialogFirst", "Tab wraps within the dialog")
            keyClick(Qt.Key_Up)
            compare(focusedName(), "dialogFirst")
            page.popup.close()
            tryCompare(page.popup, "visible", false, 20000)
            findChild(page, "pageTop").forceActiveFocus()
            keyClick(Qt.Key_Down)
            compare(focusedName(), "pageBottom")
        }

        // A dialog as it stands at the start of its fade-in: open, holding
        // the focus, not yet shown. It is the layer all the same: an arrow
        // never leaves it for the page behind.
        function test_aDialogFadingInIsTheLayer() {
            const page = createTemporaryObject(dialogPageComponent, stage)
            waitForRendering(page)
            findChild(page, "pageTop").forceActiveFocus()
            page.popup.enter = null
            page.popup.opacity = 0
            page.popup.open()
            tryCompare(page.popup, "opened", true, 20000)
            tryVerify(() => page.popup.activeFocus, 20000)
            verify(Kit.FocusNavigator.layerOf(page) !== test.Window.window.contentItem)
            for (const key of [Qt.Key_Down, Qt.Key_Up, Qt.Key_Right]) {
                keyClick(key)
                verify(page.popup.activeFocus, "the focus stays in the dialog")
            }
            // Shown: the arrows move inside it.
            page.popup.opacity = 1
            keyClick(Qt.Key_Down)
            compare(focusedName(), "dialogFirst")
        }

        Component {
            id: requestUnderDialogComponent
            Item {
                anchors.fill: parent
                property alias popup: popup
                property alias node: later.node
                Button { objectName: "opener"; x: 100; y: 100; width: 100; height: 40 }
                Kit.Pickable { id: later; objectName: "later"; x: 100; y: 300; width: 80; height: 80; onTap: {} }
                Popup {
                    id: popup
                    x: 350; y: 200; width: 200; height: 100
                    modal: true; focus: true
                    Button { objectName: "inDialog"; width: 100; height: 40 }
                }
            }
        }

        // A page that asks for the focus while a dialog holds it (an answer
        // came in behind the dialog) waits until the dialog is gone.
        function test_aRequestWaitsWhileADialogHoldsTheFocus() {
            const page = createTemporaryObject(requestUnderDialogComponent, stage)
            waitForRendering(page)
            findChild(page, "opener").forceActiveFocus()
            page.popup.open()
            tryCompare(page.popup, "opened", true, 20000)
            const inner = findChild(page.popup.contentItem, "inDialog")
            inner.forceActiveFocus()
            page.node.requestFocus()
            verify(inner.activeFocus, "the dialog keeps the focus")
            verify(page.node.pending)
            page.popup.close()
            tryVerify(() => focusedName() === "later", 20000)
            verify(!page.node.pending)
        }

        // A stack whose pushes take an hour: the page below still shows
        // under the one pushed over it.
        Component {
            id: slowStackComponent
            StackView {
                anchors.fill: parent
                pushEnter: Transition { PauseAnimation { duration: 3600000 } }
                pushExit: Transition { PauseAnimation { duration: 3600000 } }
            }
        }
        Component {
            id: openerPageComponent
            FocusScope {
                Button { objectName: "opener"; x: 100; y: 100; width: 100; height: 40; focus: true }
                Button { objectName: "besideOpener"; x: 250; y: 100; width: 100; height: 40 }
            }
        }
        Component {
            id: pushedPageComponent
            FocusScope {
                Button { objectName: "pushedFirst"; x: 100; y: 500; width: 100; height: 40; focus: true }
            }
        }
        Component {
            id: toolkitPopupComponent
            Popup {
                x: 400; y: 250; width: 200; height: 100
                modal: true; focus: true
                Button { objectName: "answer"; width: 100; height: 40 }
            }
        }
        Component {
            id: kitDialogComponent
            Kit.DialogFrame {
                args: ({ title: "Answer" })
                Button { objectName: "answer"; width: 100; height: 40 }
            }
        }

        function test_aPagePushedByADialogsAnswerTakesItsFirstFocus_data() {
            return [
                { tag: "a toolkit popup", dialog: toolkitPopupComponent },
                { tag: "a kit dialog", dialog: kitDialogComponent },
            ]
        }

        // The dialog's answer pushes a page and the dialog closes while the
        // page it was opened from still shows below: the new page takes
        // the focus, on its first element, as when it is opened directly.
        function test_aPagePushedByADialogsAnswerTakesItsFirstFocus(data) {
            const stack = createTemporaryObject(slowStackComponent, stage)
            const below = stack.push(openerPageComponent, {}, StackView.Immediate)
            waitForRendering(stack)
            findChild(below, "opener").forceActiveFocus()
            const dialog = createTemporaryObject(data.dialog, stage)
            dialog.open()
            tryCompare(dialog, "opened", true, 20000)
            findChild(dialog.contentItem, "answer").forceActiveFocus()
            stack.push(pushedPageComponent)
            verify(stack.busy && below.visible, "the page below still shows")
            dialog.close()
            tryVerify(() => focusedName() === "pushedFirst", 20000, "the pushed page has the focus")
            verify(stack.busy, "while the push still goes on")
        }

        // --- pending focus requests ---------------------------------------
        Kit.FocusNode { id: laterNode; debugLabel: "later" }

        Component {
            id: laterComponent
            Kit.Pickable { objectName: "later"; width: 80; height: 80; onTap: {} }
        }

        function test_requestForAnElementNotYetBuiltWaits() {
            laterNode.requestFocus()
            verify(laterNode.pending)
            // Work queued behind the request runs; the request still waits.
            verify(loopDriver.drain())
            verify(laterNode.pending, "nothing to focus yet")
            const p = createTemporaryObject(laterComponent, stage, { focusNode: laterNode })
            tryVerify(() => p.activeFocus, 20000)
            verify(!laterNode.pending)
            verify(laterNode.hasFocus)
            compare(laterNode.item, p)
        }

        function test_requestForAnElementThatIsBuiltIsImmediate() {
            const p = createTemporaryObject(laterComponent, stage)
            p.node.requestFocus()
            verify(p.activeFocus)
            verify(!p.node.pending)
        }

        // --- paging -----------------------------------------------------------
        Component {
            id: pagingComponent
            Flickable {
                id: flick
                property int rowHeight: 100
                property int count: 30
                width: 400
                height: 700
                contentHeight: column.height
                Column {
                    id: column
                    Repeater {
                        model: flick.count
                        Kit.Pickable {
                            required property int index
                            objectName: "r" + index
                            width: 400
                            height: flick.rowHeight
                            onTap: {}
                        }
                    }
                }
            }
        }

        SignalSpy {
            id: pagingSpy
            target: Kit.FocusNavigator
            signalName: "pageFocusFinished"
        }

        function test_pageFocus_data() {
            return [
                { tag: "700 ÷ 108 rows", rowHeight: 100, count: 30, moves: 6 },
                { tag: "steps of at least 48", rowHeight: 20, count: 60, moves: 14 },
                { tag: "at least 3 steps", rowHeight: 400, count: 10, moves: 3 },
                { tag: "stops at the last element", rowHeight: 100, count: 4, moves: 3 },
            ]
        }

        function test_pageFocus(data) {
            const list = createTemporaryObject(pagingComponent, stage, { rowHeight: data.rowHeight, count: data.count })
            waitForRendering(list)
            findChild(list, "r0").forceActiveFocus()
            pagingSpy.clear()
            Kit.FocusNavigator.pageFocus(stage, Kit.FocusNavigator.Down)
            tryCompare(pagingSpy, "count", 1, 20000)
            compare(pagingSpy.signalArguments[0][0], data.moves)
            compare(focusedName(), "r" + data.moves)

            pagingSpy.clear()
            Kit.FocusNavigator.pageFocus(stage, Kit.FocusNavigator.Up)
            tryCompare(pagingSpy, "count", 1, 20000)
            compare(focusedName(), "r0")
        }

        function test_pageFocusInAHorizontalRowDoesNothing() {
            const page = createTemporaryObject(pageComponent, stage)
            waitForRendering(page)
            findChild(page, "a1").forceActiveFocus()
            pagingSpy.clear()
            Kit.FocusNavigator.pageFocus(stage, Kit.FocusNavigator.Down)
            compare(pagingSpy.count, 1)
            compare(pagingSpy.signalArguments[0][0], 0)
            compare(focusedName(), "a1")
        }

        // --- toolkit controls come into view ----------------------------------
        Component {
            id: scrollingFormComponent
            Flickable {
                width: 300
                height: 200
                contentHeight: form.height
                Column {
                    id: form
                    spacing: 10
                    Repeater {
                        model: 10
                        Button {
                            required property int index
                            objectName: "field" + index
                            width: 200
                            height: 50
                        }
                    }
                }
            }
        }

        function test_movedFocusScrollsAControlJustIntoView() {
            const form = createTemporaryObject(scrollingFormComponent, stage)
            waitForRendering(form)
            findChild(form, "field0").forceActiveFocus()
            for (let i = 0; i < 5; ++i)
                keyClick(Qt.Key_Down)
            compare(focusedName(), "field5")
            // field5 spans 300..350: its bottom comes to the bottom of the view.
            tryCompare(form, "contentY", 150, 20000)
            // Going up, field2 (120..170) comes in at the top of the view.
            for (let i = 0; i < 3; ++i)
                keyClick(Qt.Key_Up)
            compare(focusedName(), "field2")
            tryCompare(form, "contentY", 120, 20000)
        }

        // --- the OK keys on toolkit controls ---------------------------------
        Component {
            id: controlsComponent
            Column {
                property int clicks: 0
                Button { objectName: "button"; text: "Go"; onClicked: parent.clicks++ }
                CheckBox { objectName: "check"; text: "On" }
                TextField { objectName: "field"; width: 200 }
            }
        }

        function test_okKeysActivateToolkitControlsOnce() {
            const column = createTemporaryObject(controlsComponent, stage)
            const button = findChild(column, "button")
            button.forceActiveFocus()
            keyPress(Qt.Key_Return)
            compare(column.clicks, 1, "on key-down")
            keyDriver.press(button, Qt.Key_Return, true)
            keyDriver.press(button, Qt.Key_Return, true)
            keyRelease(Qt.Key_Return)
            compare(column.clicks, 1, "an OK key held down activates once")
            keyClick(Qt.Key_Enter, Qt.KeypadModifier)
            keyClick(Qt.Key_Select)
            compare(column.clicks, 3)

            const check = findChild(column, "check")
            check.forceActiveFocus()
            keyClick(Qt.Key_Return)
            verify(check.checked)
            keyClick(Qt.Key_Select)
            verify(!check.checked)

            // A text field keeps its keys: Space types, arrows move the cursor.
            const field = findChild(column, "field")
            field.forceActiveFocus()
            keyClick(Qt.Key_A)
            keyClick(Qt.Key_Space)
            keyClick(Qt.Key_Left)
            compare(field.text, "a ")
            compare(field.cursorPosition, 1)
            compare(focusedName(), "field")
        }

        // --- RemoteSlider ---------------------------------------------------
        Component {
            id: sliderComponent
            Column {
                spacing: 10
                property alias remote: remote
                Button { objectName: "above"; width: 200; text: "Above" }
                Kit.RemoteSlider {
                    id: remote
                    width: 200
                    Slider { objectName: "slider"; from: 0; to: 10; value: 5; stepSize: 1 }
                }
                Button { objectName: "under1"; width: 200; text: "Under" }
                Button { objectName: "under2"; width: 200; text: "Under" }
            }
        }

        function test_remoteSliderKeepsLeftAndRightAndMovesOnWithUpAndDown() {
            const column = createTemporaryObject(sliderComponent, stage)
            waitForRendering(column)
            const slider = findChild(column, "slider")
            compare(column.remote.slider, slider)
            compare(column.remote.focusNode.debugLabel, "slider")
            column.remote.focusNode.requestFocus()
            verify(slider.activeFocus)
            keyClick(Qt.Key_Left)
            compare(slider.value, 4)
            compare(focusedName(), "slider")
            keyClick(Qt.Key_Up)
            compare(focusedName(), "above")
            compare(slider.value, 4, "the value stays")
            slider.forceActiveFocus()
            keyPress(Qt.Key_Down)
            compare(focusedName(), "under1")
            keyDriver.press(slider, Qt.Key_Down, true)
            compare(focusedName(), "under2", "a held Down keeps moving on")
            keyRelease(Qt.Key_Down)
            compare(slider.value, 4)
        }

        Component {
            id: sliderRowComponent
            Row {
                spacing: 10
                property alias remote: remote
                Button { objectName: "before"; width: 100; text: "Before" }
                Kit.RemoteSlider {
                    id: remote
                    width: 200
                    Slider { objectName: "slider"; from: 0; to: 10; stepSize: 1 }
                }
                Button { objectName: "after"; width: 100; text: "After" }
            }
        }

        function test_aHeldArrowStopsAtTheSlidersEnd_data() {
            return [
                { tag: "right to the end", value: 9, key: Qt.Key_Right, end: 10, next: "after" },
                { tag: "left to the start", value: 1, key: Qt.Key_Left, end: 0, next: "before" },
            ]
        }

        // Holding an arrow brings the slider to its end and leaves the
        // focus there, however long the key repeats; a fresh press of it
        // goes on along the row.
        function test_aHeldArrowStopsAtTheSlidersEnd(data) {
            const row = createTemporaryObject(sliderRowComponent, stage)
            waitForRendering(row)
            const slider = findChild(row, "slider")
            slider.value = data.value
            row.remote.focusNode.requestFocus()
            verify(slider.activeFocus)
            keyDriver.press(slider, data.key, false)
            compare(slider.value, data.end)
            for (let i = 0; i < 3; ++i) {
                keyDriver.press(slider, data.key, true)
                compare(focusedName(), "slider", "a repeat stays on the slider")
            }
            keyDriver.release(slider, data.key, false)
            compare(slider.value, data.end)
            keyClick(data.key)
            compare(focusedName(), data.next)
            compare(slider.value, data.end)
        }

        // --- back keys --------------------------------------------------------
        Component {
            id: backComponent
            Item {
                property var seen: []
                width: 10
                height: 10
                focus: true
                Keys.onPressed: (event) => { seen.push(Kit.RemoteKeys.isBackKey(event)); event.accepted = true }
            }
        }

        function test_isBackKey() {
            const item = createTemporaryObject(backComponent, stage)
            item.forceActiveFocus()
            keyPress(Qt.Key_Escape)
            keyDriver.press(item, Qt.Key_Escape, true)
            keyRelease(Qt.Key_Escape)
            keyClick(Qt.Key_Back)
            keyClick(Qt.Key_Backspace)
            compare(item.seen, [true, false, true, false])
        }

        // --- the focus kept when its element goes -------------------------
        // A row of named cells (a repeater, or a list view with a button in
        // each cell), a loaded box between two buttons, a back button with a
        // button beside it, and a bar at the window's edge below it all.
        Component {
            id: keptComponent
            Item {
                anchors.fill: parent
                property var names: ["a", "b", "c", "d", "e"]
                property alias row: row
                property alias list: list
                property alias box: box
                // The list's first cell asks for the first focus as it is made.
                property bool firstAutofocus: false
                Button { objectName: "pageBack"; x: 0; y: 0; width: 40; height: 40; property string iconName: "arrow_back" }
                Button { objectName: "besideBack"; x: 50; y: 0; width: 40; height: 40 }
                Row {
                    id: row
                    x: 100
                    y: 100
                    spacing: 10
                    Repeater {
                        model: names
                        Kit.Pickable {
                            required property string modelData
                            objectName: "r" + modelData
                            width: 80
                            height: 60
                            onTap: {}
                        }
                    }
                }
                ListView {
                    id: list
                    x: 100
                    y: 200
                    width: 600
                    height: 300
                    model: names
                    delegate: Item {
                        required property string modelData
                        required property int index
                        width: 600
                        height: 50
                        Kit.Pickable {
                            objectName: "l" + modelData; width: 300; height: 44
                            autofocus: firstAutofocus && index === 0
                            onTap: {}
                        }
                        Button { objectName: "m" + modelData; x: 320; width: 100; height: 44 }
                    }
                }
                Loader {
                    id: box
                    x: 100
                    y: 560
                    sourceComponent: Button { objectName: "boxed"; width: 100; height: 40 }
                }
                Button { objectName: "nearBox"; x: 100; y: 640; width: 100; height: 40 }
                Item {
                    property string focusEdge: "bottom"
                    x: 100; y: 690; width: 600; height: 40
                    Button { objectName: "barButton"; width: 100; height: 40 }
                }
            }
        }

        function test_focusGoesToTheNearestElementLeft_data() {
            // from: the focused element; change(page, item): takes it away;
            // to: where the focus must be at once
            return [
                { tag: "destroyed in a repeater: the same index", from: "rc",
                  change: (page) => { page.names = ["a", "b", "d", "e"] }, to: "rd" },
                { tag: "the last one destroyed: the one before", from: "re",
                  change: (page) => { page.names = ["a", "b", "c", "d"] }, to: "rd" },
                { tag: "hidden: its neighbour", from: "rc", change: (page, item) => { item.visible = false }, to: "rb" },
                { tag: "disabled: its neighbour", from: "rc", change: (page, item) => { item.enabled = false }, to: "rb" },
                { tag: "list view reset: the same index and button", from: "mc",
                  change: (page) => { page.names = ["v", "w", "x", "y", "z"] }, to: "mx" },
                { tag: "list view reset, its first cell asking for the first focus: the same index and button",
                  props: { firstAutofocus: true }, from: "mc",
                  change: (page) => { page.names = ["v", "w", "x", "y", "z"] }, to: "mx" },
                { tag: "list view row removed", from: "lb",
                  change: (page) => { page.names = ["a", "c", "d", "e"] }, to: "lc" },
                { tag: "repeater reset with the same items", from: "rb",
                  change: (page) => { page.names = page.names.slice() }, to: "rb" },
                { tag: "a section gone: the nearest element, not the back button", from: "boxed",
                  change: (page) => { page.box.active = false }, to: "nearBox" },
                { tag: "hidden beside the back button: the nearest other element", from: "besideBack",
                  change: (page, item) => { item.visible = false }, to: "ra" },
                { tag: "hidden beside a bar at the window's edge: the nearest element outside it", from: "nearBox",
                  change: (page, item) => { item.visible = false }, to: "boxed" },
            ]
        }

        function test_focusGoesToTheNearestElementLeft(data) {
            const page = createTemporaryObject(keptComponent, stage, data.props ?? {})
            waitForRendering(page)
            const item = findChild(page, data.from)
            item.forceActiveFocus()
            data.change(page, item)
            tryVerify(() => focused() !== null && focused().objectName !== "" && focused().visible
                      && focused().enabled && focused().Window.window !== null, 20000)
            compare(focusedName(), data.to)
        }

        function test_focusReturnsFromAChainOfDialogs() {
            const page = createTemporaryObject(chainComponent, stage)
            waitForRendering(page)
            findChild(page, "opener").forceActiveFocus()
            page.first.open()
            tryCompare(page.first, "opened", true, 20000)
            findChild(page.first.contentItem, "next").forceActiveFocus()
            // The first dialog hands over to the second and closes.
            page.second.open()
            page.first.close()
            tryCompare(page.second, "opened", true, 20000)
            tryCompare(page.first, "visible", false, 20000)
            keyClick(Qt.Key_Escape)
            tryCompare(page.second, "visible", false, 20000)
            tryVerify(() => focusedName() === "opener", 20000)
        }

        Component {
            id: chainComponent
            Item {
                anchors.fill: parent
                property alias first: first
                property alias second: second
                Button { objectName: "opener"; x: 100; y: 100; width: 100; height: 40 }
                Button { objectName: "other"; x: 100; y: 300; width: 100; height: 40 }
                Popup {
                    id: first
                    x: 300; y: 100; width: 200; height: 100
                    modal: true; focus: true
                    Button { objectName: "next"; width: 100; height: 40 }
                }
                Popup {
                    id: second
                    x: 300; y: 300; width: 200; height: 100
                    modal: true; focus: true
                    Button { objectName: "inner"; width: 100; height: 40 }
                }
            }
        }

        // A key reaches the installed root when nothing has the focus: the
        // back keys work after the focused element went away for good.
        function test_backKeysReachTheRootWithNothingFocused() {
            const page = createTemporaryObject(aloneComponent, stage)
            waitForRendering(page)
            const only = findChild(page, "only")
            only.forceActiveFocus()
            stage.backs = 0
            only.destroy()
            // Gone, and what the focus keeper queued at its going has run.
            tryVerify(() => findChild(page, "only") === null, 20000)
            verify(loopDriver.drain())
            verify(focused() === null || !focused().activeFocusOnTab, "nothing left to focus")
            keyClick(Qt.Key_Escape)
            compare(stage.backs, 1)
        }

        Component {
            id: aloneComponent
            Item {
                anchors.fill: parent
                Button { objectName: "only"; x: 100; y: 100; width: 100; height: 40 }
            }
        }

        // --- bars at the window's edge ----------------------------------------
        // A side menu at the left, a page of two rows of three tiles, and a
        // mini player across the bottom of the page.
        Component {
            id: edgesComponent
            Item {
                anchors.fill: parent
                Column {
                    property string focusEdge: "left"
                    x: 0; y: 0; spacing: 10
                    Repeater {
                        model: 6
                        Kit.Pickable { required property int index; objectName: "menu" + index; width: 150; height: 60; onTap: {} }
                    }
                }
                Grid {
                    x: 200; y: 100; columns: 3; spacing: 10
                    Repeater {
                        model: 6
                        Kit.Pickable { required property int index; objectName: "tile" + index; width: 100; height: 100; onTap: {} }
                    }
                }
                Item {
                    property string focusEdge: "bottom"
                    x: 200; y: 700; width: 800; height: 80
                    Button { objectName: "stop"; x: 700; width: 80; height: 60 }
                    Button { objectName: "play"; x: 0; width: 80; height: 60 }
                }
            }
        }

        function test_barsAreEnteredOnlyTowardThem_data() {
            return [
                { tag: "Right at a row's end stays", from: "tile2", keys: [Qt.Key_Right], to: ["tile2"] },
                { tag: "Right on the last row's end stays", from: "tile5", keys: [Qt.Key_Right], to: ["tile5"] },
                { tag: "Up from the top row stays", from: "tile0", keys: [Qt.Key_Up], to: ["tile0"] },
                { tag: "Down from the last row into the mini player and Up back", from: "tile4",
                  keys: [Qt.Key_Down, Qt.Key_Up], to: ["play", "tile4"] },
                { tag: "Left into the side menu and Right back", from: "tile3",
                  keys: [Qt.Key_Left, Qt.Key_Right], to: ["menu3", "tile3"] },
                { tag: "within the mini player", from: "play", keys: [Qt.Key_Right], to: ["stop"] },
                { tag: "Down at the side menu's end stays", from: "menu5", keys: [Qt.Key_Down], to: ["menu5"] },
                { tag: "Left at the mini player's start enters the side menu", from: "play", keys: [Qt.Key_Left], to: ["menu5"] },
            ]
        }

        // A page's row (a focus group) that stands above the side menu's
        // first entry.
        Component {
            id: highRowComponent
            Item {
                anchors.fill: parent
                Column {
                    property string focusEdge: "left"
                    x: 0; y: 100; spacing: 10
                    Repeater {
                        model: 3
                        Kit.Pickable { required property int index; objectName: "menu" + index; width: 150; height: 60; onTap: {} }
                    }
                }
                Kit.FocusGroup {
                    x: 200; y: 10; width: 300; height: 50
                    Button { objectName: "shuffle"; width: 100; height: 50 }
                }
            }
        }

        function test_leftFromARowAboveTheMenuEntersIt() {
            const page = createTemporaryObject(highRowComponent, stage)
            waitForRendering(page)
            findChild(page, "shuffle").forceActiveFocus()
            keyClick(Qt.Key_Left)
            compare(focusedName(), "menu0")
        }

        function test_barsAreEnteredOnlyTowardThem(data) {
            const page = createTemporaryObject(edgesComponent, stage)
            waitForRendering(page)
            findChild(page, data.from).forceActiveFocus()
            for (let i = 0; i < data.keys.length; ++i) {
                keyClick(data.keys[i])
                compare(focusedName(), data.to[i], "after key " + i)
            }
        }

        // --- between areas --------------------------------------------------
        // A side menu down the whole left edge with its selected row named
        // as its entry, a list of categories that is entered on the shown
        // one, a pane beside it, a control at the top right with only a
        // tile below and to its left, and a mini player across the bottom.
        Component {
            id: areasComponent
            Item {
                anchors.fill: parent
                Column {
                    id: sideMenu
                    property string focusEdge: "left"
                    property Item focusEntry: null
                    x: 0; y: 0; spacing: 12
                    Repeater {
                        model: 11
                        Kit.Pickable {
                            required property int index
                            objectName: "menu" + index
                            width: 150; height: 60
                            onTap: {}
                            Component.onCompleted: if (index === 2) sideMenu.focusEntry = this
                        }
                    }
                }
                Column {
                    id: categories
                    property Item focusEntry: null
                    x: 200; y: 100; spacing: 10
                    Repeater {
                        model: 4
                        Kit.Pickable {
                            required property int index
                            objectName: "cat" + index
                            width: 200; height: 60
                            onTap: {}
                            Component.onCompleted: if (index === 2) categories.focusEntry = this
                        }
                    }
                }
                Button { objectName: "paneTop"; x: 500; y: 100; width: 120; height: 40 }
                Button { objectName: "paneLow"; x: 500; y: 330; width: 120; height: 40 }
                Button { objectName: "shuffle"; x: 800; y: 20; width: 100; height: 40 }
                Kit.Pickable { objectName: "tileLow"; x: 690; y: 500; width: 100; height: 100; onTap: {} }
                Item {
                    property string focusEdge: "bottom"
                    x: 200; y: 700; width: 800; height: 60
                    Button { objectName: "play"; x: 0; width: 80; height: 60 }
                    Button { objectName: "next"; x: 100; width: 80; height: 60 }
                }
            }
        }

        function test_areasAreEnteredAtTheirEntry_data() {
            return [
                { tag: "Left from the page enters the side menu on its selected row", from: "tileLow",
                  keys: [Qt.Key_Left], to: ["menu2"] },
                { tag: "Left with only a tile down-left of the control enters the side menu", from: "shuffle",
                  keys: [Qt.Key_Left], to: ["menu2"] },
                { tag: "Left from the pane enters the list on the shown category, Right with nothing level stays",
                  from: "paneLow", keys: [Qt.Key_Left, Qt.Key_Right], to: ["cat2", "cat2"] },
                { tag: "Right from the side menu enters the list on the shown category", from: "menu4",
                  keys: [Qt.Key_Right], to: ["cat2"] },
                { tag: "Up and Down within the list go row by row", from: "cat2",
                  keys: [Qt.Key_Down, Qt.Key_Up, Qt.Key_Up], to: ["cat3", "cat2", "cat1"] },
                { tag: "Up and Down within the side menu go row by row", from: "menu5",
                  keys: [Qt.Key_Up, Qt.Key_Down], to: ["menu4", "menu5"] },
                { tag: "Down from the mini player at the bottom edge stays", from: "play",
                  keys: [Qt.Key_Down], to: ["play"] },
                { tag: "Down from the mini player's last button stays", from: "next",
                  keys: [Qt.Key_Down], to: ["next"] },
                { tag: "Down from the side menu's last row stays", from: "menu10",
                  keys: [Qt.Key_Down], to: ["menu10"] },
            ]
        }

        function test_areasAreEnteredAtTheirEntry(data) {
            const page = createTemporaryObject(areasComponent, stage)
            waitForRendering(page)
            findChild(page, data.from).forceActiveFocus()
            for (let i = 0; i < data.keys.length; ++i) {
                keyClick(data.keys[i])
                compare(focusedName(), data.to[i], "after key " + i)
            }
        }

        // A page's back button, and a queue of rows with a menu button
        // each at its right, scrolled so that its first rows are neither
        // shown nor made.
        Component {
            id: queueComponent
            Item {
                anchors.fill: parent
                property alias list: queue
                Button { objectName: "back"; x: 20; y: 20; width: 48; height: 48 }
                ListView {
                    id: queue
                    x: 500; y: 100; width: 400; height: 300
                    clip: true
                    cacheBuffer: 0
                    currentIndex: -1
                    model: 20
                    delegate: Item {
                        required property int index
                        width: 400; height: 60
                        Kit.Pickable { objectName: "track" + index; width: 340; height: 60; onTap: {} }
                        Button { objectName: "more" + index; x: 350; width: 48; height: 48 }
                    }
                }
            }
        }

        function test_upAlongAListsColumnStaysInIt() {
            const page = createTemporaryObject(queueComponent, stage)
            waitForRendering(page)
            page.list.contentY = 4 * 60
            page.list.forceLayout()
            verify(findChild(page, "more1") === null, "the first rows are not made")
            findChild(page, "more4").forceActiveFocus()
            for (const row of [3, 2, 1, 0]) {
                keyClick(Qt.Key_Up)
                compare(focusedName(), "more" + row)
            }
            keyClick(Qt.Key_Up)
            compare(focusedName(), "back", "the list's top leads out of it")
        }

        // A search field over a row of results.
        Component {
            id: fieldComponent
            Item {
                anchors.fill: parent
                Button { objectName: "field"; x: 100; y: 100; width: 720; height: 48 }
                Row {
                    x: 100; y: 200; spacing: 12
                    Repeater {
                        model: 4
                        Kit.Pickable { required property int index; objectName: "result" + index; width: 160; height: 200; onTap: {} }
                    }
                }
            }
        }

        function test_downFromAWideFieldTakesTheFirstResult() {
            const page = createTemporaryObject(fieldComponent, stage)
            waitForRendering(page)
            findChild(page, "field").forceActiveFocus()
            keyClick(Qt.Key_Down)
            compare(focusedName(), "result0")
            keyClick(Qt.Key_Right)
            keyClick(Qt.Key_Right)
            keyClick(Qt.Key_Up)
            compare(focusedName(), "field")
        }

        // --- within a row and a column ------------------------------------
        // A button after a page's title (not focusable) over a row of tiles
        // that starts under the title: the first tile ends under it.
        Component {
            id: titleButtonComponent
            Item {
                anchors.fill: parent
                Text { x: 24; y: 20; width: 100; text: "MUSIC" }
                Button { objectName: "shuffle"; x: 148; y: 10; width: 136; height: 52 }
                Row {
                    x: 24; y: 100; spacing: 12
                    Repeater {
                        model: 4
                        Kit.Pickable { required property int index; objectName: "tile" + index; width: 146; height: 200; onTap: {} }
                    }
                }
            }
        }

        // A player's buttons, the middle one larger, centred over two
        // chips of different widths.
        Component {
            id: playerRowsComponent
            Item {
                anchors.fill: parent
                Button { objectName: "previous"; x: 336; y: 112; width: 48; height: 48 }
                Button { objectName: "back"; x: 396; y: 108; width: 56; height: 56 }
                Button { objectName: "pause"; x: 464; y: 100; width: 72; height: 72 }
                Button { objectName: "forward"; x: 548; y: 108; width: 56; height: 56 }
                Button { objectName: "nextChapter"; x: 616; y: 112; width: 48; height: 48 }
                Kit.Pickable { objectName: "speed"; x: 369; y: 190; width: 113; height: 42; onTap: {} }
                Kit.Pickable { objectName: "sleep"; x: 494; y: 190; width: 138; height: 42; onTap: {} }
            }
        }

        // A category list beside a pane, each its own scrolling area.
        Component {
            id: paneComponent
            Item {
                anchors.fill: parent
                Flickable {
                    width: 330; height: 700; contentHeight: 700
                    Column {
                        x: 16; y: 20; spacing: 4
                        Repeater {
                            model: 8
                            Kit.Pickable { required property int index; objectName: "cat" + index; width: 298; height: 56; onTap: {} }
                        }
                    }
                }
                Flickable {
                    x: 360; width: 600; height: 700; contentHeight: 700
                    Column {
                        y: 20; spacing: 12
                        Button { objectName: "paneFirst"; width: 300; height: 48 }
                        Button { objectName: "paneLast"; width: 300; height: 48 }
                    }
                }
            }
        }

        // Rows of a name and a pencil at its end; the first two rows have
        // no pencil.
        Component {
            id: pencilRowsComponent
            Column {
                x: 100; y: 100; spacing: 8
                Repeater {
                    model: 3
                    Item {
                        required property int index
                        width: 600; height: 48
                        Kit.Pickable { objectName: "user" + index; width: 400; height: 48; onTap: {} }
                        Button { objectName: "pencil" + index; visible: index === 2; x: 420; width: 48; height: 48 }
                    }
                }
            }
        }

        // A collection's Play over its tiles; filter chips over a person's
        // tiles.
        Component {
            id: actionsOverTilesComponent
            Item {
                anchors.fill: parent
                Button { objectName: "play"; x: 24; y: 20; width: 120; height: 52 }
                Kit.Pickable { objectName: "chipAll"; x: 160; y: 26; width: 80; height: 40; onTap: {} }
                Kit.Pickable { objectName: "chipSeries"; x: 300; y: 26; width: 120; height: 40; onTap: {} }
                Row {
                    x: 24; y: 100; spacing: 12
                    Repeater {
                        model: 4
                        Kit.Pickable { required property int index; objectName: "tile" + index; width: 146; height: 200; onTap: {} }
                    }
                }
            }
        }

        // A search field over results, starting over the first result's
        // end and spanning the second.
        Component {
            id: fieldOverTilesComponent
            Item {
                anchors.fill: parent
                Kit.Pickable { objectName: "field"; x: 150; y: 20; width: 200; height: 52; onTap: {} }
                Row {
                    x: 24; y: 100; spacing: 12
                    Repeater {
                        model: 3
                        Kit.Pickable { required property int index; objectName: "tile" + index; width: 146; height: 200; onTap: {} }
                    }
                }
            }
        }

        // Two rows of buttons in one scroll view, the second one longer.
        Component {
            id: rowsInAPaneComponent
            Flickable {
                width: 600; height: 300
                contentWidth: 600; contentHeight: 400
                clip: true
                Button { objectName: "a0"; width: 100; height: 40 }
                Button { objectName: "b0"; y: 60; width: 100; height: 40 }
                Button { objectName: "b1"; x: 200; y: 60; width: 100; height: 40 }
            }
        }

        // A bar across the bottom beside the side menu (its entry the
        // second row).
        Component {
            id: barBesideMenuComponent
            Item {
                anchors.fill: parent
                Column {
                    id: menuColumn
                    property string focusEdge: "left"
                    property Item focusEntry: null
                    spacing: 12
                    Repeater {
                        model: 4
                        Kit.Pickable {
                            required property int index
                            objectName: "menu" + index
                            width: 150; height: 60
                            onTap: {}
                            Component.onCompleted: if (index === 1) menuColumn.focusEntry = this
                        }
                    }
                }
                Kit.Pickable { objectName: "pageTile"; x: 300; y: 100; width: 146; height: 200; onTap: {} }
                Item {
                    property string focusEdge: "bottom"
                    x: 200; y: 700; width: 800; height: 80
                    Kit.Pickable { objectName: "barMain"; width: 300; height: 80; onTap: {} }
                    Button { objectName: "barPlay"; x: 320; width: 80; height: 80 }
                }
            }
        }

        // Cards stacked close, each with two buttons inside its area at
        // its end, as the profiles' screen-time and delete buttons.
        Component {
            id: buttonsInCardsComponent
            Column {
                x: 20; y: 20; spacing: 10
                Repeater {
                    model: 3
                    Item {
                        required property int index
                        width: 820; height: 78
                        Kit.Pickable { objectName: "card" + index; width: 820; height: 78; onTap: {} }
                        Button { objectName: "timer" + index; x: 710; y: 15; width: 48; height: 48 }
                        Button { objectName: "bin" + index; x: 758; y: 15; width: 48; height: 48 }
                    }
                }
            }
        }

        // The now playing page as it stands in a window of `g.width` by
        // `g.height` (measured on the page): the back button, the player's
        // column in a scroll view of its own with the seek slider and the
        // buttons at its foot, and beside it the queue, a list of `g.rows`
        // track rows, each a row and its menu button.
        Component {
            id: nowPlayingComponent
            Item {
                id: nowPlaying
                property var g
                width: g.width
                height: g.height
                Button { objectName: "back"; x: 24; y: 20; width: 48; height: 48 }
                Flickable {
                    id: player
                    y: 80
                    width: nowPlaying.width - 488
                    height: nowPlaying.height - 80
                    contentHeight: height
                    clip: true
                    Button {
                        objectName: "slider"
                        x: (player.width - width) / 2; y: nowPlaying.g.sliderTop - 80
                        width: 304; height: nowPlaying.g.sliderHeight
                    }
                    Row {
                        x: (player.width - width) / 2; y: nowPlaying.g.toggleTop - 80
                        spacing: 12
                        Button { objectName: "shuffle"; y: 12; width: 48; height: 48 }
                        Button { objectName: "previous"; y: 12; width: 48; height: 48 }
                        Button { objectName: "toggle"; width: 72; height: 72 }
                        Button { objectName: "next"; y: 12; width: 48; height: 48 }
                        Button { objectName: "repeat"; y: 12; width: 48; height: 48 }
                    }
                }
                ListView {
                    x: nowPlaying.width - 464
                    y: 80
                    width: 440
                    height: nowPlaying.height - 100
                    clip: true
                    model: nowPlaying.g.rows
                    header: Item { width: 440; height: nowPlaying.g.headerHeight }
                    delegate: Item {
                        required property int index
                        width: 440
                        height: nowPlaying.g.rowHeight
                        Kit.Pickable { objectName: "row" + index; width: 388; height: parent.height; onTap: {} }
                        Button { objectName: "menu" + index; x: 392; y: (parent.height - height) / 2; width: 48; height: 48 }
                    }
                }
            }
        }

        // The music page's top as measured at 1280x720: its title, the
        // Shuffle button after it, over the gap between the first two
        // tiles of "Recently played" (over the first by 13 pixels).
        Component {
            id: musicTopComponent
            Item {
                anchors.fill: parent
                Text { x: 256; y: 24; text: "MUSIC"; font.pixelSize: 36 }
                Button { objectName: "shuffle"; x: 389; y: 20; width: 129; height: 52 }
                ListView {
                    x: 256; y: 125; width: 1000; height: 204
                    orientation: ListView.Horizontal
                    spacing: 10
                    model: 2
                    delegate: Kit.Pickable { required property int index; objectName: "tile" + index; width: 146; height: 192; onTap: {} }
                }
            }
        }

        // The listen page's buttons and chips as measured at 1280x720:
        // Pause centred over the gap between the speed chip and "Sleep
        // timer", over the speed chip by 8 pixels.
        Component {
            id: listenButtonsComponent
            Item {
                anchors.fill: parent
                Button { objectName: "previous"; x: 266; y: 530; width: 48; height: 48 }
                Button { objectName: "back15"; x: 326; y: 526; width: 56; height: 56 }
                Button { objectName: "pause"; x: 394; y: 518; width: 72; height: 72 }
                Button { objectName: "forward30"; x: 478; y: 526; width: 56; height: 56 }
                Button { objectName: "next"; x: 546; y: 530; width: 48; height: 48 }
                Kit.Pickable { objectName: "speed"; x: 317.8; y: 598; width: 84; height: 42; onTap: {} }
                Kit.Pickable { objectName: "sleep"; x: 413.8; y: 598; width: 128.3; height: 42; onTap: {} }
            }
        }

        function test_rowsAndColumns_data() {
            return [
                { tag: "Down from a button after a title takes the row's first tile under it",
                  component: titleButtonComponent, from: "shuffle", keys: [Qt.Key_Down, Qt.Key_Up], to: ["tile0", "shuffle"] },
                { tag: "Right from a button with only tiles below that way stays",
                  component: titleButtonComponent, from: "shuffle", keys: [Qt.Key_Right], to: ["shuffle"] },
                { tag: "Down from a large button takes the first chip under it",
                  component: playerRowsComponent, from: "pause", keys: [Qt.Key_Down], to: ["speed"] },
                { tag: "Right from a row's last chip stays in its row",
                  component: playerRowsComponent, from: "sleep", keys: [Qt.Key_Right, Qt.Key_Left], to: ["sleep", "speed"] },
                { tag: "Down from a pane's last control stays in the pane",
                  component: paneComponent, from: "paneLast", keys: [Qt.Key_Down, Qt.Key_Up], to: ["paneLast", "paneFirst"] },
                { tag: "Right from a row without a pencil stays in its row",
                  component: pencilRowsComponent, from: "user1", keys: [Qt.Key_Right, Qt.Key_Down, Qt.Key_Right],
                  to: ["user1", "user2", "pencil2"] },
                { tag: "Right from a button over a row of tiles stays level; Down from a chip takes the first tile it reaches",
                  component: actionsOverTilesComponent, from: "play", keys: [Qt.Key_Right, Qt.Key_Down], to: ["chipAll", "tile0"] },
                { tag: "Down from a chip takes the first tile under it",
                  component: actionsOverTilesComponent, from: "chipSeries", keys: [Qt.Key_Down, Qt.Key_Right], to: ["tile1", "tile2"] },
                { tag: "Right from a row's last chip does not drop into the tiles",
                  component: actionsOverTilesComponent, from: "chipSeries", keys: [Qt.Key_Right], to: ["chipSeries"] },
                { tag: "Left from a bottom bar's first element enters the side menu at its entry",
                  component: barBesideMenuComponent, from: "barMain", keys: [Qt.Key_Left], to: ["menu1"] },
                { tag: "Down and Up from a card's button take the button straight below and above",
                  component: buttonsInCardsComponent, from: "bin0", keys: [Qt.Key_Down, Qt.Key_Down, Qt.Key_Up],
                  to: ["bin1", "bin2", "bin1"] },
                { tag: "Down and Up from a card take the next card",
                  component: buttonsInCardsComponent, from: "card0", keys: [Qt.Key_Down, Qt.Key_Up], to: ["card1", "card0"] },
                { tag: "Right from a bottom bar's last element stays",
                  component: barBesideMenuComponent, from: "barPlay", keys: [Qt.Key_Right], to: ["barPlay"] },
                { tag: "Down from a field takes the result wholly under it before one it only reaches",
                  component: fieldOverTilesComponent, from: "field", keys: [Qt.Key_Down], to: ["tile1"] },
                { tag: "Right from a scroll view's short row does not drop into its next row",
                  component: rowsInAPaneComponent, from: "a0", keys: [Qt.Key_Right], to: ["a0"] },
                // Measured on the pages.
                { tag: "Down from Shuffle over the gap between two tiles takes the first",
                  component: musicTopComponent, from: "shuffle", keys: [Qt.Key_Down, Qt.Key_Up], to: ["tile0", "shuffle"] },
                { tag: "Down from Pause between two chips takes the first",
                  component: listenButtonsComponent, from: "pause", keys: [Qt.Key_Down, Qt.Key_Up], to: ["speed", "pause"] },
                { tag: "now playing, 1280x720, a short queue: Right from Repeat reaches the queue",
                  component: nowPlayingComponent, props: { g: nowPlaying720(3) }, from: "toggle",
                  keys: [Qt.Key_Right, Qt.Key_Right, Qt.Key_Right, Qt.Key_Right, Qt.Key_Right, Qt.Key_Left, Qt.Key_Left],
                  to: ["next", "repeat", "row2", "menu2", "menu2", "row2", "slider"] },
                { tag: "now playing, 1280x720, a long queue: Right from Repeat takes the row level with it",
                  component: nowPlayingComponent, props: { g: nowPlaying720(12) }, from: "repeat",
                  keys: [Qt.Key_Right, Qt.Key_Left], to: ["row7", "repeat"] },
                { tag: "now playing, 1920x1080, a short queue: Right from Repeat reaches the queue",
                  component: nowPlayingComponent, props: { g: nowPlaying1080(3) }, from: "repeat",
                  keys: [Qt.Key_Right, Qt.Key_Up, Qt.Key_Down], to: ["row2", "row1", "row2"] },
                { tag: "now playing, 1920x1080, a long queue: Right from Repeat takes the row level with it",
                  component: nowPlayingComponent, props: { g: nowPlaying1080(20) }, from: "repeat",
                  keys: [Qt.Key_Right], to: ["row10"] },
                { tag: "now playing: Right from Back, above the queue's level, stays",
                  component: nowPlayingComponent, props: { g: nowPlaying720(3) }, from: "back",
                  keys: [Qt.Key_Right], to: ["back"] },
            ]
        }

        // The now playing page's geometry as measured (1280x720; at
        // 1920x1080 the player's column stands 180 pixels lower).
        function nowPlaying720(rows) {
            return { width: 1280, height: 720, rows: rows, sliderTop: 496.5, sliderHeight: 48, toggleTop: 556.5,
                     headerHeight: 28, rowHeight: 62 }
        }
        function nowPlaying1080(rows) {
            return { width: 1920, height: 1080, rows: rows, sliderTop: 676.5, sliderHeight: 48, toggleTop: 736.5,
                     headerHeight: 28, rowHeight: 62 }
        }

        function test_rowsAndColumns(data) {
            const page = createTemporaryObject(data.component, stage, data.props ?? {})
            waitForRendering(page)
            findChild(page, data.from).forceActiveFocus()
            for (let i = 0; i < data.keys.length; ++i) {
                keyClick(data.keys[i])
                compare(focusedName(), data.to[i], "after key " + i)
            }
        }

        // --- a page opens at its top --------------------------------------
        // A page's grid whose header (the title, a row, then what comes
        // later) fills in as the page's content comes.
        Component {
            id: growingComponent
            GridView {
                id: grid
                property real before: 0
                property real after: 0
                property bool focusFirst: false
                width: 600; height: 400
                cellWidth: 150; cellHeight: 150
                clip: true
                currentIndex: -1
                model: 12
                header: Column {
                    width: 600
                    Rectangle { objectName: "title"; width: 600; height: 60 + grid.before }
                    Kit.Pickable { objectName: "first"; width: 140; height: 200; autofocus: grid.focusFirst; onTap: {} }
                    Rectangle { width: 600; height: grid.after }
                }
                delegate: Kit.Pickable { required property int index; objectName: "cell" + index; width: 140; height: 140; onTap: {} }
            }
        }

        function test_aPageOpensAtItsTop_data() {
            return [
                { tag: "what comes after the focus grows the header", before: 0, after: 300 },
                { tag: "the header grew before the focus came", before: 100, after: 0, early: true },
            ]
        }

        function test_aPageOpensAtItsTop(data) {
            const grid = createTemporaryObject(growingComponent, stage)
            waitForRendering(grid)
            if (data.early) {
                grid.before = data.before
                grid.after = 120
            }
            grid.focusFirst = true
            const first = findChild(grid, "first")
            // Made with the header: its autofocus asks once made.
            first.node.requestFocus()
            tryVerify(() => first.activeFocus, 20000)
            grid.after = data.after + 10
            grid.before = data.before + 10
            tryCompare(grid, "contentY", grid.originY, 20000)
        }

        // --- what is not shown, and the ring ---------------------------------
        Component {
            id: unshownComponent
            Item {
                anchors.fill: parent
                Button { objectName: "play"; x: 100; y: 100; width: 100; height: 40 }
                // A row with no height that clips its buttons away, and
                // one faded out.
                Item {
                    x: 100; y: 200; width: 400; height: 0; clip: true
                    Button { objectName: "clipped"; width: 100; height: 40 }
                }
                Item {
                    x: 300; y: 100; width: 200; height: 40; opacity: 0
                    Button { objectName: "faded"; width: 100; height: 40 }
                }
                // A horizontal row that shows no height.
                ListView {
                    x: 100; y: 300; width: 400; height: 0
                    orientation: ListView.Horizontal
                    clip: true
                    model: 3
                    delegate: Button { objectName: "cell" + index; required property int index; width: 100; height: 40 }
                }
            }
        }

        function test_anElementNotShownTakesNoFocus() {
            const page = createTemporaryObject(unshownComponent, stage)
            waitForRendering(page)
            findChild(page, "play").forceActiveFocus()
            for (const key of [Qt.Key_Down, Qt.Key_Right]) {
                keyClick(key)
                compare(focusedName(), "play")
            }
        }

        // A button that its own press disables hands the focus on, as the
        // audio delay's ends do.
        Component {
            id: handOnComponent
            Item {
                anchors.fill: parent
                property alias slider: holder.slider
                Button {
                    id: lower
                    objectName: "lower"
                    x: 100; y: 100; width: 100; height: 40
                    onClicked: {
                        lower.enabled = false
                        holder.focusNode.requestFocus()
                    }
                }
                Kit.RemoteSlider {
                    id: holder
                    x: 100; y: 200; width: 300
                    Slider { objectName: "slider"; from: 0; to: 10 }
                }
            }
        }

        function test_focusHandedOnShowsItsRing() {
            const page = createTemporaryObject(handOnComponent, stage)
            waitForRendering(page)
            findChild(page, "lower").forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Return)
            const slider = findChild(page, "slider")
            tryVerify(() => slider.activeFocus, 20000)
            verify(slider.visualFocus, "the slider shows the focus")
        }
    }
}
