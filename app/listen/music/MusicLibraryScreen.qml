import QtQuick
import QtQuick.Controls
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The page of a library of kind "Music" (`library`): its name and Shuffle,
// the recently played and recently added albums, the switch between albums
// and artists with the albums' sort and genre, and a grid of the albums or
// artists that pages in as the view nears its end. Only the tiles in or
// near view are made.
FocusScope {
    id: page
    objectName: "musicLibraryScreen"

    property var library
    property string title: library ? library.name : ""

    readonly property real side: 24
    readonly property real gridWidth: Math.max(0, page.width - 2 * page.side)
    // Columns of at most 146 (a tile and its ring), 12 apart; rows of 204,
    // 14 apart.
    readonly property int columns: Math.max(1, Math.ceil((page.gridWidth + 12) / (146 + 12)))

    MusicLibraryScreenState {
        id: music
        library: page.library
    }

    // After the first frame: the overview and the first page. The focus
    // comes into the page at once, on Shuffle, its main action (ready
    // before any answer).
    Component.onCompleted: {
        Qt.callLater(music.start)
        shuffleFocus.requestFocus()
    }

    Kit.FocusNode {
        id: shuffleFocus
        debugLabel: "musicShuffle"
        item: grid.headerItem ? grid.headerItem.shuffleButton : null
    }

    // Until the user moves the view or into it, it stays at its top while
    // the header grows (the overview's rows) and the first cells come.
    function keepTop() {
        if (grid.pinned)
            grid.contentY = grid.originY
    }

    // Up and Down move a whole row inside the grid, whether that row is
    // made yet or not (keys can come quicker than the view scrolls, and
    // the header's controls would catch Up). The scroll towards the last
    // row ends first, so the view trails the focus by one row at most and
    // makes one row per key. Up from the first row and Down from the last
    // go on to the window's bindings.
    function stepRow(from, rows) {
        const to = music.rowStep(from, rows, page.columns)
        if (to < 0)
            return false
        Kit.FocusNavigator.finishScroll(grid)
        let target = grid.itemAtIndex(to)
        if (!target) {
            // Away from the view (scrolled by the pointer): the view goes
            // to that row at once.
            grid.positionViewAtIndex(to, GridView.Contain)
            target = grid.itemAtIndex(to)
        }
        if (!target)
            return false
        target.forceActiveFocus(Qt.TabFocusReason)
        return true
    }

    function rowKey(index, event) {
        const rows = event.key === Qt.Key_Up ? -1 : event.key === Qt.Key_Down ? 1 : 0
        if (rows !== 0 && (event.modifiers & ~Qt.KeypadModifier) === 0 && page.stepRow(index, rows))
            event.accepted = true
    }

    function nearEnd() {
        music.scrolled(grid.contentY - grid.originY, Math.max(0, grid.contentHeight - grid.height))
    }


    GridView {
        id: grid
        objectName: "musicGrid"
        x: page.side
        width: page.gridWidth + 12
        height: page.height
        // Whole pixels: a fraction can leave the view one column short of
        // `columns` (1012 / (1012 / 7) reads as 6.99…), and the row steps
        // would then land one column off on every row.
        cellWidth: Math.floor(width / page.columns)
        cellHeight: 204 + 14
        clip: true
        boundsBehavior: Flickable.DragAndOvershootBounds
        keyNavigationEnabled: false
        highlightFollowsCurrentItem: false
        currentIndex: -1
        cacheBuffer: 440
        model: music.entries
        ScrollBar.vertical: ScrollBar {}

        property bool pinned: true
        onMovementStarted: grid.pinned = false
        // The focus moving into the view unpins it, all but the initial
        // focus on Shuffle, which stands at the top anyway.
        readonly property Item focusedItem: grid.Window.activeFocusItem
        onFocusedItemChanged: {
            if (grid.activeFocus && !(grid.headerItem && grid.focusedItem === grid.headerItem.shuffleButton))
                grid.pinned = false
        }
        onContentYChanged: page.nearEnd()
        // A page shown that leaves the view short of its end asks for the
        // next at once: a tall window never scrolls otherwise.
        onContentHeightChanged: {
            Qt.callLater(page.keepTop)
            Qt.callLater(page.nearEnd)
        }
        onCountChanged: {
            Qt.callLater(page.keepTop)
            Qt.callLater(page.nearEnd)
        }

        header: Column {
            id: head
            property alias shuffleButton: shuffleButton
            onHeightChanged: Qt.callLater(page.keepTop)
            width: page.gridWidth
            topPadding: 20
            bottomPadding: 16
            spacing: 12

            // The name, and Shuffle right after it, where Up from the rows
            // below finds it.
            Row {
                width: parent.width
                spacing: 24
                Text {
                    objectName: "musicLibraryName"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, parent.width - shuffleButton.width - 24)
                    text: page.title.toUpperCase()
                    textFormat: Text.PlainText
                    font: ThemeText.displaySmall
                    color: Ov.text
                    elide: Text.ElideRight
                }
                Kit.FilledButton {
                    id: shuffleButton
                    objectName: "musicShuffle"
                    iconName: "shuffle"
                    text: L.musicShuffle
                    onClicked: music.shuffle()
                }
            }
            Text {
                objectName: "musicError"
                width: parent.width
                visible: music.error !== ""
                text: (L.language, Kit.ErrorText.errorText(music.error || null))
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: ThemeText.bodyMedium
                color: Ov.bulb
            }
            Text {
                objectName: "musicEmpty"
                width: parent.width
                visible: music.empty
                text: L.musicEmpty
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: ThemeText.bodyLarge
                color: Ov.subtle
            }
            AlbumRow {
                objectName: "musicRecentlyPlayed"
                width: parent.width
                visible: music.recentlyPlayed.length > 0
                title: L.musicRecentlyPlayed
                albums: music.recentlyPlayed
                size: 140
            }
            AlbumRow {
                objectName: "musicRecentlyAdded"
                width: parent.width
                visible: music.recentlyAdded.length > 0
                title: L.musicRecentlyAdded
                albums: music.recentlyAdded
                size: 140
            }
            Flow {
                width: parent.width
                spacing: 12
                Kit.Segmented {
                    objectName: "musicViewSwitch"
                    model: [{ text: L.musicAlbums }, { text: L.musicArtists }]
                    current: music.view
                    onChosen: (index) => music.view = index
                }
                Kit.Chip {
                    objectName: "musicSort"
                    visible: music.view === MusicLibraryScreenState.Albums
                    iconName: "sort"
                    text: music.sortLabels[music.sortIndex] || ""
                    onTap: music.pickSort()
                }
                Kit.Chip {
                    objectName: "musicGenre"
                    visible: music.view === MusicLibraryScreenState.Albums && music.hasGenres
                    iconName: "filter_list"
                    text: music.genreLabels[music.genreIndex] || ""
                    onTap: music.pickGenre()
                }
            }
        }

        // The tile is the cell itself: no holder or loader per cell, a
        // delegate of its own for each view (the list empties as the view
        // changes).
        delegate: music.view === MusicLibraryScreenState.Artists ? artistCell : albumCell

        footer: Item { width: 1; height: 24 }
    }

    Component {
        id: albumCell
        AlbumTile {
            id: cell
            required property int index
            required property var entry
            objectName: "musicCell-" + index
            album: entry
            size: 140
            Keys.onPressed: (event) => page.rowKey(cell.index, event)
        }
    }

    Component {
        id: artistCell
        ArtistTile {
            id: cell
            required property int index
            required property var entry
            objectName: "musicCell-" + index
            artist: entry
            size: 140
            Keys.onPressed: (event) => page.rowKey(cell.index, event)
        }
    }
}
