import QtQuick
import Orvelo.Core
import Orvelo.Kit

// A titled horizontal row of media tiles, scrolled by the focus (and by
// the mouse arrows of RowArrows); its own focus group.
//
//   Kit.MediaRow {
//       width: parent.width
//       title: "Continue watching"       // shown in upper case
//       items: page.continueCards        // a list of mediaCard values
//       tileWidth: 140
//       autofocusFirst: true
//       action: Button { text: "All" }   // optional, beside the title
//       onOpen: (card) => openItem(card)
//   }
//
// The row is wide when any of its cards is wide, and then every tile takes
// the wide shape. The tile area is the image height plus 92 high.
Column {
    id: row

    property string title: ""
    // An optional view beside the title.
    property Item action: null
    property var items: []
    property real tileWidth: 160
    // The first tile takes the focus when it is made, or at once when this
    // becomes true after it was.
    property bool autofocusFirst: false

    readonly property bool wide: Tiles.rowWide(row.items)
    // The title shows with a focused tile (the scroll into view).
    readonly property bool focusHeading: row.title !== ""
    readonly property alias list: list

    onAutofocusFirstChanged: {
        if (!row.autofocusFirst || list.focusTaken)
            return
        row.focusFirst()
    }

    // Gives the first tile the focus, when it is made; not while the
    // focus kit puts back a focus that a rebuilt list took away (the row
    // made again must not take it to its first tile).
    function focusFirst() {
        const first = list.itemAtIndex(0)
        if (first)
            first.node.requestFirstFocus()
    }

    // A tile was activated.
    signal open(var card)
    // A tile's menu gesture (the tile opens the item menu itself).
    signal menu(var card)

    onActionChanged: {
        if (row.action)
            row.action.parent = actionSlot
    }

    // The title: 4 in from the sides, 8 above, 4 below; with an action, one
    // line and the action 12 after it.
    Item {
        width: row.width
        height: titleRow.height + 12
        visible: row.title !== "" || row.action !== null

        Row {
            id: titleRow
            x: 4
            y: 8
            width: parent.width - 8
            spacing: 12

            Text {
                id: titleText
                objectName: "rowTitle"
                width: row.action ? Math.min(implicitWidth, titleRow.width - actionSlot.width - titleRow.spacing)
                                  : titleRow.width
                anchors.verticalCenter: row.action ? parent.verticalCenter : undefined
                text: row.title.toUpperCase()
                textFormat: Text.PlainText
                font: ThemeText.titleLarge
                color: Ov.text
                elide: row.action ? Text.ElideRight : Text.ElideNone
                maximumLineCount: row.action ? 1 : 1000
                wrapMode: row.action ? Text.NoWrap : Text.Wrap
            }

            Item {
                id: actionSlot
                width: childrenRect.width
                height: childrenRect.height
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }

    RowArrows {
        width: row.width
        height: list.height

        ListView {
            id: list
            objectName: "rowList"
            width: row.width
            height: Tiles.rowTileAreaHeight(row.tileWidth, row.wide)
            orientation: ListView.Horizontal
            spacing: 10
            clip: false
            boundsBehavior: Flickable.StopAtBounds
            keyNavigationEnabled: false
            highlightFollowsCurrentItem: false
            // No current item: the view would keep it made far outside,
            // where a move of the focus could jump to it.
            currentIndex: -1
            // Tiles half a viewport beyond either edge are made while the
            // row scrolls (the view makes its cache buffer only when it
            // rests), so a held arrow key never runs out of tiles to move
            // to while the row catches up with the focus; at rest a further
            // viewport is made ahead, so posters load early.
            displayMarginBeginning: Math.ceil(list.width / 2)
            displayMarginEnd: Math.ceil(list.width / 2)
            cacheBuffer: Math.max(320, Math.ceil(list.width))
            model: row.items

            // A first tile made before the row has its width takes the
            // focus once the width is there: taken earlier, the scroll into
            // view would be measured against no width at all.
            property bool firstFocusDue: false
            // A tile of the row has had the focus.
            property bool focusTaken: false
            onWidthChanged: {
                if (list.firstFocusDue && list.width > 0) {
                    list.firstFocusDue = false
                    row.focusFirst()
                }
            }

            delegate: MediaTile {
                required property var modelData
                required property int index
                objectName: "tile" + index
                y: 6
                card: modelData
                wide: row.wide
                tileWidth: row.tileWidth
                // Only the first showing of the first tile: made again after
                // it scrolled far away, it must not take the focus back.
                autofocus: row.autofocusFirst && index === 0 && list.width > 0 && !list.focusTaken
                Component.onCompleted: {
                    if (row.autofocusFirst && index === 0 && list.width <= 0 && !list.focusTaken)
                        list.firstFocusDue = true
                }
                onActiveFocusChanged: {
                    if (activeFocus)
                        list.focusTaken = true
                }
                onTap: row.open(modelData)
                onMenu: row.menu(modelData)
            }
        }
    }
}
