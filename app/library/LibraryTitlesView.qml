import QtQuick
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The titles of a library page in its view mode (or the collections, always
// as a poster grid). Rows stand exactly at the strides of the page's layout:
// a grid's cells take the column spacing inside them, so the view is that
// spacing wider than the titles area and every column starts where the
// layout puts it. The page's scroll requests (a reload, a letter jump) move
// the view without animation, held to its largest offset.
Item {
    id: view
    property LibraryScreenState pageState
    property bool collections: false

    readonly property string mode: view.collections ? "grid" : view.pageState.mode
    readonly property var layout: view.collections
        ? (view.pageState.width, view.pageState.size, view.pageState.layoutOf("grid"))
        : view.pageState.layout
    readonly property Flickable flickable: loader.item ? loader.item.flick : null
    // Room for a focused card's growth (tiles grow to 1.04) and its ring
    // above and left of the cells: the grid's clip reaches that far out
    // of the view, beyond its first row and column, and its content comes
    // that far in, so the cells stand where the layout puts them.
    readonly property real ringRoom: view.mode === "grid" || view.mode === "banner"
        ? Math.ceil(Math.max(view.layout.columnWidth, view.layout.cellHeight) * 0.02) + 1 : 0
    // The same beside the rows of the list (rows grow to 1.01), on both
    // sides.
    readonly property real rowRingRoom: Math.ceil(view.width * 0.005) + 1

    onWidthChanged: view.pageState.width = view.width
    Component.onCompleted: view.pageState.width = view.width

    function scrollTo(offset) {
        const f = view.flickable
        if (!f)
            return
        // Rows the model just added count (a jump past the titles loaded
        // goes on once its page has come).
        f.forceLayout()
        const largest = Math.max(0, f.contentHeight + f.topMargin + f.bottomMargin - f.height)
        f.cancelFlick()
        // Also ends the scroll that brings the focused cell to the middle,
        // which would carry the view back from a jump.
        Kit.FocusNavigator.scrollViewTo(f, f.originY - view.ringRoom + Math.min(offset, largest))
    }

    Connections {
        target: view.pageState
        function onScrollRequested(offset) { view.scrollTo(offset) }
    }

    // Not sized by the loader: the grid is wider than the titles area. The
    // collections have a grid of their own: a switch between them builds
    // the other grid afresh, whose first card takes the focus (a grid that
    // changed its model and cells in place would let it drop).
    Loader {
        id: loader
        sourceComponent: view.collections ? collectionsView
                                          : view.mode === "list" ? listView : view.mode === "details" ? detailsView
                                                                                                     : gridView
    }

    // The loader of a cell's tile or placeholder. A loader is a focus
    // scope: when the placeholder that held the focus gives way to the
    // tile, the loader keeps the active focus and hands it to the tile at
    // once (a key coming meanwhile would find no focused element).
    component CellLoader: Loader {
        id: cellLoader
        onLoaded: {
            if (cellLoader.activeFocus)
                cellLoader.item.forceActiveFocus(Qt.TabFocusReason)
        }
    }

    // The grid of posters or banners: rows at the layout's stride, cells
    // made as they come into view (a letter jump loads only the pages of
    // what it shows), and one row either side made ahead while the view is
    // idle (the grid makes it a piece per frame), so a key that moves the
    // focus a row on finds that row made.
    component CellGrid: GridView {
        id: grid
        readonly property Flickable flick: grid
        x: -grid.ringRoom
        y: -grid.ringRoom
        leftMargin: grid.ringRoom
        topMargin: grid.ringRoom
        // A new room (another tile size) moves the view as far as the
        // margins: the cells stay where they stand.
        readonly property real ringRoom: view.ringRoom
        property real placedRoom: 0
        Component.onCompleted: grid.placedRoom = grid.ringRoom
        onRingRoomChanged: {
            const moved = grid.ringRoom - grid.placedRoom
            grid.placedRoom = grid.ringRoom
            grid.contentX -= moved
            grid.contentY -= moved
        }
        // Half a point more, so rounding never drops a column (the ring's
        // room is far less than a column).
        width: view.width + view.layout.spacing + 0.5 + grid.ringRoom
        height: view.height + grid.ringRoom
        cellWidth: (view.width + view.layout.spacing) / view.layout.columns
        cellHeight: view.layout.stride
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        keyNavigationEnabled: false
        highlightFollowsCurrentItem: false
        currentIndex: -1
        cacheBuffer: view.layout.stride
    }

    Component {
        id: collectionsView
        CellGrid {
            objectName: "collectionsGrid"
            model: view.pageState.collections
            delegate: collectionCell
        }
    }

    Component {
        id: gridView
        CellGrid {
            objectName: "titlesGrid"
            model: view.pageState.titles
            delegate: titleCell
        }
    }

    Component {
        id: collectionCell
        Item {
            required property int index
            required property var modelData
            objectName: "collection-" + index
            width: view.layout.columnWidth
            height: view.layout.cellHeight
            Kit.MediaTile {
                card: modelData
                wide: false
                tileWidth: view.pageState.tileWidth
                autofocus: index === 0
                onTap: view.pageState.openCollectionAt(index)
            }
        }
    }

    Component {
        id: titleCell
        Item {
            id: cell
            required property int index
            required property var card
            required property bool loaded
            objectName: "cell-" + index
            width: view.layout.columnWidth
            height: view.layout.cellHeight
            CellLoader {
                anchors.fill: parent
                sourceComponent: !cell.loaded ? placeholder : view.mode === "banner" ? banner : poster
            }
            Component {
                id: poster
                Kit.MediaTile {
                    card: cell.card
                    // The grid's rows are poster rows, whatever the card.
                    wide: false
                    tileWidth: view.pageState.tileWidth
                    autofocus: cell.index === 0
                    focusNode: cell.index === view.pageState.jumpIndex ? view.pageState.jumpFocus : null
                    onTap: view.pageState.open(cell.index)
                }
            }
            Component {
                id: banner
                BannerTile {
                    card: cell.card
                    autofocus: cell.index === 0
                    focusNode: cell.index === view.pageState.jumpIndex ? view.pageState.jumpFocus : null
                    onTap: view.pageState.open(cell.index)
                }
            }
            Component {
                id: placeholder
                LibraryPlaceholder {
                    grid: view.mode === "grid"
                    tileWidth: view.pageState.tileWidth
                    focusNode: cell.index === view.pageState.jumpIndex ? view.pageState.jumpFocus : null
                }
            }
        }
    }

    Component {
        id: listView
        ListView {
            id: list
            objectName: "titlesList"
            readonly property Flickable flick: list
            x: -view.rowRingRoom
            width: view.width + 2 * view.rowRingRoom
            height: view.height
            topMargin: 6
            bottomMargin: 32
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            keyNavigationEnabled: false
            highlightFollowsCurrentItem: false
            currentIndex: -1
            // Cells are made as they come into view: a letter jump loads
            // only the pages of what it shows.
            cacheBuffer: 0
            model: view.pageState.titles
            delegate: Item {
                id: row
                required property int index
                required property var card
                required property bool loaded
                objectName: "cell-" + index
                width: list.width
                height: 112
                CellLoader {
                    // 88 of the 100 above the gap, centred.
                    x: view.rowRingRoom
                    y: row.loaded ? 6 : 0
                    width: view.width
                    height: row.loaded ? 88 : 100
                    sourceComponent: row.loaded ? rowTile : rowPlaceholder
                }
                Component {
                    id: rowTile
                    ListRowTile {
                        card: row.card
                        autofocus: row.index === 0
                        focusNode: row.index === view.pageState.jumpIndex ? view.pageState.jumpFocus : null
                        onTap: view.pageState.open(row.index)
                    }
                }
                Component {
                    id: rowPlaceholder
                    LibraryPlaceholder {
                        focusNode: row.index === view.pageState.jumpIndex ? view.pageState.jumpFocus : null
                    }
                }
            }
        }
    }

    Component {
        id: detailsView
        Item {
            readonly property Flickable flick: table
            width: view.width
            height: view.height
            DetailsHeader {
                id: header
                width: parent.width
                columns: view.pageState.columns
                sort: view.pageState.sort
                reversed: view.pageState.reversed
                onSortOn: (column) => view.pageState.sortOn(column)
            }
            ListView {
                id: table
                objectName: "titlesTable"
                anchors.top: header.bottom
                anchors.bottom: parent.bottom
                width: parent.width
                bottomMargin: 32
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                keyNavigationEnabled: false
                highlightFollowsCurrentItem: false
                currentIndex: -1
                cacheBuffer: 0
                model: view.pageState.titles
                delegate: Item {
                    id: line
                    required property int index
                    required property var card
                    required property bool loaded
                    objectName: "cell-" + index
                    width: table.width
                    height: 62
                    CellLoader {
                        // 44 of the 56 above the gap, centred.
                        y: line.loaded ? 6 : 0
                        width: parent.width
                        height: line.loaded ? 44 : 56
                        sourceComponent: line.loaded ? lineTile : linePlaceholder
                    }
                    Component {
                        id: lineTile
                        DetailsRow {
                            card: line.card
                            columns: view.pageState.columns
                            autofocus: line.index === 0
                            focusNode: line.index === view.pageState.jumpIndex ? view.pageState.jumpFocus : null
                            onTap: view.pageState.open(line.index)
                        }
                    }
                    Component {
                        id: linePlaceholder
                        LibraryPlaceholder {
                            focusNode: line.index === view.pageState.jumpIndex ? view.pageState.jumpFocus : null
                        }
                    }
                }
            }
        }
    }
}
