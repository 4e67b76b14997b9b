import QtQuick
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// One audiobook as a tile: its cover (a progress line along the bottom
// while started, a check mark once finished), the title and the author (or
// the year). Activating it opens the book's page.
Kit.Pickable {
    id: tile

    // A Book value.
    required property var book
    property real tileWidth: 140

    radius: 14
    focusScale: 1.04
    Accessible.role: Accessible.Button
    Accessible.name: tile.book.title
    onTap: Navigator.pushUnscopedPage("audiobook", { itemId: tile.book.id, title: tile.book.title })

    Column {
        width: tile.tileWidth

        Item {
            width: tile.tileWidth
            height: tile.tileWidth

            Kit.NetImage {
                placeholderIcon: "headphones"
                anchors.fill: parent
                radius: 10
                kind: "thumb"
                path: tile.book.poster
            }
            Rectangle {
                objectName: "bookProgress"
                visible: tile.book.duration > 0 && tile.book.position > 0 && !tile.book.finished
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: 0
                height: 4
                color: Qt.rgba(0, 0, 0, 0.45)
                Rectangle {
                    height: parent.height
                    width: parent.width * Math.max(0, Math.min(1, tile.book.position / Math.max(1, tile.book.duration)))
                    color: Ov.bulb
                }
            }
            Rectangle {
                objectName: "bookFinished"
                visible: tile.book.finished
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.margins: 6
                width: 22
                height: 22
                radius: 11
                color: Ov.bulb
                Kit.Icon {
                    anchors.centerIn: parent
                    name: "check"
                    size: 14
                    color: Ov.ink
                }
            }
        }
        Item { width: 1; height: 8 }
        Text {
            width: parent.width
            text: tile.book.title
            textFormat: Text.PlainText
            font.family: ThemeText.family
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: Ov.text
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Text {
            width: parent.width
            text: tile.book.author !== undefined ? tile.book.author
                                                 : tile.book.year !== undefined ? String(tile.book.year) : ""
            textFormat: Text.PlainText
            font: ThemeText.bodySmall
            color: Ov.muted
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
}
