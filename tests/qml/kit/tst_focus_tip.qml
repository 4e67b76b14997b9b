import QtQuick
import QtQuick.Controls
import QtTest
import Orvelo.Kit as Kit

// A control's tool tip shown on focus stands right beside the control,
// clear of its ring, and covers none of the controls around it (only the
// control's own row): a menu button at the end of a full row in a list of
// rows, one of two buttons side by side between rows, a button at the
// window's edge.
Item {
    id: stage
    width: 1000
    height: 600

    Component.onCompleted: Kit.FocusNavigator.install(stage)

    // A list of rows, each a wide row element and a button at its end,
    // as a track list's menu buttons.
    Component {
        id: rowsComponent
        ListView {
            anchors.fill: parent
            topMargin: 100
            spacing: 4
            model: 6
            interactive: false
            delegate: Item {
                required property int index
                width: stage.width
                height: 56
                Kit.Pickable { objectName: "row" + index; width: stage.width - 56; height: 56; onTap: {} }
                Kit.IconButton {
                    objectName: "menu" + index
                    x: stage.width - 52
                    iconName: "more_vert"
                    text: "Play next · Add to queue"
                }
            }
        }
    }

    // Rows of two small buttons side by side, as a device list's rename
    // and remove.
    Component {
        id: pairsComponent
        Column {
            anchors.fill: parent
            spacing: 8
            topPadding: 100
            Repeater {
                model: 5
                Row {
                    required property int index
                    x: 600
                    spacing: 4
                    Kit.IconButton { objectName: "rename" + index; iconName: "edit"; text: "Rename" }
                    Kit.IconButton { objectName: "remove" + index; iconName: "delete"; text: "Remove" }
                }
            }
        }
    }

    // Cards stacked close, each with three buttons side by side at its
    // end, as the profiles' PIN, screen-time and delete buttons: no spot
    // beside the middle one is free.
    Component {
        id: cardsComponent
        Column {
            anchors.fill: parent
            spacing: 10
            topPadding: 100
            Repeater {
                model: 4
                Item {
                    required property int index
                    width: 820
                    height: 78
                    Kit.Pickable { objectName: "card" + index; width: parent.width; height: 78; onTap: {} }
                    Row {
                        x: parent.width - width - 14
                        anchors.verticalCenter: parent.verticalCenter
                        Kit.IconButton { objectName: "pin" + index; iconName: "dialpad"; text: "PIN" }
                        Kit.IconButton { objectName: "screenTime" + index; iconName: "timer"; text: "Screen time" }
                        Kit.IconButton { objectName: "delete" + index; iconName: "delete"; text: "Delete profile" }
                    }
                }
            }
        }
    }

    // A button in the window's top right corner.
    Component {
        id: cornerComponent
        Item {
            anchors.fill: parent
            Kit.IconButton { objectName: "corner"; x: stage.width - 48; y: 0; iconName: "mail"; text: "Change email address" }
            Button { objectName: "below"; x: stage.width - 200; y: 60; width: 200; height: 40 }
        }
    }

    // Lines of a list that is no view (a column of lines), as the
    // recordings: the texts at the left, at the right end against the
    // window's edge a Play button, a keep button and a delete button.
    Component {
        id: linesComponent
        Column {
            anchors.fill: parent
            topPadding: 100
            Repeater {
                model: 4
                Item {
                    required property int index
                    width: stage.width
                    height: 56
                    Text { x: 32; y: 8; text: "Recording " + index; font.pixelSize: 16 }
                    Row {
                        anchors.right: parent.right
                        anchors.rightMargin: 16
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 4
                        Button { objectName: "play" + index; width: 96; height: 40; anchors.verticalCenter: parent.verticalCenter }
                        Kit.IconButton { objectName: "keep" + index; iconName: "lock"; text: "Keep forever" }
                        Kit.IconButton { objectName: "delete" + index; iconName: "delete"; text: "Delete recording" }
                    }
                }
            }
        }
    }

    // A button with one button close above it, two side by side close
    // below it and one close on either side: the tip above would hide 60 %
    // of the one above, the tip below 35 % of each of the two below.
    Component {
        id: oneOverTwoComponent
        Item {
            anchors.fill: parent
            readonly property real tipWidth: middle.tip.implicitWidth
            readonly property real tipHeight: middle.tip.implicitHeight
            readonly property real centre: middle.x + middle.width / 2
            Kit.IconButton { id: middle; objectName: "middle"; x: 476; y: 276; iconName: "edit"; text: "Rename" }
            Button {
                objectName: "over"; width: tipWidth / 0.6; height: tipHeight
                x: centre - width / 2; y: middle.y - 8 - height
            }
            Button {
                objectName: "underLeft"; width: tipWidth / 0.7; height: tipHeight
                x: centre - width; y: middle.y + middle.height + 8
            }
            Button {
                objectName: "underRight"; width: tipWidth / 0.7; height: tipHeight
                x: centre; y: middle.y + middle.height + 8
            }
            Button {
                objectName: "left"; width: tipWidth; height: tipHeight
                x: middle.x - 8 - width; y: middle.y + (middle.height - height) / 2
            }
            Button {
                objectName: "right"; width: tipWidth; height: tipHeight
                x: middle.x + middle.width + 8; y: middle.y + (middle.height - height) / 2
            }
        }
    }

    // A back button at the window's top left beside a page's title, over
    // a list whose lines show an icon and a name.
    Component {
        id: headerComponent
        Item {
            anchors.fill: parent
            Kit.IconButton { objectName: "back"; x: 16; y: 12; iconName: "arrow_back"; text: "Back" }
            Text { x: 80; y: 20; width: 600; text: "MY DEVICES"; font.pixelSize: 22 }
            Column {
                y: 72
                Repeater {
                    model: 3
                    Item {
                        required property int index
                        width: 820
                        height: 64
                        Text { objectName: "deviceIcon" + index; x: 16; y: 20; text: "\u25a3"; font.pixelSize: 24 }
                        Text { objectName: "deviceName" + index; x: 56; y: 10; text: "Living room TV"; font.pixelSize: 16 }
                        Kit.IconButton { objectName: "rename" + index; x: 720; y: 8; iconName: "edit"; text: "Rename" }
                    }
                }
            }
        }
    }

    TestCase {
        id: test
        name: "FocusTip"
        when: windowShown

        function box(item) {
            return item.mapToItem(null, 0, 0, item.width, item.height)
        }

        function apart(a, b) {
            return a.x >= b.x + b.width || a.x + a.width <= b.x || a.y >= b.y + b.height || a.y + a.height <= b.y
        }

        function overlap(a, b) {
            const w = Math.min(a.x + a.width, b.x + b.width) - Math.max(a.x, b.x)
            const h = Math.min(a.y + a.height, b.y + b.height) - Math.max(a.y, b.y)
            return w > 0 && h > 0 ? w * h : 0
        }

        function test_tipStandsClear_data() {
            return [
                { tag: "a menu button at the end of a full row", component: rowsComponent, focus: "menu3",
                  others: ["menu2", "menu4", "row2", "row4"] },
                { tag: "one of two buttons side by side", component: pairsComponent, focus: "rename2",
                  others: ["remove2", "rename1", "remove1", "rename3", "remove3"] },
                { tag: "a button in the window's corner", component: cornerComponent, focus: "corner",
                  others: ["below"] },
                // Over the edge of a neighbouring card, never over a button.
                { tag: "the middle one of three buttons on close cards", component: cardsComponent,
                  focus: "screenTime2", others: ["pin2", "delete2", "pin1", "screenTime1", "delete1", "pin3",
                  "screenTime3", "delete3"], edges: ["card1", "card3"] },
                // Over the edges of the lines around it, never over the
                // buttons of its own line.
                { tag: "the last button of a line at the window's edge", component: linesComponent,
                  focus: "delete1", others: ["keep1", "play1"], partly: ["delete0", "keep0", "delete2", "keep2"] },
                // Over the edges of two buttons rather than most of one.
                { tag: "a button between one close above and two close below", component: oneOverTwoComponent,
                  focus: "middle", others: ["over", "left", "right"], partly: ["underLeft", "underRight"] },
                // Over the page's title rather than a line's icon and name.
                { tag: "a back button over a list's first line", component: headerComponent, focus: "back",
                  others: ["rename0", "deviceIcon0", "deviceName0"] },
            ]
        }

        function test_tipStandsClear(data) {
            const page = createTemporaryObject(data.component, stage)
            waitForRendering(page)
            const button = findChild(page, data.focus)
            button.forceActiveFocus(Qt.TabFocusReason)
            const tip = button.tip
            tryVerify(() => tip.opened, 20000)
            const shown = box(tip.background)
            const own = box(button)
            const ring = Qt.rect(own.x - 4, own.y - 4, own.width + 8, own.height + 8)
            verify(apart(shown, ring), "the tip covers the button's ring")
            // Beside it: a small gap away, never a row further out.
            const gapX = Math.max(0, shown.x - (own.x + own.width), own.x - (shown.x + shown.width))
            const gapY = Math.max(0, shown.y - (own.y + own.height), own.y - (shown.y + shown.height))
            verify(gapX <= 24 && gapY <= 24, "the tip stands " + Math.max(gapX, gapY) + " px away")
            for (const name of data.others)
                compare(overlap(shown, box(findChild(page, name))), 0, "the tip covers " + name)
            for (const name of data.partly ?? []) {
                const other = box(findChild(page, name))
                verify(overlap(shown, other) <= other.width * other.height * 3 / 4, "the tip hides most of " + name)
            }
            for (const name of data.edges ?? []) {
                const card = box(findChild(page, name))
                verify(overlap(shown, card) <= card.width * card.height / 20, "the tip hides much of " + name)
            }
        }
    }
}
