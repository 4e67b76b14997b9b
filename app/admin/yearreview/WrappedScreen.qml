import QtQuick
import QtQuick.Controls
import QtQuick.Shapes
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The year review of one year, pushed by openWrapped: a row of full-screen
// slides (WrappedScreenState) with the close button and a dot per slide
// above them. Right, OK and Space go on, Left goes back, a tap in the left
// third goes back and elsewhere on; the pager can be swiped too.
//
// One item as large as the page is the one focus target: it takes the
// initial focus and handles the keys itself; the close button is for the pointer (Escape
// closes). While it is the top page and no dialog stands, a focus that went
// outside it comes back (the year picker that opened it hands the focus
// back to the menu under it as it closes).
FocusScope {
    id: page
    objectName: "wrappedScreen"

    property int year
    readonly property alias reviewState: review
    readonly property alias pager: pager

    WrappedScreenState {
        id: review
        year: page.year
        onMoveTo: (index) => {
            move.stop()
            move.from = pager.contentX
            move.to = pager.originX + index * pager.width
            move.start()
        }
    }

    Component.onCompleted: {
        node.requestFocus()
        Qt.callLater(review.load)
    }
    // Taken off the navigator: the focus is no longer the page's to keep.
    property bool removed: false
    StackView.onRemoved: page.removed = true
    function keepFocus() {
        if (page.removed || !page.visible || page.activeFocus || !page.Window.window || DialogService.openCount > 0)
            return
        if (page.StackView.view && page.StackView.status !== StackView.Active)
            return
        node.requestFocus()
    }
    Connections {
        target: page.Window.window
        function onActiveFocusItemChanged() { Qt.callLater(page.keepFocus) }
    }
    Connections {
        target: DialogService
        function onOpenCountChanged() { Qt.callLater(page.keepFocus) }
    }

    Rectangle {
        anchors.fill: parent
        color: Ov.ink
    }
    Shape {
        id: glow
        width: Math.max(page.width, page.height) * 1.4
        height: width
        x: -width / 2
        y: -height / 2
        ShapePath {
            strokeWidth: 0
            strokeColor: "transparent"
            fillGradient: RadialGradient {
                centerX: glow.width / 2
                centerY: glow.height / 2
                centerRadius: glow.width / 2
                focalX: centerX
                focalY: centerY
                GradientStop { position: 0; color: Qt.rgba(Ov.bulb.r, Ov.bulb.g, Ov.bulb.b, 0.22) }
                GradientStop { position: 1; color: Qt.rgba(Ov.bulb.r, Ov.bulb.g, Ov.bulb.b, 0) }
            }
            startX: 0; startY: 0
            PathLine { x: glow.width; y: 0 }
            PathLine { x: glow.width; y: glow.height }
            PathLine { x: 0; y: glow.height }
            PathLine { x: 0; y: 0 }
        }
    }

    Kit.Spinner {
        objectName: "wrappedBusy"
        anchors.centerIn: parent
        visible: !review.loaded && review.error === ""
    }
    Text {
        objectName: "wrappedError"
        anchors.centerIn: parent
        width: Math.min(600, parent.width - 64)
        visible: review.error !== ""
        text: (L.language, Kit.ErrorText.errorText(review.error || null))
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        font: ThemeText.titleLarge
        color: Ov.text
        wrapMode: Text.Wrap
    }

    ListView {
        id: pager
        objectName: "wrappedPager"
        anchors.fill: parent
        visible: review.loaded
        orientation: ListView.Horizontal
        snapMode: ListView.SnapOneItem
        highlightRangeMode: ListView.StrictlyEnforceRange
        boundsBehavior: Flickable.StopAtBounds
        keyNavigationEnabled: false
        interactive: true
        model: review.slides
        delegate: WrappedSlide {
            required property var modelData
            width: pager.width
            height: pager.height
            slideData: modelData
        }
        onCurrentIndexChanged: if (!move.running) review.current = currentIndex
        onMovementEnded: review.current = indexAt(contentX + width / 2, height / 2)

        NumberAnimation {
            id: move
            target: pager
            property: "contentX"
            duration: 350
            easing.type: Easing.OutCubic
            onFinished: pager.currentIndex = review.current
        }

        TapHandler {
            onTapped: (point) => review.tap(point.position.x, pager.width)
        }
    }

    // The one focus target: as large as the page, it takes the keys.
    Item {
        id: slides
        objectName: "wrappedSlides"
        anchors.fill: parent
        focus: true
        activeFocusOnTab: true
        Kit.FocusNode {
            id: node
            item: slides
        }
        Keys.onPressed: (event) => { event.accepted = review.key(event.key, false) }
        Keys.onReleased: (event) => { event.accepted = review.key(event.key, true) }
    }

    // The top bar: close, the dots, and a space as wide as close.
    Item {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 16
        height: close.height

        Kit.IconButton {
            id: close
            objectName: "wrappedClose"
            // Not a focus target: the page keeps the keys.
            focusPolicy: Qt.NoFocus
            iconName: "close"
            text: L.close
            onClicked: review.leave()
        }
        Row {
            objectName: "wrappedDots"
            anchors.centerIn: parent
            spacing: 6
            Repeater {
                model: review.count
                delegate: Rectangle {
                    required property int index
                    width: index === review.current ? 22 : 8
                    height: 8
                    radius: 4
                    color: index === review.current ? Ov.bulb : Ov.lineStrong
                    Behavior on width { NumberAnimation { duration: 200 } }
                    Behavior on color { ColorAnimation { duration: 200 } }
                }
            }
        }
    }
}
