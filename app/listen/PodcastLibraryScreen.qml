import QtQuick
import QtQuick.Controls
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// The page of a library of kind "Podcasts" (`library`): its name with "Add
// podcast" for an administrator, the count, the episodes to continue, the
// followed podcasts as wrapping tiles and the latest episodes. Pulling the
// list down past its top loads it again.
FocusScope {
    id: page
    objectName: "podcastLibraryScreen"

    property var library
    property string title: library ? library.name : ""

    readonly property real side: 24
    readonly property real contentWidth: Math.max(0, page.width - 2 * page.side)
    // How far the list must be pulled past its top to load again.
    readonly property real pullThreshold: 80
    readonly property real pull: Math.max(0, -scroller.verticalOvershoot)

    PodcastLibraryScreenState {
        id: shelf
        library: page.library
    }

    // After the first frame.
    Component.onCompleted: Qt.callLater(shelf.load)

    Flickable {
        id: scroller
        objectName: "podcastLibraryList"
        anchors.fill: parent
        contentWidth: width
        contentHeight: body.implicitHeight
        boundsBehavior: Flickable.DragAndOvershootBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        onDragEnded: {
            if (page.pull >= page.pullThreshold && !shelf.busy)
                shelf.load()
        }

        Column {
            id: body
            x: page.side
            width: page.contentWidth
            topPadding: 20
            bottomPadding: 32
            spacing: 12

            Item {
                width: parent.width
                height: Math.max(nameText.implicitHeight, addButton.visible ? addButton.height : 0)
                Text {
                    id: nameText
                    objectName: "podcastLibraryName"
                    anchors.left: parent.left
                    anchors.right: addButton.visible ? addButton.left : parent.right
                    anchors.rightMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    text: page.title.toUpperCase()
                    textFormat: Text.PlainText
                    font: ThemeText.displaySmall
                    color: Ov.text
                    elide: Text.ElideRight
                }
                Kit.FilledButton {
                    id: addButton
                    objectName: "podcastAdd"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    visible: shelf.admin
                    iconName: "add"
                    text: L.podcastAdd
                    onClicked: shelf.add()
                }
            }
            Text {
                objectName: "podcastCount"
                width: parent.width
                visible: shelf.loaded
                text: shelf.countText
                textFormat: Text.PlainText
                font: ThemeText.bodyMedium
                color: Ov.muted
            }
            Text {
                objectName: "podcastError"
                width: parent.width
                visible: shelf.error !== ""
                text: (L.language, Kit.ErrorText.errorText(shelf.error || null))
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: ThemeText.bodyMedium
                color: Ov.onAir
            }
            Item {
                width: parent.width
                height: 120
                visible: !shelf.loaded && shelf.error === ""
                Kit.Spinner { anchors.centerIn: parent }
            }
            Text {
                objectName: "podcastEmpty"
                width: parent.width
                visible: shelf.emptyText !== ""
                text: shelf.emptyText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: ThemeText.bodyLarge
                color: Ov.subtle
            }

            Column {
                width: parent.width
                visible: shelf.continueListening.length > 0
                spacing: 4
                Text {
                    text: L.booksContinue.toUpperCase()
                    textFormat: Text.PlainText
                    font: ThemeText.titleLarge
                    color: Ov.text
                }
                Repeater {
                    model: shelf.continueListening
                    EpisodeTile {
                        required property var modelData
                        episode: modelData
                        showPodcast: true
                        rowWidth: page.contentWidth
                        onChangedOnServer: shelf.load()
                    }
                }
            }

            Column {
                width: parent.width
                visible: shelf.podcasts.length > 0
                spacing: 8
                Text {
                    text: L.podcastsHeading.toUpperCase()
                    textFormat: Text.PlainText
                    font: ThemeText.titleLarge
                    color: Ov.text
                }
                Kit.FocusGroup {
                    objectName: "podcastTiles"
                    width: parent.width
                    height: tiles.implicitHeight
                    Flow {
                        id: tiles
                        width: parent.width
                        spacing: 12
                        Repeater {
                            model: shelf.podcasts
                            PodcastTile {
                                required property var modelData
                                required property int index
                                objectName: "podcastTile-" + index
                                podcast: modelData
                                edge: 140
                                autofocus: index === 0 && shelf.continueListening.length === 0
                            }
                        }
                    }
                }
            }

            Column {
                width: parent.width
                visible: shelf.latest.length > 0
                spacing: 4
                Text {
                    text: L.podcastsLatest.toUpperCase()
                    textFormat: Text.PlainText
                    font: ThemeText.titleLarge
                    color: Ov.text
                }
                Repeater {
                    model: shelf.latest
                    EpisodeTile {
                        required property var modelData
                        episode: modelData
                        showPodcast: true
                        rowWidth: page.contentWidth
                        onChangedOnServer: shelf.load()
                    }
                }
            }
        }
    }

    // The pull gesture: a spinner that comes down with the pull and turns
    // while the overview loads again.
    Rectangle {
        objectName: "podcastPull"
        visible: (shelf.busy && shelf.loaded) || page.pull > 0
        anchors.horizontalCenter: parent.horizontalCenter
        y: shelf.busy ? 16 : Math.min(page.pull, 2 * page.pullThreshold) / 2 - height / 2
        width: 40
        height: 40
        radius: 20
        color: Ov.raised
        opacity: shelf.busy ? 1 : Math.min(1, page.pull / page.pullThreshold)
        Kit.Spinner {
            anchors.centerIn: parent
            size: 24
            stroke: 2.5
        }
    }
}
