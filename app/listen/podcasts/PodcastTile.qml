import QtQuick
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// One followed podcast as a tile: its square cover with the count of new
// episodes at the top right, the title and the author. Activating it
// opens the podcast's page.
Kit.Pickable {
    id: tile

    // A Podcast value.
    required property var podcast
    property real edge: 140

    radius: 14
    focusScale: 1.04
    Accessible.role: Accessible.Button
    Accessible.name: tile.podcast.title
    onTap: Navigator.pushUnscopedPage("podcast", { itemId: tile.podcast.id, title: tile.podcast.title })

    Column {
        width: tile.edge

        Item {
            width: tile.edge
            height: tile.edge
            Kit.NetImage {
                placeholderIcon: "podcasts"
                anchors.fill: parent
                radius: 10
                kind: "thumb"
                path: tile.podcast.poster
            }
            Rectangle {
                objectName: "podcastBadge"
                visible: tile.podcast.unplayed > 0
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.margins: 6
                width: badgeText.implicitWidth + 12
                height: badgeText.implicitHeight + 4
                radius: height / 2
                color: Ov.bulb
                Text {
                    id: badgeText
                    anchors.centerIn: parent
                    text: L.podcastUnplayed.arg(tile.podcast.unplayed)
                    textFormat: Text.PlainText
                    font.family: ThemeText.labelSmall.family
                    font.pixelSize: ThemeText.labelSmall.pixelSize
                    font.bold: true
                    color: Ov.ink
                }
            }
        }
        Item { width: 1; height: 8 }
        Text {
            width: parent.width
            text: tile.podcast.title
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
            text: tile.podcast.author !== undefined ? tile.podcast.author : ""
            textFormat: Text.PlainText
            font: ThemeText.bodySmall
            color: Ov.muted
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
}
