import QtQuick
import Orvelo.Core
import Orvelo.Kit as Kit

// An entry of the "Days" layout: a square picture, with a play icon in the
// middle of a video's. `entry` is a cell of AlbumScreenState.entries.
Kit.Pickable {
    id: square

    property var entry
    property real cellWidth: 150

    radius: 10
    focusScale: 1.04

    Accessible.role: Accessible.Button
    Accessible.name: square.entry.title

    Item {
        width: square.cellWidth - 6
        height: width

        Kit.NetImage {
            radius: 8
            anchors.fill: parent
            kind: "thumb"
            path: square.entry.poster
        }

        Kit.Icon {
            objectName: "squarePlay"
            anchors.centerIn: parent
            visible: square.entry.isVideo
            name: "play_circle_filled"
            size: 40
            color: "white"
        }
    }
}
