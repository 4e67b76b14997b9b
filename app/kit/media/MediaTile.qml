import QtQuick
import Orvelo.Core
import Orvelo.Kit

// The tile of one media card: its poster (or a wide still), with the
// progress bar, the up-next badge and the watched mark over it, and the
// title and a second line below. It follows the watched state
// (Watched.changes) at once.
//
//   Kit.MediaTile {
//       card: someCard            // a mediaCard
//       tileWidth: 160            // a poster 160 x 240; wide 280 x 157.5
//       wide: true                // optional: overrides the card's shape
//       autofocus: index === 0
//       onTap: page.open(card)
//   }
//
// Its menu gesture opens the card's item menu when the card can be marked
// watched (TileInfo.openMenu).
//
// The tile is the image's width plus 6 (the room of the focus ring).
Pickable {
    id: tile

    property var card
    property real tileWidth: 160
    // true or false; undefined for the card's own shape.
    property var wide: undefined
    readonly property TileInfo info: info

    radius: 18
    focusScale: 1.04
    hasMenu: info.hasMenu
    onMenu: info.openMenu(tile)

    Accessible.role: Accessible.Button
    Accessible.name: info.title

    TileInfo {
        id: info
        card: tile.card
        wide: tile.wide
        tileWidth: tile.tileWidth
    }

    Column {
        width: info.imageWidth
        spacing: 0

        // The picture comes rounded from its decoder; only a mosaic of
        // covers is clipped to the rounded shape.
        Item {
            id: picture
            objectName: "tileImage"
            width: info.imageWidth
            height: info.imageHeight

            NetImage {
                anchors.fill: parent
                visible: !info.mosaic
                kind: info.imageKind
                path: info.mosaic ? undefined : info.imagePath
                fit: Image.PreserveAspectCrop
                radius: 14
            }
            Loader {
                anchors.fill: parent
                active: info.mosaic
                sourceComponent: mosaicImage
            }

            // The overlays are made only for a tile that shows one (most
            // tiles of a library show none).
            Loader {
                anchors.fill: parent
                active: info.showProgress || info.showUpNext || info.watched
                sourceComponent: overlays
            }
        }

        Item { width: 1; height: 8 }

        Text {
            objectName: "tileTitle"
            width: parent.width
            text: info.title
            textFormat: Text.PlainText
            font.family: ThemeText.family
            font.pixelSize: 15
            font.weight: 600
            color: Ov.text
            elide: Text.ElideRight
            maximumLineCount: 1
            wrapMode: Text.NoWrap
        }

        Text {
            objectName: "tileSubtitle"
            width: parent.width
            text: info.subtitle
            textFormat: Text.PlainText
            font: ThemeText.bodySmall
            color: Ov.subtle
            elide: Text.ElideRight
            maximumLineCount: 1
            wrapMode: Text.NoWrap
        }
    }

    Component {
        id: overlays
        Item {
            // The progress bar: 4 high, 8 in from the sides and the bottom.
            Rectangle {
                objectName: "tileProgress"
                visible: info.showProgress
                x: 8
                y: parent.height - 8 - height
                width: parent.width - 16
                height: 4
                radius: 4
                color: Qt.rgba(0, 0, 0, 0.54)

                Rectangle {
                    width: parent.width * info.progress
                    height: parent.height
                    radius: 4
                    color: Ov.bulb
                }
            }

            // The up-next badge, top left.
            Rectangle {
                objectName: "tileUpNext"
                visible: info.showUpNext
                x: 8
                y: 8
                width: upNextText.implicitWidth + 16
                height: upNextText.implicitHeight + 6
                radius: height / 2
                color: Ov.bulb

                Text {
                    id: upNextText
                    anchors.centerIn: parent
                    text: info.upNext
                    textFormat: Text.PlainText
                    color: Ov.onBulb
                    font.family: ThemeText.family
                    font.pixelSize: 11
                    font.weight: 800
                    font.letterSpacing: 0.4
                }
            }

            // The watched mark, top right.
            Rectangle {
                objectName: "tileWatched"
                visible: info.watched
                x: parent.width - 8 - width
                y: 8
                width: 24
                height: 24
                radius: 12
                color: Ov.bulb

                Text {
                    anchors.centerIn: parent
                    // Laid out only when it shows (the grids make many tiles).
                    text: info.watched ? "\ue5ca" : "" // check
                    font.family: "Material Icons"
                    font.pixelSize: 16
                    color: Ov.onBulb
                }
            }
        }
    }

    Component {
        id: mosaicImage
        RoundClip {
            radius: 14
            CoverMosaic {
                anchors.fill: parent
                covers: info.covers
            }
        }
    }
}
