import QtQuick
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The tile of one music artist: the picture as a circle and the name
// centred below it on one line. Picking it opens the artist's page. The
// tile is the picture's size plus 6 wide. The focus ring is round, around
// the picture alone: a ring around the whole tile would cut through the
// name.
//
//   ArtistTile { artist: modelData; size: 110 }
Kit.Pickable {
    id: tile

    // An Artist value.
    property var artist
    property real size: 110

    radius: tile.size / 2 + 3
    ringColor: "transparent"
    focusScale: 1.04
    onTap: Navigator.pushUnscopedPage("artist", { artistId: tile.artist.id }, tile)

    Accessible.role: Accessible.Button
    Accessible.name: tile.artist ? tile.artist.name : ""

    Column {
        width: tile.size
        spacing: 8

        Item {
            objectName: "artistPicture"
            width: tile.size
            height: tile.size
            Kit.NetImage {
                radius: tile.size / 2
                anchors.fill: parent
                kind: "thumb"
                path: tile.artist ? tile.artist.poster : undefined
            }
            Rectangle {
                objectName: "artistRing"
                anchors.fill: parent
                anchors.margins: -3
                visible: tile.focused
                radius: width / 2
                color: "transparent"
                border.width: 3
                border.color: Ov.bulb
            }
        }
        Text {
            objectName: "artistName"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: tile.artist ? tile.artist.name : ""
            textFormat: Text.PlainText
            font.family: ThemeText.family
            font.pixelSize: 14
            font.weight: 600
            color: Ov.text
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
}
