import QtQuick
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The album page: the header with the album's title and the slideshow
// button, the count, the sub-albums' row and the entries in the album's
// layout, in one vertically scrolling view. The album loads once, after
// the first frame.
FocusScope {
    id: page

    // What openPhotoAlbum opens it with.
    property string pageName
    property string itemId
    property string title
    readonly property AlbumScreenState screenState: albumState

    AlbumScreenState {
        id: albumState
        albumId: page.itemId
    }

    Component.onCompleted: albumState.start(page)

    Rectangle {
        anchors.fill: parent
        color: Ov.ink
    }

    Flickable {
        id: scroller
        objectName: "albumScroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: content.height + 32
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: content
            x: 24
            width: scroller.width - 48
            topPadding: 20
            spacing: 10

            // The header: back, title, and the slideshow button.
            Item {
                width: parent.width
                height: 52

                Kit.Pickable {
                    id: back
                    objectName: "albumBack"
                    anchors.verticalCenter: parent.verticalCenter
                    radius: 24
                    autofocus: true
                    onTap: Navigator.pop()
                    Kit.Icon { name: "arrow_back"; size: 26; width: 42; height: 42 }
                }
                Text {
                    objectName: "albumTitle"
                    anchors.left: back.right
                    anchors.leftMargin: 12
                    anchors.right: slideshow.visible ? slideshow.left : parent.right
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    text: albumState.title
                    textFormat: Text.PlainText
                    font: ThemeText.headlineSmall
                    color: Ov.text
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Kit.OutlinedButton {
                    id: slideshow
                    objectName: "albumSlideshow"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    visible: albumState.hasSlideshow
                    text: L.photosSlideshow
                    iconName: "slideshow"
                    onClicked: albumState.openSlideshow()
                }
            }

            Text {
                objectName: "albumCount"
                visible: albumState.loaded
                text: albumState.countText
                textFormat: Text.PlainText
                font: ThemeText.bodyMedium
                color: Ov.muted
            }

            Text {
                objectName: "albumError"
                width: parent.width
                visible: albumState.error !== ""
                text: L.language, Kit.ErrorText.errorText(albumState.error)
                textFormat: Text.PlainText
                font: ThemeText.bodyMedium
                color: Ov.text
                wrapMode: Text.Wrap
            }

            Text {
                objectName: "albumEmpty"
                width: parent.width
                visible: albumState.empty
                text: L.photosEmpty
                textFormat: Text.PlainText
                font: ThemeText.bodyLarge
                color: Ov.muted
                wrapMode: Text.Wrap
            }

            Kit.MediaRow {
                objectName: "albumAlbums"
                width: parent.width
                visible: albumState.albums.length > 0
                title: albumState.albumsTitle
                items: albumState.albums
                tileWidth: 120
                autofocusFirst: false
                onOpen: (card) => albumState.openAlbum(card.id, card.title)
            }

            Loader {
                objectName: "albumEntries"
                width: parent.width
                active: albumState.entries.length > 0
                sourceComponent: albumState.layout === "Tiles" ? tiles
                               : albumState.layout === "List" ? list : days
            }
        }
    }

    // The number of columns of a grid whose columns are at most `most`
    // wide, and the width of each.
    function columns(width, most, spacing) {
        return Math.max(1, Math.ceil((width + spacing) / (most + spacing)))
    }
    function cellWidth(width, most, spacing) {
        const n = page.columns(width, most, spacing)
        return (width - spacing * (n - 1)) / n
    }

    Component {
        id: tiles
        Flow {
            objectName: "albumTiles"
            spacing: 12
            readonly property real cell: page.cellWidth(width, 240, spacing)
            Repeater {
                model: albumState.entries
                delegate: Item {
                    required property var modelData
                    width: parent.cell
                    height: parent.cell / 1.4
                    AlbumEntryTile {
                        objectName: "entry" + modelData.index
                        entry: modelData
                        cellWidth: parent.width
                        autofocus: modelData.index === 0 && albumState.albums.length === 0
                        onTap: albumState.open(modelData.index)
                    }
                }
            }
        }
    }

    Component {
        id: list
        Column {
            objectName: "albumList"
            spacing: 4
            Repeater {
                model: albumState.entries
                delegate: AlbumListRow {
                    required property var modelData
                    objectName: "entry" + modelData.index
                    entry: modelData
                    rowWidth: parent.width
                    autofocus: modelData.index === 0 && albumState.albums.length === 0
                    onTap: albumState.open(modelData.index)
                }
            }
        }
    }

    Component {
        id: days
        Column {
            id: runs
            objectName: "albumDays"
            spacing: 6
            Repeater {
                model: albumState.runs
                delegate: Column {
                    required property var modelData
                    width: runs.width
                    spacing: 8

                    Text {
                        objectName: "dayHeading"
                        topPadding: 12
                        text: modelData.heading
                        textFormat: Text.PlainText
                        font: ThemeText.titleMedium
                        color: Ov.text
                    }
                    Flow {
                        id: squares
                        width: parent.width
                        spacing: 8
                        readonly property real cell: page.cellWidth(width, 150, spacing)
                        Repeater {
                            model: modelData.entries
                            delegate: AlbumSquare {
                                required property var modelData
                                objectName: "entry" + modelData.index
                                entry: modelData
                                cellWidth: squares.cell
                                autofocus: modelData.index === 0 && albumState.albums.length === 0
                                onTap: albumState.open(modelData.index)
                            }
                        }
                    }
                }
            }
        }
    }
}
