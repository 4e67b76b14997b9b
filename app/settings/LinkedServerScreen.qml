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

    Component {
        id: chipRow
        Flow {
            objectName: "linkedChips"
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
                model: server.chips
                delegate: Kit.Chip {
                    required property var modelData
                    objectName: "linkedChip-" + modelData.id
                    text: modelData.label
                    selected: modelData.selected
                    onTap: server.select(modelData.id)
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
                visible: server.tiles.length > 0
                spacing: 12
                Repeater {
                    model: server.tiles
                    delegate: LibraryTile {
                        required property var modelData
                        required property int index
                        objectName: "linkedTile" + index
                        tile: modelData
                        autofocus: index === 0 && !page.standalone
                        onTap: server.select(modelData.id)
                    }
                }
            }
            Item { width: 1; height: server.tiles.length > 0 ? 20 : 0 }
            Repeater {
                model: server.rows
                delegate: Kit.MediaRow {
                    id: row
                    required property var modelData
                    required property int index
                    objectName: "linkedRow" + index
                    width: pageColumn.width
                    title: modelData.title
                    items: modelData.items
                    tileWidth: 140
                    onOpen: (card) => server.open(card, row)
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
