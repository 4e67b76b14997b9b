import QtQuick
import Orvelo.Core
import Orvelo.Kit as Kit

// The lock badge on a protected profile's avatar: a circle in the raised
// colour with a 3-pixel ring in the ink colour around a 16-pixel icon.
Rectangle {
    property string icon: "lock"
    property color fill: Ov.raised
    width: 16 + 2 * (6 + 3)
    height: width
    radius: width / 2
    color: fill
    border.width: 3
    border.color: Ov.ink
    Kit.Icon {
        anchors.centerIn: parent
        name: parent.icon
        size: 16
        color: Ov.text
    }
}
