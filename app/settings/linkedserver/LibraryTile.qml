import QtQuick
import Orvelo.Core
import Orvelo.Kit as Kit

// The card of one library of a linked server: its kind's icon in a tinted
// square, the name in upper case and the number of titles. `tile` is a
// map {id, name, icon, count}.
Kit.Pickable {
    id: tile
    property var tile: ({})
    radius: 16
    focusScale: 1.04

    Rectangle {
        width: 240
        height: 76
        radius: 16
        color: Ov.surface
        border.width: 1
        border.color: Ov.line

        Rectangle {
            id: square
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            width: 44
            height: 44
            radius: 12
            color: Qt.rgba(Ov.bulb.r, Ov.bulb.g, Ov.bulb.b, 0.15)
            Kit.Icon {
                anchors.centerIn: parent
                name: tile.tile.icon || ""
                color: Ov.bulb
            }
        }
        Column {
            anchors.left: square.right
            anchors.leftMargin: 14
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            Text {
                objectName: "libraryTileName"
                width: parent.width
                text: (tile.tile.name || "").toUpperCase()
                font: ThemeText.titleMedium
                color: Ov.text
                elide: Text.ElideRight
                maximumLineCount: 1
                textFormat: Text.PlainText
            }
            Text {
                objectName: "libraryTileCount"
                text: tile.tile.count || ""
                font.family: ThemeText.bodyMedium.family
                font.pixelSize: 13
                color: Ov.muted
                textFormat: Text.PlainText
            }
        }
    }
}
