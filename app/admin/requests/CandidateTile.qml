import QtQuick
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// One title that can be requested: its poster with the strip of its
// request state along the bottom, the title and a line of year and kind.
// The whole tile is one Pickable; `picked` opens the request dialog in the
// owner's state.
//
//   CandidateTile { candidate: modelData; tileWidth: 124; onPicked: row.pick(index) }
Kit.Pickable {
    id: tile

    property var candidate
    property real tileWidth: 124
    readonly property var badge: (L.language, RequestLook.badge(tile.candidate))
    signal picked()

    radius: 16
    focusScale: 1.04
    onTap: tile.picked()
    Accessible.role: Accessible.Button
    Accessible.name: tile.candidate ? tile.candidate.title : ""

    function tone(name) {
        switch (name) {
        case "ok": return Ov.ok
        case "onAir": return Ov.onAir
        case "amber": return "#F5A524"
        case "subtle": return Ov.subtle
        default: return Ov.bulb
        }
    }

    Column {
        width: tile.tileWidth

        Item {
            width: tile.tileWidth
            height: tile.tileWidth * 1.5
            Kit.NetImage {
                anchors.fill: parent
                radius: 12
                kind: "thumb"
                path: tile.candidate ? tile.candidate.poster : undefined
            }
            Rectangle {
                objectName: "candidateBadge"
                visible: tile.badge !== undefined
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: 24
                radius: 12
                color: tile.badge !== undefined ? tile.tone(tile.badge.tone) : "transparent"
                // Square corners at the top: the strip sits on the poster.
                Rectangle {
                    width: parent.width
                    height: 12
                    color: parent.color
                }
                Row {
                    anchors.centerIn: parent
                    width: Math.min(implicitWidth, parent.width - 8)
                    spacing: 4
                    Kit.Icon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: tile.badge !== undefined ? tile.badge.icon : ""
                        size: 14
                        color: "black"
                    }
                    Text {
                        objectName: "candidateBadgeText"
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(implicitWidth, tile.tileWidth - 30)
                        text: tile.badge !== undefined ? tile.badge.text.toUpperCase() : ""
                        textFormat: Text.PlainText
                        font.family: ThemeText.labelSmall.family
                        font.pixelSize: 10
                        font.weight: Font.Bold
                        font.letterSpacing: 0.6
                        color: "black"
                        elide: Text.ElideRight
                    }
                }
            }
        }
        Item { width: 1; height: 8 }
        Text {
            objectName: "candidateTitle"
            width: parent.width
            text: tile.candidate ? tile.candidate.title : ""
            textFormat: Text.PlainText
            font.family: ThemeText.family
            font.pixelSize: 15
            font.weight: 600
            color: Ov.text
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Text {
            objectName: "candidateKind"
            width: parent.width
            text: (L.language, RequestLook.kindLine(tile.candidate))
            textFormat: Text.PlainText
            font: ThemeText.bodySmall
            color: Ov.subtle
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
}
