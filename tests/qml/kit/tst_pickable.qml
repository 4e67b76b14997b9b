import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtTest
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit
import Orvelo.Testing

// The focusable wrapper: the hold and tap timing of the OK keys (on a
// manual timer), the menu keys, Space, the mouse, the look while focused
// and the scrolling into view.
// The test's items stand in `stage`: a TestCase itself is not visible.
Item {
    id: stage
    width: 800
    height: 600

    Component.onCompleted: Kit.FocusNavigator.install(stage)

    TestCase {
        id: test

        Component {
            id: spyComponent
            SignalSpy {}
        }
        name: "Pickable"
        when: windowShown


        Component {
            id: pickableComponent
            Kit.Pickable {
                property int taps: 0
                property int menus: 0
                width: 120
                height: 80
                onTap: taps++
                onMenu: menus++
            }
        }

        Component {
            id: timerComponent
            ManualHoldTimer {}
        }

        property var clock: null

        // A focused element with a menu (unless told otherwise) on a manual
        // hold timer.
        function make(props) {
            const p = createTemporaryObject(pickableComponent, stage, Object.assign({ hasMenu: true }, props || {}))
            verify(p !== null)
            test.clock = createTemporaryObject(timerComponent, stage)
            p.holdTap.timer = test.clock
            p.forceActiveFocus()
            verify(p.activeFocus)
            return p
        }

        function press(key) {
            keyPress(key, key === Qt.Key_Enter ? Qt.KeypadModifier : Qt.NoModifier)
        }

        function release(key) {
            keyRelease(key, key === Qt.Key_Enter ? Qt.KeypadModifier : Qt.NoModifier)
        }

        function okKeys_data() {
            return [
                { tag: "Enter", key: Qt.Key_Return },
                { tag: "keypad Enter", key: Qt.Key_Enter },
                { tag: "Select", key: Qt.Key_Select },
            ]
        }

        function test_releaseBefore550TapsOnRelease_data() { return okKeys_data() }
        function test_releaseBefore550TapsOnRelease(data) {
            const p = make()
            press(data.key)
            clock.advance(549)
            compare(p.taps, 0, "nothing on key-down")
            compare(p.menus, 0)
            release(data.key)
            compare(p.taps, 1)
            compare(p.menus, 0)
        }

        function test_held550OpensTheMenuOnce_data() { return okKeys_data() }
        function test_held550OpensTheMenuOnce(data) {
            const p = make()
            press(data.key)
            clock.advance(550)
            compare(p.menus, 1)
            clock.advance(2000)
            compare(p.menus, 1)
            release(data.key)
            compare(p.taps, 0, "the release after the menu does nothing")
            compare(p.menus, 1)
        }

        function test_repeatsDoNothing() {
            const p = make()
            press(Qt.Key_Return)
            for (let i = 0; i < 3; ++i) {
                keyDriver.release(p, Qt.Key_Return, true)
                keyDriver.press(p, Qt.Key_Return, true)
            }
            clock.advance(300)
            compare(p.taps, 0)
            compare(p.menus, 0)
            release(Qt.Key_Return)
            compare(p.taps, 1)
            compare(p.menus, 0)
        }

        function test_secondKeyDownRestartsTheHold() {
            const p = make()
            press(Qt.Key_Return)
            clock.advance(300)
            press(Qt.Key_Enter)
            clock.advance(300)
            compare(p.menus, 0, "600 ms after the first key-down, 300 after the second")
            clock.advance(249)
            compare(p.menus, 0)
            clock.advance(1)
            compare(p.menus, 1)
            release(Qt.Key_Enter)
            release(Qt.Key_Return)
            compare(p.taps, 0)
            compare(p.menus, 1)
        }

        function test_menuKeyOpensOnKeyDownOnce() {
            const p = make()
            keyPress(Qt.Key_Menu)
            compare(p.menus, 1)
            keyDriver.press(p, Qt.Key_Menu, true)
            keyDriver.press(p, Qt.Key_Menu, true)
            keyRelease(Qt.Key_Menu)
            compare(p.menus, 1)
            compare(p.taps, 0)
        }

        function test_holdEndingAfterTheElementLeftOpensNothing() {
            const p = make()
            press(Qt.Key_Return)
            p.parent = null
            clock.advance(600)
            compare(p.menus, 0)
        }

        function test_spaceTapsOnKeyDownOnce_data() {
            return [ { tag: "with a menu", hasMenu: true }, { tag: "without a menu", hasMenu: false } ]
        }
        function test_spaceTapsOnKeyDownOnce(data) {
            const p = make({ hasMenu: data.hasMenu })
            keyDriver.press(p, Qt.Key_Space, false)
            compare(p.taps, 1)
            keyDriver.release(p, Qt.Key_Space, true)
            keyDriver.press(p, Qt.Key_Space, true)
            keyDriver.release(p, Qt.Key_Space, true)
            keyDriver.press(p, Qt.Key_Space, true)
            compare(p.taps, 1, "held down it taps once")
            keyDriver.release(p, Qt.Key_Space, false)
            compare(p.taps, 1)
            clock.advance(1000)
            compare(p.menus, 0)
        }

        function test_withoutMenuOkKeysTapOnKeyDownOnce_data() { return okKeys_data() }
        function test_withoutMenuOkKeysTapOnKeyDownOnce(data) {
            const p = make({ hasMenu: false })
            press(data.key)
            compare(p.taps, 1, "activated on key-down")
            keyDriver.press(p, data.key, true)
            keyDriver.press(p, data.key, true)
            compare(p.taps, 1, "held down it activates once")
            release(data.key)
            compare(p.taps, 1)
            verify(!clock.active)
        }

        function test_withoutMenuNoMenu() {
            const p = make({ hasMenu: false })
            keyClick(Qt.Key_Menu)
            mouseClick(p, 20, 20, Qt.RightButton)
            p.longPressInterval = 20
            const held = createTemporaryObject(spyComponent, test,
                                               { target: findChild(p, "pointer"), signalName: "pressAndHold" })
            mousePress(p, 20, 20)
            tryCompare(held, "count", 1, 20000)
            mouseRelease(p, 20, 20)
            compare(p.menus, 0)
        }

        function test_mouse() {
            const p = make()
            mouseClick(p, 20, 20)
            compare(p.taps, 1)
            compare(p.menus, 0)
            mouseClick(p, 20, 20, Qt.RightButton)
            compare(p.menus, 1)
            compare(p.taps, 1)
            p.longPressInterval = 20
            mousePress(p, 20, 20)
            tryCompare(p, "menus", 2, 20000)
            mouseRelease(p, 20, 20)
            compare(p.taps, 1, "a long press opens the menu and its release taps nothing")
        }

        Component {
            id: contentComponent
            Kit.Pickable {
                radius: 18
                focusScale: 1.04
                onTap: {}
                Rectangle { width: 160; height: 240; color: "gray" }
            }
        }

        function test_lookFollowsTheFocus() {
            const p = createTemporaryObject(contentComponent, stage)
            compare(p.implicitWidth, 166, "3 pixels of room on each side")
            compare(p.implicitHeight, 246)
            compare(p.scale, 1)
            const ring = findChild(p, "focusRing")
            compare(ring.border.width, 3)
            compare(ring.radius, 18)
            p.forceActiveFocus()
            verify(p.focused)
            tryCompare(p, "scale", 1.04, 20000)
            tryVerify(() => Qt.colorEqual(ring.border.color, p.ringColor), 20000)
            p.focus = false
            stage.forceActiveFocus()
            verify(!p.focused)
            tryCompare(p, "scale", 1, 20000)
            tryVerify(() => ring.border.color.a === 0, 20000)
            tryVerify(() => !ring.visible, 20000, "an unfocused ring is not drawn")
            p.forceActiveFocus()
            verify(ring.visible)
        }

        Component {
            id: chipComponent
            Kit.Chip { text: "All titles"; onTap: {} }
        }

        Component {
            id: sliderComponent
            Kit.RemoteSlider {
                width: 300
                // The accent the application sets.
                Kit.FocusSlider { from: -500; to: 500; value: 0; Material.accent: Ov.bulb }
            }
        }

        // The focused element's ring is drawn in a colour that stands out
        // from the element's own fill: the accent on other fills, the text
        // colour on an accent fill (a selected chip, tab or row).
        function test_ringStandsOutFromTheFill_data() {
            return [
                { tag: "no fill", fill: "transparent", ring: "bulb" },
                { tag: "a raised fill", fill: "raised", ring: "bulb" },
                { tag: "a faint tint of the accent", fill: "tint", ring: "bulb" },
                { tag: "the accent", fill: "bulb", ring: "text" },
                { tag: "a selected chip", chip: true, selected: true, ring: "text" },
                { tag: "a chip", chip: true, selected: false, ring: "bulb" },
                { tag: "a slider's handle", slider: true, ring: "text" },
            ]
        }

        function test_ringStandsOutFromTheFill(data) {
            const colours = { transparent: "transparent", raised: Ov.raised, bulb: Ov.bulb, text: Ov.text,
                              tint: Qt.rgba(Ov.bulb.r, Ov.bulb.g, Ov.bulb.b, 0.18) }
            if (data.slider) {
                const holder = createTemporaryObject(sliderComponent, stage)
                const slider = holder.slider
                slider.forceActiveFocus()
                const handleRing = findChild(slider.handle, "sliderRing")
                verify(handleRing.visible, "the focused slider's handle wears its ring")
                verify(Qt.colorEqual(handleRing.border.color, colours[data.ring]),
                       "the handle's ring is drawn in " + data.ring + ", not " + handleRing.border.color + " on " + slider.fill + " ring " + slider.ringColor + " text " + Ov.text)
                verify(!Qt.colorEqual(handleRing.border.color, slider.fill), "the ring differs from the handle's fill")
                return
            }
            const p = data.chip ? createTemporaryObject(chipComponent, stage, { selected: data.selected })
                                : createTemporaryObject(contentComponent, stage, { fill: colours[data.fill] })
            const ring = findChild(p, "focusRing")
            p.forceActiveFocus()
            tryVerify(() => Qt.colorEqual(ring.border.color, colours[data.ring]), 20000,
                      "the ring is drawn in " + data.ring + ", not " + ring.border.color)
            if (data.chip)
                verify(!Qt.colorEqual(ring.border.color, p.fill), "the ring differs from the chip's fill")
        }

        // Elements that paint a fill of their own while selected (the
        // kit's and the application's; the accent, or on a player's panel
        // tab the text colour), as the window draws them: their ring stands
        // out from the colour just inside it, whatever fill they declare.
        Component {
            id: paintedComponent
            Kit.Pickable {
                id: painted
                radius: 18
                fill: Ov.bulb
                onTap: {}
                Rectangle { width: 160; height: 60; radius: 18; color: painted.fill }
            }
        }
        Component {
            id: panelOptionComponent
            PanelOption { label: "English"; selected: true; onTap: {} }
        }
        Component {
            id: panelTabComponent
            PanelTabs.Tab { label: "Settings"; active: true }
        }
        Component {
            id: libraryChipComponent
            LibraryScreen.Chip { text: "All titles"; selected: true }
        }
        Component {
            id: viewKeyComponent
            ViewPicker.IconKey { icon: "grid_view"; tip: "Grid"; filled: true }
        }
        Component {
            id: seasonTabsComponent
            SeasonTabs {
                tabs: [{ id: "", label: "Overview", selected: false, checked: false },
                       { id: "s1", label: "Season 1", selected: true, checked: true }]
            }
        }

        function test_ringShowsOnWhatIsDrawn_data() {
            return [
                { tag: "a Pickable painting the accent", component: paintedComponent },
                { tag: "a selected chip", component: chipComponent, properties: { selected: true } },
                { tag: "a selected row of a player's panel", component: panelOptionComponent },
                { tag: "the active tab of a player's panel", component: panelTabComponent },
                { tag: "the selected tab of a library", component: libraryChipComponent },
                { tag: "the current view of a library", component: viewKeyComponent },
                { tag: "the selected season tab", component: seasonTabsComponent, element: "seasonTab1" },
            ]
        }

        function test_ringShowsOnWhatIsDrawn(data) {
            const made = createTemporaryObject(data.component, stage, data.properties || {})
            const p = data.element ? findChild(made, data.element) : made
            verify(p !== null, "the element is made")
            const ring = findChild(p, "focusRing")
            p.forceActiveFocus()
            tryVerify(() => ring.visible && Qt.colorEqual(ring.border.color, p.ringColor), 20000,
                      "the ring shows in its colour")
            waitForRendering(p)
            compare(pageWalker.ringAsDrawn(p), "", "the ring stands out from what is drawn under it")
        }

        function test_pointerHighlight() {
            const p = createTemporaryObject(contentComponent, stage)
            waitForRendering(p)
            // Not made until the pointer comes.
            compare(findChild(p, "pressHighlight"), null)
            mouseMove(p, 40, 40)
            tryVerify(() => findChild(p, "pressHighlight") !== null, 20000)
            const highlight = findChild(p, "pressHighlight")
            compare(highlight.radius, 18)
            verify(highlight.opacity < 0.05, "the first hover fades in")
            tryCompare(highlight, "opacity", 0.05, 20000)
            mousePress(p, 40, 40)
            tryCompare(highlight, "opacity", 0.14, 20000)
            mouseRelease(p, 40, 40)
            mouseMove(stage, stage.width - 2, stage.height - 2)
            tryCompare(highlight, "opacity", 0, 20000)
            verify(findChild(p, "pressHighlight") === highlight, "kept once made")
        }

        Component {
            id: autofocusComponent
            Kit.Pickable { width: 50; height: 50; autofocus: true; onTap: {} }
        }

        function test_autofocus() {
            const p = createTemporaryObject(autofocusComponent, stage)
            tryVerify(() => p.activeFocus, 20000)
        }

        // A vertical list of horizontal rows of tiles.
        Component {
            id: shelvesComponent
            ListView {
                width: 500
                height: 300
                orientation: ListView.Vertical
                model: 12
                delegate: ListView {
                    id: row
                    required property int index
                    readonly property int rowIndex: index
                    objectName: "row" + index
                    width: 500
                    height: 100
                    orientation: ListView.Horizontal
                    spacing: 10
                    model: 12
                    delegate: Kit.Pickable {
                        required property int index
                        objectName: "tile" + row.rowIndex + "_" + index
                        width: 90
                        height: 100
                        onTap: {}
                    }
                }
            }
        }

        function centreIn(item, view) {
            const p = item.mapToItem(view, item.width / 2, item.height / 2)
            return Qt.point(p.x, p.y)
        }

        function test_focusBringsTheElementToTheMiddleOfEveryScrollView() {
            const shelves = createTemporaryObject(shelvesComponent, stage)
            waitForRendering(shelves)
            // A list at its start stays there while the tile shows whole
            // (a page keeps its title in view); the row scrolls the tile to
            // its middle.
            const shown = findChild(shelves, "row2")
            const shownTile = findChild(shown, "tile2_4")
            shownTile.forceActiveFocus()
            tryVerify(() => Math.abs(centreIn(shownTile, shown).x - 250) < 1, 20000)
            compare(shelves.contentY, 0)

            const row = findChild(shelves, "row3")
            const tile = findChild(row, "tile3_4")
            verify(tile !== null)
            tile.forceActiveFocus()
            // The row scrolls the tile to its middle and the list the row to its.
            tryVerify(() => Math.abs(centreIn(tile, row).x - 250) < 1, 20000)
            tryVerify(() => Math.abs(centreIn(tile, shelves).y - 150) < 1, 20000)

            // Near the start of a view it scrolls only as far as the view goes.
            const first = findChild(findChild(shelves, "row0"), "tile0_0")
            first.forceActiveFocus()
            tryCompare(shelves, "contentY", 0, 20000)
            tryCompare(findChild(shelves, "row0"), "contentX", 0, 20000)
        }
    }
}
