import QtQuick
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// A titled horizontal row of book tiles, its own focus group; the first
// tile takes the focus when it is first shown if `autofocusFirst`.
Column {
    id: row

    property string title
    // Book values.
    property var books: []
    property real tileWidth: 140
    property bool autofocusFirst: false
    readonly property alias list: list
    // The title shows with a focused tile (the scroll into view).
    readonly property bool focusHeading: row.title !== ""
    // The row scrolled sideways.
    signal scrolled(Flickable view)

    Text {
        objectName: "rowTitle"
        x: 4
        width: row.width - 8
        height: implicitHeight + 12
        verticalAlignment: Text.AlignVCenter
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
            objectName: "bookRowList"
            width: row.width
            height: row.tileWidth + 70
            orientation: ListView.Horizontal
            spacing: 10
            boundsBehavior: Flickable.StopAtBounds
            keyNavigationEnabled: false
            currentIndex: -1
            cacheBuffer: Math.max(320, Math.ceil(list.width))
            model: row.books
            property bool focusTaken: false
            onContentXChanged: row.scrolled(list)

            delegate: BookTile {
                required property var modelData
                required property int index
                objectName: "bookTile" + index
                y: 4
                book: modelData
                tileWidth: row.tileWidth
                autofocus: row.autofocusFirst && index === 0 && !list.focusTaken
                onActiveFocusChanged: {
                    if (activeFocus)
                        list.focusTaken = true
                }
            }
        }
    }
}
