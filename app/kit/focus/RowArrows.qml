import QtQuick
import Orvelo.Core
import Orvelo.Kit

// The mouse arrows over a horizontal row: while the mouse is over the row,
// a left arrow shows when the row can scroll left and a right one when it
// can scroll right; a click scrolls by 85 % of the row's width (at least 200
// pixels) over 420 ms. They never take the focus: the row follows the focus
// by itself (Pickable). The row is its own focus group.
//
//   Kit.RowArrows {
//       width: parent.width
//       ListView {
//           width: parent.width; height: 300
//           orientation: ListView.Horizontal
//           ...
//       }
//   }
FocusGroup {
    id: root

    // The row's horizontal scroll view; the first child scroll view when
    // not given.
    property Flickable flickable: null
    readonly property Flickable view: flickable ? flickable : firstScrollView()
    // Where the arrows stand: -1 top, 0 middle, 1 bottom.
    property real arrowAlignment: -0.2

    readonly property bool hovering: hover.hovered
    property bool showLeft: false
    property bool showRight: false

    function firstScrollView() {
        for (let i = 0; i < root.children.length; ++i) {
            const child = root.children[i]
            if (child !== layer && child.contentX !== undefined && child.contentWidth !== undefined)
                return child
        }
        return null
    }

    function extents() {
        const v = root.view
        const minimum = v.originX - v.leftMargin
        const maximum = Math.max(minimum, v.originX + v.contentWidth + v.rightMargin - v.width)
        return { minimum: minimum, maximum: maximum }
    }

    // Which ways the row can scroll (within 4 pixels counts as the end).
    function measure() {
        const v = root.view
        if (!v || v.contentWidth < 0)
            return
        const e = extents()
        const left = v.contentX > e.minimum + 4
        const right = v.contentX < e.maximum - 4
        if (left !== root.showLeft)
            root.showLeft = left
        if (right !== root.showRight)
            root.showRight = right
    }

    // d = -1 scrolls left, +1 right.
    function page(d) {
        const v = root.view
        if (!v)
            return
        const e = extents()
        const step = Math.max(v.width * 0.85, 200)
        scroll.stop()
        scroll.from = v.contentX
        scroll.to = Math.min(Math.max(v.contentX + d * step, e.minimum), e.maximum)
        scroll.start()
    }

    onViewChanged: measure()
    Component.onCompleted: measure()

    Connections {
        target: root.view
        ignoreUnknownSignals: true
        function onContentXChanged() { Qt.callLater(root.measure) }
        function onContentWidthChanged() { Qt.callLater(root.measure) }
        function onOriginXChanged() { Qt.callLater(root.measure) }
        function onWidthChanged() { Qt.callLater(root.measure) }
    }

    NumberAnimation {
        id: scroll
        target: root.view
        property: "contentX"
        duration: 420
        easing.type: Easing.OutCubic
    }

    HoverHandler {
        id: hover
        onHoveredChanged: {
            if (hovered)
                root.measure()
        }
    }

    // The arrows: no pointer while the mouse is elsewhere, never the focus.
    Item {
        id: layer
        anchors.fill: parent
        z: 1
        enabled: root.hovering

        RowArrow {
            id: leftArrow
            objectName: "rowArrowLeft"
            x: 0
            y: (1 + root.arrowAlignment) / 2 * (layer.height - height)
            shown: root.hovering && root.showLeft
            icon: "\ue5cb"
            tooltip: L.scrollLeft
            onTap: root.page(-1)
        }

        RowArrow {
            id: rightArrow
            objectName: "rowArrowRight"
            x: layer.width - width
            y: (1 + root.arrowAlignment) / 2 * (layer.height - height)
            shown: root.hovering && root.showRight
            icon: "\ue5cc"
            tooltip: L.scrollRight
            onTap: root.page(1)
        }
    }
}
