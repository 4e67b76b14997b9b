import QtQuick
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The tile of one music album: its square cover with rounded corners, the
// title and "<artist> · <year>" below it, each on one line. Picking it
// opens the album's page. The tile is the cover's size plus 6 wide. The
// texts keep clear of the focus ring along the tile's edge.
//
//   AlbumTile { album: modelData; size: 110 }
Kit.Pickable {
    id: tile

    // An Album value.
    property var album
    property real size: 110

    radius: 14
    focusScale: 1.04
    onTap: Navigator.pushUnscopedPage("album", { albumId: tile.album.id }, tile)

    Accessible.role: Accessible.Button
    Accessible.name: tile.album ? tile.album.title : ""

    Column {
        width: tile.size
        spacing: 0

        Item {
            objectName: "albumCover"
            width: tile.size
            height: tile.size
            Kit.NetImage {
                radius: 10
                anchors.fill: parent
                kind: "thumb"
                path: tile.album ? tile.album.poster : undefined
            }
        }
        Item { width: 1; height: 8 }
        Text {
            objectName: "albumTitle"
            width: parent.width
            leftPadding: 4
            rightPadding: 4
            text: tile.album ? tile.album.title : ""
            textFormat: Text.PlainText
            font.family: ThemeText.family
            font.pixelSize: 14
            font.weight: 600
            color: Ov.text
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Text {
            objectName: "albumByline"
            width: parent.width
            leftPadding: 4
            rightPadding: 4
            text: tile.album ? tile.album.byline : ""
            textFormat: Text.PlainText
            font: ThemeText.bodySmall
            color: Ov.subtle
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Item { width: 1; height: 5 }
    }
}
