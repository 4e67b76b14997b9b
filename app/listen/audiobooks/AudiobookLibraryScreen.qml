import QtQuick
import QtQuick.Controls
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The page of a library of kind "Audiobooks" (`library`): its name and
// book count, the books to continue and the recently added ones, the sort
// and author choices, and a grid of every book that pages in as the view
// nears its end. Only the tiles in or near view are made.
FocusScope {
    id: page
    objectName: "audiobookLibraryScreen"

    property var library
    property string title: library ? library.name : ""

    readonly property real side: 24
    readonly property real gridWidth: Math.max(0, page.width - 2 * page.side)
    // Columns of at most 146 (a tile and its ring), 12 apart; rows of 204,
    // 14 apart.
    readonly property int columns: Math.max(1, Math.ceil((page.gridWidth + 12) / (146 + 12)))

    AudiobookLibraryScreenState {
        id: shelf
        library: page.library
    }

    // After the first frame: the overview and the first page.
    Component.onCompleted: Qt.callLater(shelf.start)

    function nearEnd(view) {
        shelf.scrolled(view.contentY - view.originY, Math.max(0, view.contentHeight - view.height))
    }
    function rowScrolled(view) {
        shelf.scrolled(view.contentX - view.originX, Math.max(0, view.contentWidth - view.width))
    }

    GridView {
        id: grid
        objectName: "bookGrid"
        x: page.side
        width: page.gridWidth + 12
        height: page.height
        cellWidth: width / page.columns
        cellHeight: 204 + 14
        clip: true
        boundsBehavior: Flickable.DragAndOvershootBounds
        keyNavigationEnabled: false
        highlightFollowsCurrentItem: false
        currentIndex: -1
        cacheBuffer: 440
        model: shelf.books
        ScrollBar.vertical: ScrollBar {}

        onContentYChanged: page.nearEnd(grid)
        // A page shown that leaves the view short of its end asks for the
        // next at once: a tall window never scrolls otherwise.
        onContentHeightChanged: Qt.callLater(page.nearEnd, grid)
        onCountChanged: Qt.callLater(page.nearEnd, grid)

        header: Column {
            width: page.gridWidth
            topPadding: 20
            bottomPadding: 16
            spacing: 12

            Text {
                objectName: "booksLibraryName"
                width: parent.width
                text: page.title.toUpperCase()
                textFormat: Text.PlainText
                font: ThemeText.displaySmall
                color: Ov.text
                elide: Text.ElideRight
            }
            Text {
                objectName: "booksCount"
                width: parent.width
                visible: shelf.countText !== ""
                text: shelf.countText
                textFormat: Text.PlainText
                font: ThemeText.bodyMedium
                color: Ov.muted
            }
            Text {
                objectName: "booksError"
                width: parent.width
                visible: shelf.error !== ""
                text: (L.language, Kit.ErrorText.errorText(shelf.error || null))
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: ThemeText.bodyMedium
                color: Ov.onAir
            }
            Text {
                objectName: "booksEmpty"
                width: parent.width
                visible: shelf.empty
                text: L.booksEmpty
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: ThemeText.bodyLarge
                color: Ov.subtle
            }
            BookRow {
                objectName: "booksContinue"
                width: parent.width
                visible: shelf.continueListening.length > 0
                title: L.booksContinue
                books: shelf.continueListening
                autofocusFirst: true
                onScrolled: (view) => page.rowScrolled(view)
            }
            BookRow {
                objectName: "booksRecent"
                width: parent.width
                visible: shelf.recentlyAdded.length > 0
                title: L.booksRecentlyAdded
                books: shelf.recentlyAdded
                autofocusFirst: shelf.continueListening.length === 0
                onScrolled: (view) => page.rowScrolled(view)
            }
            Flow {
                width: parent.width
                spacing: 12
                Kit.Chip {
                    objectName: "booksSort"
                    iconName: "sort"
                    text: shelf.sortText
                    onTap: shelf.chooseSort()
                }
                Kit.Chip {
                    objectName: "booksAuthor"
                    visible: shelf.authorsShown
                    iconName: "person"
                    text: shelf.authorText
                    onTap: shelf.chooseAuthor()
                }
            }
        }

        delegate: Item {
            id: cell
            required property int index
            required property var book
            objectName: "bookCell-" + index
            width: grid.cellWidth
            height: grid.cellHeight
            BookTile { book: cell.book; tileWidth: 140 }
        }

        footer: Item { width: 1; height: 24 }
    }
}
