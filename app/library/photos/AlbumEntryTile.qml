import QtQuick
import Orvelo.Core
import Orvelo.Kit as Kit

// An entry of the "Tiles" layout: a 16:9 picture with the length of a
// video at its lower right, and the title below on one line. `entry` is a
// cell of AlbumScreenState.entries.
Kit.Pickable {
    id: tile

    property var entry
    // The cell's width; the picture is as wide less the ring's room.
    property real cellWidth: 240

    radius: 14
    focusScale: 1.04

    Accessible.role: Accessible.Button
    Accessible.name: tile.entry.title

    Column {
        width: tile.cellWidth - 6
        spacing: 6

        Item {
            width: parent.width
            height: width * 9 / 16

            Kit.NetImage {
                radius: 10
                anchors.fill: parent
                kind: "thumb"
                path: tile.entry.poster
            }

            // The length badge: a pill 6 in from the lower right corner.
            Rectangle {
                objectName: "lengthBadge"
                visible: tile.entry.length !== ""
                x: parent.width - width - 6
                y: parent.height - height - 6
                width: lengthText.implicitWidth + 12
                height: lengthText.implicitHeight + 4
                radius: height / 2
                color: Qt.rgba(0, 0, 0, 0.8)

                Text {
                    id: lengthText
                    anchors.centerIn: parent
                    text: tile.entry.length
                    textFormat: Text.PlainText
                    color: "white"
                    font.family: ThemeText.family
                    font.pixelSize: 11
                }
            }
        }

        Text {
            width: parent.width
            text: tile.entry.title
            textFormat: Text.PlainText
            font: ThemeText.bodyMedium
            color: Ov.text
            elide: Text.ElideRight
            maximumLineCount: 1
        }

        // Room between the title and the ring.
        Item { width: 1; height: 1 }
    }
}
