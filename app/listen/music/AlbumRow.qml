import QtQuick
import Orvelo

// A titled row of album tiles in one horizontally scrolling line with the
// row's mouse arrows; one focus group. The row is the tile width plus 70
// high.
//
//   AlbumRow { width: parent.width; title: L.musicRecentlyAdded; albums: state.recentlyAdded; size: 140 }
MusicRow {
    id: row

    property var albums: []
    property real size: 140

    model: row.albums
    delegate: AlbumTile {
        required property var modelData
        album: modelData
        size: row.size
    }
}
