import QtQuick
import Orvelo.Core
import Orvelo.Kit as Kit

// An entry of the "List" layout: a 16:9 picture 112 wide, the title and
// under it the date and place, and for a video a play icon with its
// length. `entry` is a cell of AlbumScreenState.entries.
Kit.Pickable {
    id: row

    property var entry
    property real rowWidth: 600

    radius: 12
    focusScale: 1.01

    Accessible.role: Accessible.Button
    Accessible.name: row.entry.title

    Item {
        width: row.rowWidth - 6
        height: picture.height + 12

        Item {
            id: picture
            x: 6
            y: 6
            width: 112
            height: 63

            Kit.NetImage {
                radius: 8
                anchors.fill: parent
                kind: "thumb"
                path: row.entry.poster
            }
        }

        Column {
            anchors.left: picture.right
            anchors.leftMargin: 14
            anchors.right: trailing.left
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4

            Text {
                width: parent.width
                text: row.entry.title
                textFormat: Text.PlainText
                font: ThemeText.titleSmall
                color: Ov.text
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Text {
                objectName: "rowDetail"
                width: parent.width
                visible: text !== ""
                text: row.entry.detail
                textFormat: Text.PlainText
                font: ThemeText.bodySmall
                color: Ov.muted
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }

        Row {
            id: trailing
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
            visible: row.entry.isVideo

            Kit.Icon {
                name: "play_circle_filled"
                size: 18
                color: Ov.muted
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                objectName: "rowLength"
                visible: row.entry.length !== ""
                text: row.entry.length
                textFormat: Text.PlainText
                font.family: ThemeText.family
                font.pixelSize: 13
                color: Ov.muted
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
}
