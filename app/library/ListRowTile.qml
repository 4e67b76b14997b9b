import QtQuick
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// A row of the list view, 88 high: the thumbnail (wide for wide cards and
// albums), the title, the facts line and up to two lines of the overview,
// the rating and the watched mark. It follows the watched-state overlay at
// once; a card that can be marked has the item menu.
Kit.Pickable {
    id: tile
    property var card
    readonly property bool wide: tile.card !== undefined && (tile.card.isWide || tile.card.type === "Album")

    height: 88
    radius: 14
    focusScale: 1.01
    hasMenu: menuInfo.hasMenu
    onMenu: menuInfo.openMenu(tile)
    Accessible.role: Accessible.Button
    Accessible.name: tile.card ? tile.card.title : ""

    Kit.TileInfo {
        id: menuInfo
        card: tile.card
    }

    Item {
        width: tile.width - 6
        height: tile.height - 6

        Item {
            id: thumb
            anchors.verticalCenter: parent.verticalCenter
            height: parent.height
            width: tile.wide ? height * 16 / 9 : height * 2 / 3
            Kit.NetImage {
                radius: 10
                anchors.fill: parent
                kind: tile.wide ? "backdrop" : "thumb"
                path: !tile.card ? undefined
                      : tile.card.poster !== undefined ? tile.card.poster
                      : tile.card.covers.length > 0 ? tile.card.covers[0] : undefined
            }
        }
        Column {
            anchors.left: thumb.right
            anchors.leftMargin: 14
            anchors.right: trailing.left
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            Text {
                width: parent.width
                text: tile.card ? tile.card.title : ""
                font.family: ThemeText.family
                font.pixelSize: 16
                font.weight: 700
                color: Ov.text
                elide: Text.ElideRight
                maximumLineCount: 1
                textFormat: Text.PlainText
            }
            Text {
                width: parent.width
                text: tile.card ? LibraryFormats.factsOf(tile.card) : ""
                font.family: ThemeText.family
                font.pixelSize: 12
                color: Ov.subtle
                elide: Text.ElideRight
                maximumLineCount: 1
                textFormat: Text.PlainText
            }
            Item { width: 1; height: 4; visible: overview.visible }
            Text {
                id: overview
                visible: tile.card !== undefined && tile.card.overview !== undefined && tile.card.overview !== ""
                width: parent.width
                text: visible ? tile.card.overview : ""
                font.family: ThemeText.family
                font.pixelSize: 13
                lineHeight: 1.3
                color: Ov.muted
                wrapMode: Text.Wrap
                elide: Text.ElideRight
                maximumLineCount: 2
                textFormat: Text.PlainText
            }
        }
        Row {
            id: trailing
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            Text {
                visible: tile.card !== undefined && tile.card.rating !== undefined
                anchors.verticalCenter: parent.verticalCenter
                leftPadding: 12
                rightPadding: 12
                text: visible ? LibraryFormats.ratingOf(tile.card) : ""
                font: ThemeText.bodyMedium
                color: Ov.muted
                textFormat: Text.PlainText
            }
            Item {
                width: 44
                height: 24
                anchors.verticalCenter: parent.verticalCenter
                LibraryWatchedMark {
                    anchors.centerIn: parent
                    card: tile.card
                }
            }
        }
    }
}
