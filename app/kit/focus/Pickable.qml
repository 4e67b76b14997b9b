import QtQuick
import Orvelo.Core
import Orvelo.Kit

// The focusable, clickable wrapper around every tile, key, menu row and card
// the user acts on. It draws the focus ring, grows to `focusScale` while
// focused, brings itself to the middle of every scroll view around it when
// it takes the focus, taps on a click or an OK key, and opens its menu from
// a long press, a right click, a held OK key or a menu key.
//
//   Kit.Pickable {
//       radius: 18
//       focusScale: 1.04
//       hasMenu: true
//       onTap: page.open(card)
//       onMenu: page.showMenu(card)
//       Column { ... }                 // the content
//   }
//
// Without `hasMenu` the element has no menu and no key handling of its own:
// the OK keys activate it on key-down through the window's bindings
// (FocusNavigator), the menu keys, long presses and right clicks do nothing.
// With a menu, a short OK press taps on release and a press held for 550 ms
// opens the menu once. Space is no OK key: it always reaches the window's
// activation, which taps on key-down. A held key's repeats tap nothing.
//
// The element is as large as its content plus 3 pixels on every side (the
// room of the ring).
Item {
    id: root

    // The content, placed 3 pixels inside the ring.
    default property alias content: holder.data
    property real radius: 12
    // Take the focus when first shown.
    property bool autofocus: false
    // An outside node for the element, so a page can move the focus here;
    // the caller keeps it. Without one the element uses its own.
    property FocusNode focusNode: null
    // The scale of the whole element while focused: tiles 1.04, rows and
    // boxes that must not grow 1.
    property real focusScale: 1
    property bool hasMenu: false
    // How long a mouse press must be held to open the menu.
    property int longPressInterval: 500
    // The colour the content shows along the ring's inner edge (a selected
    // chip's or row's accent fill); the ring is drawn in a colour that
    // stands out from it (FocusRing).
    property color fill: "transparent"
    // The ring and the press highlight: the palette's bulb colour, else on
    // a fill of about that colour the text colour; the text colour.
    property color ringColor: FocusRing.against(root.fill, Ov.bulb, Ov.text)
    property color highlightColor: Ov.text

    // The focus state (also `activeFocus`).
    readonly property bool focused: root.activeFocus
    // The pointer rests on the element (its own pointer area takes the
    // hover, so a HoverHandler inside the content never sees it).
    readonly property bool hovered: pointer.containsMouse
    // The node in use: the caller's, else the element's own.
    readonly property FocusNode node: focusNode ? focusNode : ownNode
    // The key logic; tests hand it a manual timer.
    readonly property alias holdTap: hold

    signal tap()
    signal menu()

    // The OK keys and Space of the window's bindings land here.
    function activate() {
        root.tap()
    }

    activeFocusOnTab: true
    implicitWidth: holder.childrenRect.width + 6
    implicitHeight: holder.childrenRect.height + 6

    scale: root.activeFocus ? root.focusScale : 1
    transformOrigin: Item.Center
    Behavior on scale {
        NumberAnimation { duration: 160; easing.type: Easing.BezierSpline; easing.bezierCurve: [0, 0, 0.58, 1, 1, 1] }
    }

    onActiveFocusChanged: {
        if (root.activeFocus)
            FocusNavigator.reveal(root)
    }
    onNodeChanged: root.node.item = root
    Component.onCompleted: {
        root.node.item = root
        // The first focus, not one that a rebuilt list would take from
        // where the keeper puts it back.
        if (root.autofocus)
            root.node.requestFirstFocus()
    }

    FocusNode {
        id: ownNode
    }

    HoldTap {
        id: hold
        hasMenu: root.hasMenu
        shown: root.visible && root.Window.window !== null
        onTap: root.tap()
        onMenu: root.menu()
    }

    Keys.onPressed: (event) => {
        if (hold.keyPressed(event.key, event.isAutoRepeat))
            event.accepted = true
    }
    Keys.onReleased: (event) => {
        if (hold.keyReleased(event.key, event.isAutoRepeat))
            event.accepted = true
    }

    // The press highlight, clipped to the rounded shape; made when the
    // pointer first comes (a grid makes many elements the pointer never
    // touches).
    Loader {
        id: highlight
        anchors.fill: parent
        active: pointer.containsMouse || pointer.pressed || highlight.item !== null
        sourceComponent: Rectangle {
            objectName: "pressHighlight"
            radius: root.radius
            color: root.highlightColor
            // Bound once made, so that the first hover fades in too.
            opacity: 0
            Behavior on opacity { NumberAnimation { duration: 120 } }
            Component.onCompleted: opacity = Qt.binding(() => pointer.pressed ? 0.14 : pointer.containsMouse ? 0.05 : 0)
        }
    }

    Item {
        id: holder
        objectName: "pickableContent"
        anchors.fill: parent
        anchors.margins: 3
        // A disabled element looks it.
        opacity: root.enabled ? 1 : 0.38
    }

    // The ring: 3 pixels wide along the element's edge, in `ringColor`
    // while focused. Drawn only while focused or fading: a transparent
    // rounded rectangle still costs a fill of the whole element each frame,
    // in a grid once per tile.
    Rectangle {
        objectName: "focusRing"
        anchors.fill: parent
        visible: root.activeFocus || ringFade.running
        radius: root.radius
        color: "transparent"
        border.width: 3
        border.color: root.activeFocus ? root.ringColor : "transparent"
        Behavior on border.color { ColorAnimation { id: ringFade; duration: 160 } }
    }

    MouseArea {
        id: pointer
        objectName: "pointer"
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        pressAndHoldInterval: root.longPressInterval
        onClicked: (mouse) => {
            if (mouse.button === Qt.RightButton) {
                if (root.hasMenu)
                    root.menu()
            } else {
                root.tap()
            }
        }
        onPressAndHold: (mouse) => {
            // Without a menu a long press is a plain press: its release taps.
            if (root.hasMenu && mouse.button === Qt.LeftButton)
                root.menu()
            else
                mouse.accepted = false
        }
    }
}
