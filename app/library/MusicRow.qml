import QtQuick
import Orvelo.Core
import Orvelo.Kit as Kit

// A titled row of music tiles in one horizontally scrolling line, with the
// row's mouse arrows; one focus group.
//
//   MusicRow { title: L.searchArtists; model: state.artists; delegate: ArtistTile { ... } }
Column {
    id: row

    property string title
    property var model
    property Component delegate
    readonly property alias list: list
    // The title shows with a focused tile (the scroll into view).
    readonly property bool focusHeading: row.title !== ""

    Text {
        objectName: "rowTitle"
        x: 4
        width: row.width - 8
        topPadding: 8
        bottomPadding: 4
        text: row.title.toUpperCase()
        textFormat: Text.PlainText
        font: ThemeText.titleLarge
        color: Ov.text
        elide: Text.ElideRight
    }

    Kit.RowArrows {
        width: row.width
        height: list.height

        ListView {
            id: list
            objectName: "rowList"
            width: row.width
            height: contentItem.childrenRect.height + 12
            orientation: ListView.Horizontal
            spacing: 10
            boundsBehavior: Flickable.StopAtBounds
            keyNavigationEnabled: false
            highlightFollowsCurrentItem: false
            currentIndex: -1
            displayMarginBeginning: Math.ceil(list.width / 2)
            displayMarginEnd: Math.ceil(list.width / 2)
            model: row.model
            delegate: row.delegate
        }
    }
}
