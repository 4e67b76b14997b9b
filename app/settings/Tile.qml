import QtQuick
import Orvelo.Core
import Orvelo.Kit as Kit

// A tinted icon square: the tint at 16 % opacity with corners rounded by
// 0.3 of the size, the icon at half the size in the tint.
Rectangle {
    id: tile
    property string icon
    property color tint: Ov.bulb
    property real size: 40

    width: size
    height: size
    radius: size * 0.3
    color: Qt.rgba(tint.r, tint.g, tint.b, 0.16)

    Kit.Icon {
        anchors.centerIn: parent
        name: tile.icon
        size: tile.size / 2
        color: tile.tint
    }
}
