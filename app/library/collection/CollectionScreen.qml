import QtQuick
import QtQuick.Controls
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The page of one collection (`itemId`): its name, the number of titles,
// its story and a button that plays or opens the next title to watch,
// over its backdrop, then its titles in a grid that pages in as the view
// scrolls towards its end.
FocusScope {
    id: page
    objectName: "collectionScreen"

    // As openCollection pushes it: the page's name, the collection's id and
    // its title as the opener knew it.
    property string pageName
    property string itemId
    property string title

    CollectionScreenState {
        id: collection
        collectionId: page.itemId
    }

    Component.onCompleted: {
        backFocus.requestFocus()
        // The first page after the first frame.
        Qt.callLater(collection.more)
    }

    Kit.FocusNode {
        id: backFocus
        item: backButton
    }
    Kit.FocusNode {
        id: playFocus
        item: playButton
    }
    // The play button takes the focus when it first shows, unless the
    // user moved on meanwhile.
    Connections {
        target: collection
        function onNextChanged() {
            if (collection.next === undefined || playButton.seen)
                return
            playButton.seen = true
            if (backButton.activeFocus || backFocus.pending) {
                backFocus.cancelRequest()
                playFocus.requestFocus()
            }
        }
    }

    Rectangle {
        anchors.fill: parent
        color: Ov.ink
    }

    Loader {
        objectName: "collectionBackdrop"
        anchors.fill: parent
        active: collection.backdrop !== undefined
        opacity: 0.3
        sourceComponent: Kit.NetImage {
            kind: "backdrop"
            path: collection.backdrop
            fit: Image.PreserveAspectCrop
            decodeAtWidth: false
        }
    }

    Flickable {
        id: scroller
        objectName: "collectionScroller"
        anchors.fill: parent
        contentWidth: width
        // Always scrollable: a scroll asks again after a failed page.
        contentHeight: Math.max(body.implicitHeight, height + 1)
        boundsBehavior: Flickable.DragAndOvershootBounds
        ScrollBar.vertical: ScrollBar {}

        onContentYChanged: collection.scrolled(contentY - originY, Math.max(0, contentHeight - height))

        Column {
            id: body
            x: 16
            width: scroller.width - 32
            topPadding: 20
            bottomPadding: 32

            Item {
                width: parent.width
                height: backButton.height
                Kit.IconButton {
                    id: backButton
                    objectName: "collectionBack"
                    iconName: "arrow_back"
                    text: L.back
                    tonal: true
                    onClicked: Navigator.pop()
                }
                Kit.IconButton {
                    objectName: "collectionManage"
                    anchors.right: parent.right
                    visible: collection.canManage
                    iconName: "edit"
                    text: L.manage
                    onClicked: collection.manage()
                }
            }
            Item { width: 1; height: 8 }
            Text {
                objectName: "collectionName"
                width: parent.width
                text: collection.name.toUpperCase()
                textFormat: Text.PlainText
                font: ThemeText.displayMedium
                lineHeight: ThemeText.displayLineHeight
                wrapMode: Text.Wrap
                color: Ov.text
            }
            Kit.Label {
                objectName: "collectionCount"
                visible: collection.totalKnown
                text: collection.countText
            }
            Item { width: 1; height: 10; visible: story.visible }
            Text {
                id: story
                objectName: "collectionStory"
                width: Math.min(parent.width, 760)
                visible: collection.overview !== ""
                text: collection.overview
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: ThemeText.bodyLarge
                color: Ov.text
            }
            Text {
                objectName: "collectionError"
                width: parent.width
                visible: collection.error !== ""
                text: (L.language, Kit.ErrorText.errorText(collection.error || null))
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: ThemeText.bodyMedium
                color: Ov.bulb
            }
            Item { width: 1; height: 16; visible: playButton.visible }
            Kit.FilledButton {
                id: playButton
                objectName: "collectionPlay"
                property bool seen: false
                visible: collection.next !== undefined
                iconName: "play_arrow"
                text: collection.playText
                onClicked: collection.play()
            }
            Item { width: 1; height: 16 }

            Kit.FocusGroup {
                id: grid
                objectName: "collectionGrid"
                width: parent.width
                height: titleFlow.implicitHeight

                // Cells of 136 (a tile and its ring), as many as fit.
                readonly property int columns: Math.max(1, Math.floor((width + 12) / (136 + 12)))
                readonly property real cellWidth: 136

                Grid {
                    id: titleFlow
                    width: parent.width
                    columns: grid.columns
                    columnSpacing: 12
                    rowSpacing: 14
                    Repeater {
                        model: collection.titles
                        Item {
                            id: cell
                            required property var card
                            required property int index
                            width: grid.cellWidth
                            height: 287
                            Kit.MediaTile {
                                card: cell.card
                                tileWidth: 130
                                onTap: collection.open(cell.index)
                            }
                        }
                    }
                }
            }
        }
    }
}
