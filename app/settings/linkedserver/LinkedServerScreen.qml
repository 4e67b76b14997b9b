import QtQuick
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The page of one linked server (`linked`, a LinkedServer): in the shell
// as a destination, or pushed on its own (`standalone`, with a back
// button). The chips switch between the server's overview (header, library
// tiles, home rows) and the page of one of its libraries. The page and all
// it opens stand in the linked server's scope.
FocusScope {
    id: page
    objectName: "linkedServerScreen"
    property var linked
    property bool standalone: false
    readonly property LinkedServerScreenState pageState: server

    ApiScope.scope: server.scope

    LinkedServerScreenState {
        id: server
        linked: page.linked
    }
    Component.onCompleted: server.start()

    Rectangle {
        anchors.fill: parent
        color: Ov.ink
        visible: page.standalone
    }

    // The chip row stands in both modes; the chip chosen in one takes the
    // focus in the other when the mode changes under it.
    property string chipToFocus: ""
    property bool focusPlaced: false
    function placeChipFocus(row) {
        if (page.chipToFocus === "" || !row.visible)
            return
        const chip = row.chip(page.chipToFocus)
        if (chip) {
            page.chipToFocus = ""
            chip.forceActiveFocus()
        }
    }

    Component {
        id: chipRow
        // A focus group: Right at its end stays in the row.
        Kit.FocusGroup {
            id: group
            implicitHeight: chipFlow.implicitHeight
            function chip(id) {
                for (let i = 0; i < chipRepeater.count; ++i) {
                    const item = chipRepeater.itemAt(i)
                    if (item && item.chipId === id)
                        return item
                }
                return null
            }
            onVisibleChanged: Qt.callLater(page.placeChipFocus, group)
            Component.onCompleted: Qt.callLater(page.placeChipFocus, group)
            Flow {
                id: chipFlow
                objectName: "linkedChips"
                width: group.width
                spacing: 8
                Kit.IconButton {
                    objectName: "linkedBack"
                    visible: page.standalone
                    tonal: true
                    iconName: "arrow_back"
                    text: L.back
                    onClicked: Navigator.maybePop()
                }
                Repeater {
                    id: chipRepeater
                    model: server.chipRows
                    delegate: Kit.Chip {
                        id: chip
                        required property var row
                        readonly property string chipId: row.id
                        objectName: "linkedChip-" + row.id
                        text: row.label
                        selected: row.selected
                        onTap: {
                            page.chipToFocus = chip.chipId
                            server.select(chip.chipId)
                        }
                        // The standalone page opens on the server's chip.
                        Component.onCompleted: {
                            if (page.standalone && chip.chipId === "" && !page.focusPlaced
                                    && Kit.FocusNavigator.mayPlaceFocus(page)) {
                                page.focusPlaced = true
                                chip.forceActiveFocus()
                            }
                        }
                    }
                }
            }
        }
    }

    Flickable {
        id: overview
        objectName: "linkedOverview"
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.topMargin: 16
        visible: server.libraryKey === ""
        contentHeight: pageColumn.height
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: pageColumn
            // Room for the focused tile, which grows.
            x: 8
            width: overview.width - 24
            spacing: 0

            Loader {
                width: pageColumn.width
                sourceComponent: chipRow
                onLoaded: item.width = Qt.binding(() => pageColumn.width)
            }
            Item { width: 1; height: 20 }
            Kit.Label {
                text: L.linkedKicker
                color: Ov.bulb
            }
            Item { width: 1; height: 6 }
            Text {
                objectName: "linkedName"
                width: pageColumn.width
                text: server.name.toUpperCase()
                font: ThemeText.displayMedium
                color: Ov.text
                elide: Text.ElideRight
                textFormat: Text.PlainText
            }
            Item { width: 1; height: 8 }
            Text {
                objectName: "linkedLine"
                width: Math.min(pageColumn.width, 720)
                text: server.line
                font: ThemeText.bodyMedium
                color: Ov.muted
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
            Item { width: 1; height: 20 }
            Flow {
                objectName: "linkedTiles"
                width: pageColumn.width
                visible: server.tileRows.count > 0
                spacing: 12
                Repeater {
                    model: server.tileRows
                    delegate: LibraryTile {
                        required property var row
                        readonly property var modelData: row
                        required property int index
                        objectName: "linkedTile" + index
                        tile: modelData
                        autofocus: index === 0 && !page.standalone
                        onTap: server.select(modelData.id)
                    }
                }
            }
            Item { width: 1; height: server.tileRows.count > 0 ? 20 : 0 }
            Repeater {
                model: server.homeRows
                delegate: Kit.MediaRow {
                    id: homeRow
                    required property var row
                    readonly property var modelData: row
                    required property int index
                    objectName: "linkedRow" + index
                    width: pageColumn.width
                    title: modelData.title
                    items: modelData.items
                    tileWidth: 140
                    onOpen: (card) => server.open(card, homeRow)
                }
            }
            Item { width: 1; height: 32 }
        }
    }

    Column {
        id: libraryMode
        anchors.fill: parent
        anchors.topMargin: 16
        visible: server.libraryKey !== ""
        spacing: 0

        Loader {
            id: libraryChips
            x: 16
            width: parent.width - 32
            active: libraryMode.visible
            sourceComponent: chipRow
            onLoaded: item.width = Qt.binding(() => libraryChips.width)
        }
        Loader {
            id: libraryPage
            objectName: "linkedLibraryPage"
            // Each server and library gets a fresh page of its own.
            property string key: server.libraryKey
            width: parent.width
            height: parent.height - libraryChips.height
            onKeyChanged: {
                libraryPage.active = false
                libraryPage.active = libraryPage.key !== ""
            }
            active: false
            sourceComponent: LibraryScreen {
                library: server.library
            }
        }
    }
}
