import QtQuick
import QtQuick.Controls
import QtQuick.Shapes
import Orvelo.Core

// One scroll arrow of a row: a 48-pixel circle with a chevron, for the
// mouse only (it never takes the focus). It fades in and out with `shown`
// and ignores the pointer while hidden.
Item {
    id: arrow

    property bool shown: false
    // A Material icon code point.
    property string icon: ""
    property string tooltip: ""

    signal tap()

    readonly property bool hovered: pointer.containsMouse

    implicitWidth: 48 + 2 * 6
    implicitHeight: 48
    opacity: shown ? 1 : 0
    visible: opacity > 0
    enabled: shown
    Behavior on opacity { NumberAnimation { duration: 160; easing.type: Easing.Linear } }

    // A soft black shadow, 4 pixels down.
    Shape {
        x: circle.x - 15
        y: circle.y + 4 - 15
        width: 78
        height: 78
        ShapePath {
            strokeColor: "transparent"
            fillGradient: RadialGradient {
                centerX: 39; centerY: 39; centerRadius: 39
                focalX: 39; focalY: 39
                GradientStop { position: 0; color: Qt.rgba(0, 0, 0, 0.4) }
                GradientStop { position: 0.4; color: Qt.rgba(0, 0, 0, 0.38) }
                GradientStop { position: 0.62; color: Qt.rgba(0, 0, 0, 0.2) }
                GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 0) }
            }
            PathAngleArc { centerX: 39; centerY: 39; radiusX: 39; radiusY: 39; startAngle: 0; sweepAngle: 360 }
        }
    }

    Rectangle {
        id: circle
        x: 6
        width: 48
        height: 48
        radius: 24
        color: arrow.hovered ? Ov.bulb : Qt.rgba(Ov.ink.r, Ov.ink.g, Ov.ink.b, 0.8)
        border.width: 1
        border.color: arrow.hovered ? Ov.bulb : Ov.lineStrong
        Behavior on color { ColorAnimation { duration: 120 } }
        Behavior on border.color { ColorAnimation { duration: 120 } }

        Text {
            anchors.centerIn: parent
            text: arrow.icon
            font.family: "Material Icons"
            font.pixelSize: 30
            color: arrow.hovered ? Ov.onBulb : Ov.text
            Behavior on color { ColorAnimation { duration: 120 } }
        }
    }

    MouseArea {
        id: pointer
        anchors.fill: circle
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: arrow.tap()
    }

    ToolTip.visible: arrow.hovered && arrow.tooltip.length > 0
    ToolTip.text: arrow.tooltip
    ToolTip.delay: 500
}
