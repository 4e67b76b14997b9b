import QtQuick
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The watch-list page: the heading with the number of titles, the chips of
// the lists with "New list" and the buttons of the selected list, the
// error line, the empty text and the grid of the selected list's items.
// Its state (WatchlistScreenState) loads after the first frame.
FocusScope {
    id: page
    objectName: "watchlistScreen"

    readonly property alias pageState: watchlist

    WatchlistScreenState {
        id: watchlist
    }

    Component.onCompleted: Qt.callLater(watchlist.reload)

    // With the lists known the selected list's chip (else "New list")
    // takes the initial focus once they come, while the focus is nowhere
    // else on the page or only on the shell's stand-in for it.
    property bool focusPlaced: false
    function placeFocus() {
        if (page.focusPlaced || !watchlist.listsKnown || !Kit.FocusNavigator.mayPlaceFocus(page))
            return
        let target = newChip
        for (let i = 0; i < chipRepeater.count; ++i) {
            const chip = chipRepeater.itemAt(i)
            if (chip && chip.selected) {
                target = chip
                break
            }
        }
        page.focusPlaced = true
        // Carried out once the page shows (it may still be coming in).
        firstFocus.item = target
        firstFocus.requestFocus()
    }
    Kit.FocusNode {
        id: firstFocus
    }
    Connections {
        target: watchlist
        function onListsChanged() { Qt.callLater(page.placeFocus) }
    }
    Connections {
        target: Kit.FocusNavigator.standIn
        function onHasFocusChanged() {
            if (Kit.FocusNavigator.standIn.hasFocus)
                page.placeFocus()
        }
    }

    Column {
        id: head
        x: 24
        y: 20
        width: page.width - 48
        spacing: 14

        Item {
            width: parent.width
            height: title.implicitHeight
            Text {
                id: title
                objectName: "pageTitle"
                width: parent.width - count.width - 12
                text: L.watchlistHeading.toUpperCase()
                font: ThemeText.headlineMedium
                color: Ov.text
                elide: Text.ElideRight
                textFormat: Text.PlainText
            }
            Kit.Label {
                id: count
                objectName: "watchlistCount"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: text !== ""
                text: watchlist.countText
            }
        }

        Kit.FocusGroup {
            objectName: "watchlistChips"
            visible: watchlist.listsKnown
            width: parent.width
            height: chips.implicitHeight

            Flow {
                id: chips
                width: parent.width
                spacing: 8

                // Changed in place by list id: a reload keeps the chips and
                // the focus where it is.
                Repeater {
                    id: chipRepeater
                    model: watchlist.listRows
                    Kit.Chip {
                        required property int index
                        required property var row
                        readonly property var list: row
                        objectName: "watchlistChip-" + index
                        text: list.chipText || ""
                        selected: list.selected === true
                        iconName: list.shared ? "share" : ""
                        iconColor: selected ? Ov.onBulb : Ov.bulb
                        onTap: watchlist.select(list.id)
                    }
                }
                Kit.Chip {
                    id: newChip
                    objectName: "watchlistNew"
                    text: L.watchlistNew
                    iconName: "add"
                    onTap: watchlist.newList()
                }
                Kit.IconButton {
                    objectName: "watchlistShare"
                    visible: watchlist.hasSelection
                    iconName: watchlist.selectedShared ? "share" : "ios_share"
                    iconColor: watchlist.selectedShared ? Ov.bulb : Ov.text
                    text: L.watchlistShare
                    onClicked: watchlist.shareSelected()
                }
                Kit.IconButton {
                    objectName: "watchlistRename"
                    visible: watchlist.hasSelection
                    iconName: "edit"
                    text: L.watchlistRename
                    onClicked: watchlist.renameSelected()
                }
                Kit.IconButton {
                    objectName: "watchlistDelete"
                    visible: watchlist.selectedDeletable
                    iconName: "delete"
                    text: L.watchlistDelete
                    onClicked: watchlist.deleteSelected()
                }
            }
        }

        ErrorLine {
            objectName: "watchlistError"
            width: parent.width
            visible: watchlist.error !== ""
            message: L.language, Kit.ErrorText.errorText(watchlist.error)
        }

        Text {
            objectName: "watchlistEmpty"
            width: parent.width
            visible: watchlist.emptyText !== ""
            text: watchlist.emptyText
            font: ThemeText.bodyMedium
            color: Ov.muted
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
    }

    GridView {
        id: grid
        objectName: "watchlistGrid"
        // Room around the tiles for a focused tile's ring and growth.
        x: 24 - 3 - 8
        y: head.y + head.height + 4
        width: page.width - 48 + 6 + 16
        height: page.height - y
        leftMargin: 8
        rightMargin: 8
        topMargin: 8
        bottomMargin: 8
        clip: true
        cellWidth: 136
        cellHeight: 287
        cacheBuffer: 2000
        boundsBehavior: Flickable.StopAtBounds
        // Changed in place by item id, as the chips.
        model: watchlist.itemRows

        delegate: Kit.MediaTile {
            id: tile
            required property int index
            required property var row
            objectName: "watchlistTile-" + index
            card: row
            tileWidth: 130
            wide: false
            // Only the single-list page, without chips, focuses a tile.
            autofocus: index === 0 && !watchlist.listsKnown
            onTap: watchlist.open(tile.card, tile)
        }
    }
}
