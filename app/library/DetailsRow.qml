import QtQuick
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// A row of the details table, 44 high: one cell per column, sharing the
// width by the header's weights, each at the left of its share (the
// watched mark at the right). It follows the watched-state overlay at
// once; a card that can be marked has the item menu.
Kit.Pickable {
    id: tile
    property var card
    property var columns: []

    height: 44
    radius: 10
    focusScale: 1
    hasMenu: menuInfo.hasMenu
    onMenu: menuInfo.openMenu(tile)
    Accessible.role: Accessible.Button
    Accessible.name: tile.card ? tile.card.title : ""

    readonly property real totalWeight: {
        let sum = 0
        for (const c of tile.columns)
            sum += LibraryFormats.columnWeight(c)
        return Math.max(1, sum)
    }

    Kit.TileInfo {
        id: menuInfo
        card: tile.card
    }

    Item {
        width: tile.width - 6
        height: tile.height - 6

        Row {
            x: 13
            width: parent.width - 26
            height: parent.height
            Repeater {
                model: tile.columns
                Item {
                    id: cell
                    required property string modelData
                    width: (tile.width - 32) * LibraryFormats.columnWeight(modelData) / tile.totalWeight
                    height: parent.height
                    Loader {
                        anchors.verticalCenter: parent.verticalCenter
                        x: cell.modelData === "watched" ? cell.width - width : 0
                        width: cell.modelData === "watched" ? implicitWidth : cell.width - 8
                        sourceComponent: cell.modelData === "title" ? titleCell
                                       : cell.modelData === "resolution" ? resolutionCell
                                       : cell.modelData === "watched" ? watchedCell : textCell
                        property string column: cell.modelData
                    }
                }
            }
        }
        Rectangle {
            x: 13
            width: parent.width - 26
            anchors.bottom: parent.bottom
            height: 1
            color: Ov.line
            opacity: 0.5
        }
    }

    Component {
        id: titleCell
        Row {
            spacing: 12
            Item {
                width: 34 * 2 / 3
                height: 34
                Kit.NetImage {
                    radius: 6
                    anchors.fill: parent
                    kind: "thumb"
                    path: tile.card ? tile.card.poster : undefined
                }
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.parent ? parent.parent.width - 34 * 2 / 3 - 12 : 0
                text: tile.card ? tile.card.title : ""
                font: ThemeText.titleSmall
                color: Ov.text
                elide: Text.ElideRight
                maximumLineCount: 1
                textFormat: Text.PlainText
            }
        }
    }
    Component {
        id: textCell
        Text {
            readonly property string column: parent ? parent.column : ""
            text: {
                if (!tile.card)
                    return ""
                L.language
                switch (column) {
                case "year": return tile.card.year !== undefined ? String(tile.card.year) : "\u2013"
                case "runtime": return LibraryFormats.runtimeOf(tile.card.runtimeMinutes)
                case "rating": return LibraryFormats.ratingOf(tile.card)
                case "added": return LibraryFormats.dateOf(tile.card)
                }
                return ""
            }
            font: ThemeText.bodyMedium
            color: Ov.muted
            elide: Text.ElideRight
            maximumLineCount: 1
            textFormat: Text.PlainText
        }
    }
    Component {
        id: resolutionCell
        Row {
            spacing: 4
            Text {
                visible: !tile.card || tile.card.resolution === undefined
                text: "\u2013"
                font: ThemeText.bodyMedium
                color: Ov.muted
            }
            PictureBadge {
                objectName: "badgeResolution"
                visible: tile.card !== undefined && tile.card.resolution !== undefined
                text: tile.card ? LibraryFormats.resolutionOf(tile.card) : ""
                foreground: Ov.text
                background: Ov.hover
            }
            PictureBadge {
                objectName: "badgeRange"
                visible: tile.card !== undefined && tile.card.resolution !== undefined
                         && tile.card.dynamicRange !== undefined
                text: tile.card ? LibraryFormats.rangeOf(tile.card) : ""
                foreground: Ov.bulb
                background: Qt.rgba(Ov.bulb.r, Ov.bulb.g, Ov.bulb.b, 0.15)
            }
        }
    }
    Component {
        id: watchedCell
        LibraryWatchedMark {
            card: tile.card
        }
    }

    // A small badge of the picture cells: this table's own, not the
    // profile picker's.
    component PictureBadge: Rectangle {
        property alias text: badgeText.text
        property color foreground: Ov.text
        property color background: Ov.hover
        width: badgeText.implicitWidth + 12
        height: badgeText.implicitHeight + 4
        radius: 6
        color: background
        Text {
            id: badgeText
            anchors.centerIn: parent
            font.family: ThemeText.family
            font.pixelSize: 11
            font.weight: 700
            font.letterSpacing: 0.5
            color: parent.foreground
            textFormat: Text.PlainText
        }
    }
}
