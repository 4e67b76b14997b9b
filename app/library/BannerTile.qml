import QtQuick
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// A wide tile of the banner view: the backdrop (else the still, else the
// poster) filling the cell under a dark gradient, the watched mark at the
// top right, and at the bottom the logo (or the title), the facts line and
// the progress bar. It follows the watched-state overlay at once; a card
// that can be marked has the item menu.
Kit.Pickable {
    id: tile
    property var card

    radius: 18
    focusScale: 1.04
    hasMenu: menuInfo.hasMenu
    onMenu: menuInfo.openMenu(tile)
    Accessible.role: Accessible.Button
    Accessible.name: tile.card ? tile.card.title : ""

    Kit.TileInfo {
        id: menuInfo
        card: tile.card
    }

    readonly property real progress: (Watched.changes, tile.card && !Watched.watched(tile.card)
                                      ? Math.max(0, Math.min(1, Watched.progress(tile.card))) : 0)

    Item {
        width: tile.width - 6
        height: tile.height - 6

        Kit.NetImage {
            radius: 14
            anchors.fill: parent
            kind: "backdrop"
            path: !tile.card ? undefined
                  : tile.card.backdrop !== undefined ? tile.card.backdrop
                  : tile.card.still !== undefined ? tile.card.still : tile.card.poster
        }
        Rectangle {
            anchors.fill: parent
            radius: 14
            gradient: Gradient {
                GradientStop { position: 0.0; color: "#0006070B" }
                GradientStop { position: 0.30; color: "#0006070B" }
                GradientStop { position: 0.65; color: "#8006070B" }
                GradientStop { position: 1.0; color: "#E606070B" }
            }
        }
        LibraryWatchedMark {
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: 10
            card: tile.card
        }
        Column {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.leftMargin: 14
            anchors.rightMargin: 14
            anchors.bottomMargin: 12
            spacing: 0

            Kit.NetImage {
                objectName: "bannerLogo"
                visible: tile.card !== undefined && tile.card.logo !== undefined
                width: 220
                height: visible ? 56 : 0
                kind: "logo"
                path: tile.card ? tile.card.logo : undefined
                fit: Image.PreserveAspectFit
            }
            Text {
                objectName: "bannerTitle"
                visible: !(tile.card !== undefined && tile.card.logo !== undefined)
                width: parent.width
                text: tile.card ? tile.card.title.toUpperCase() : ""
                font: ThemeText.headlineSmall
                lineHeight: 1
                color: "white"
                maximumLineCount: 2
                wrapMode: Text.Wrap
                elide: Text.ElideRight
                textFormat: Text.PlainText
                style: Text.Raised
                styleColor: "#80000000"
            }
            Item { width: 1; height: 4 }
            Text {
                objectName: "bannerFacts"
                width: parent.width
                text: tile.card ? LibraryFormats.factsOf(tile.card) : ""
                font.family: ThemeText.family
                font.pixelSize: 12
                font.weight: 600
                color: Qt.rgba(1, 1, 1, 0.85)
                elide: Text.ElideRight
                maximumLineCount: 1
                textFormat: Text.PlainText
            }
            Item { width: 1; height: 6; visible: tile.progress > 0 }
            Rectangle {
                visible: tile.progress > 0
                width: parent.width
                height: 4
                radius: 4
                color: Qt.rgba(0, 0, 0, 0.54)
                Rectangle {
                    width: parent.width * tile.progress
                    height: 4
                    radius: 4
                    color: Ov.bulb
                }
            }
        }
    }
}
