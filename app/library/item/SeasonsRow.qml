import QtQuick
import Orvelo.Core
import Orvelo.Kit as Kit

// The seasons of a series under its header: a heading with the counts and
// a row of season posters with their badges and progress. `look` is
// ItemScreenState.seasonsRow; activating a tile asks to open that season.
Column {
    id: row
    property var look: ({})
    readonly property real tileWidth: look.tileWidth || 160
    signal open(string id)

    // Gives the focus to the tile of season `id` (back from that season).
    function focusSeason(id) {
        const tiles = row.look.tiles || []
        for (let i = 0; i < tiles.length; ++i) {
            if (tiles[i].id !== id)
                continue
            list.positionViewAtIndex(i, ListView.Contain)
            const tile = list.itemAtIndex(i)
            if (tile)
                tile.forceActiveFocus()
            return
        }
    }

    spacing: 12

    Flow {
        width: row.width
        spacing: 14
        Text {
            objectName: "seasonsTitle"
            text: row.look.title || ""
            font: ThemeText.headlineMedium
            color: Ov.text
        }
        Text {
            objectName: "seasonsCount"
            height: parent.children[0].height
            verticalAlignment: Text.AlignBottom
            text: row.look.countLine || ""
            font.family: ThemeText.family
            font.pixelSize: 14
            color: Ov.subtle
        }
    }

    Kit.RowArrows {
        width: row.width
        height: list.height
        ListView {
            id: list
            width: row.width
            height: row.tileWidth * 1.5 + 82
            orientation: ListView.Horizontal
            spacing: 12
            boundsBehavior: Flickable.StopAtBounds
            keyNavigationEnabled: false
            currentIndex: -1
            model: row.look.tiles || []
            delegate: SeasonTile {
                required property var modelData
                objectName: "seasonTile-" + modelData.id
                tile: modelData
                imageWidth: row.tileWidth
                onTap: row.open(modelData.id)
            }
        }
    }

    component SeasonTile: Kit.Pickable {
        id: tile
        property var tile
        property real imageWidth: 160
        radius: 18
        focusScale: 1.04
        Column {
            width: tile.imageWidth + 6
            spacing: 6
            Item {
                width: tile.imageWidth
                height: tile.imageWidth * 1.5
                Item {
                    anchors.fill: parent
                    Kit.NetImage { anchors.fill: parent; kind: "thumb"; path: tile.tile.card.poster; radius: 14 }
                }
                CheckBadge {
                    objectName: "seasonCheck"
                    visible: tile.tile.allWatched
                    x: parent.width - width - 8; y: 8
                }
                CountBadge {
                    objectName: "seasonCount"
                    visible: tile.tile.badge >= 0
                    count: Math.max(0, tile.tile.badge)
                    x: parent.width - width - 8; y: 8
                }
                Rectangle {
                    visible: tile.tile.current
                    anchors.fill: parent
                    radius: 14
                    color: "transparent"
                    border.width: 3
                    border.color: Ov.bulb
                }
                Rectangle {
                    objectName: "seasonWatching"
                    visible: tile.tile.current
                    x: 8; y: parent.height - height - 8
                    width: watching.implicitWidth + 14
                    height: watching.implicitHeight + 6
                    radius: height / 2
                    color: Qt.rgba(0, 0, 0, 0.75)
                    Text {
                        id: watching
                        anchors.centerIn: parent
                        text: L.showWatchingNow.toUpperCase()
                        font.family: ThemeText.monoFamily
                        font.pixelSize: 10
                        font.weight: Font.DemiBold
                        font.letterSpacing: 1.5
                        color: Ov.bulb
                    }
                }
            }
            Text {
                width: tile.imageWidth
                text: tile.tile.label
                textFormat: Text.PlainText
                font.family: ThemeText.family
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: Ov.text
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Text {
                width: tile.imageWidth
                text: tile.tile.countLine
                textFormat: Text.PlainText
                font: ThemeText.bodySmall
                color: Ov.muted
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Rectangle {
                visible: tile.tile.bar >= 0
                width: tile.imageWidth
                height: 4
                radius: 2
                color: Ov.lineStrong
                Rectangle { width: parent.width * Math.max(0, tile.tile.bar); height: 4; radius: 2; color: Ov.bulb }
            }
        }
    }
}
