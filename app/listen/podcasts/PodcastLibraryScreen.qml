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

    // Whether a row took the page's first focus: a row made again later
    // (scrolled back into view) does not take it again.
    property bool focusGiven: false
    readonly property int columns: Math.max(1, Math.floor((page.contentWidth + 12) / (146 + 12)))

    Binding {
        target: shelf
        property: "columns"
        value: page.columns
    }

    // One list: the header above, then the rows of the overview (headings,
    // episodes, lines of podcast tiles), each made only in or near view.
    ListView {
        id: scroller
        objectName: "podcastLibraryList"
        anchors.fill: parent
        boundsBehavior: Flickable.DragAndOvershootBounds
        clip: true
        keyNavigationEnabled: false
        highlightFollowsCurrentItem: false
        currentIndex: -1
        cacheBuffer: 400
        model: shelf.rows
        ScrollBar.vertical: ScrollBar {}

        onDragEnded: {
            if (page.pull >= page.pullThreshold && !shelf.busy)
                shelf.load()
        }

        header: Column {
            id: body
            x: page.side
            width: page.contentWidth
            topPadding: 20
            bottomPadding: 4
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
                    // Nothing to list yet: the page opens on adding one.
                    Kit.FocusNode { id: addFocus; item: addButton }
                    Connections {
                        target: shelf
                        function onOverviewChanged() {
                            if (!page.focusGiven && shelf.loaded && shelf.rows.count === 0 && addButton.visible) {
                                page.focusGiven = true
                                addFocus.requestFocus()
                            }
                        }
                    }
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
        }

        footer: Item { width: 1; height: 32 }

        delegate: Item {
            id: line
            required property var row
            required property int index
            x: page.side
            width: page.contentWidth
            height: loader.height
            objectName: "podcastRow-" + index

            Loader {
                id: loader
                width: parent.width
                sourceComponent: line.row.kind === "heading" ? headingLine
                               : line.row.kind === "episode" ? episodeLine : tilesLine
            }

            Component {
                id: headingLine
                Text {
                    topPadding: 12
                    bottomPadding: 4
                    text: (line.row.section === "continue" ? L.booksContinue
                         : line.row.section === "latest" ? L.podcastsLatest : L.podcastsHeading).toUpperCase()
                    textFormat: Text.PlainText
                    font: ThemeText.titleLarge
                    color: Ov.text
                }
            }
            Component {
                id: episodeLine
                EpisodeTile {
                    episode: line.row.episode
                    showPodcast: true
                    rowWidth: page.contentWidth
                    // The page opens on the first episode to continue.
                    autofocus: !page.focusGiven && line.row.section === "continue" && line.index === 1
                    onRowFocusedChanged: if (rowFocused) page.focusGiven = true
                    onChangedOnServer: shelf.load()
                }
            }
            Component {
                id: tilesLine
                Kit.FocusGroup {
                    objectName: "podcastTiles"
                    width: page.contentWidth
                    height: tiles.implicitHeight + 14
                    Row {
                        id: tiles
                        spacing: 12
                        Repeater {
                            model: line.row.podcasts
                            PodcastTile {
                                required property var modelData
                                required property int index
                                objectName: "podcastTile-" + (line.row.first + index)
                                podcast: modelData
                                edge: 140
                                // Without episodes to continue, the first
                                // podcast has the first focus.
                                autofocus: !page.focusGiven && line.row.first + index === 0 && !shelf.continues
                                onActiveFocusChanged: if (activeFocus) page.focusGiven = true
                            }
                        }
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
